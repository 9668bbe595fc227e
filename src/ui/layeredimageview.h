#pragma once
// layeredimageview: turns an owner's panel into a stack of layers (coloured panels, pictures
// and texts, each inset from the panel's edges) under one clear touch panel that reports taps
// and long presses to the owner as "<event>_click" and "<event>_longclick" (one argument, this
// object), posted after the touch handling. Timed layers remove themselves after their time.
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "containers/orderedmap.h"
#include "platform/coro.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class image_view;
class label;
}  // namespace rt

// How one layer is coloured, bordered, rounded and inset.
struct layerborderandcolorproperties {
    bool IsInitialized = false;
    QRgb Color = 0;
    bool Circular = false;  // corner radius half the larger side
    int BorderSize = 0;
    QRgb BorderColor = 0;
    bool BorderRadiusByHeight = false;  // text layers: radius half the height (wins over Circular)
    int Padding = 0;                    // inset from each edge of the parent panel
    void Initialize()
    {
        *this = {};
        IsInitialized = true;
    }
};

class layeredimageview : public rt::sub_host {
    Q_OBJECT
public:
    layeredimageview();
    ~layeredimageview() override;

    // Keeps the owner, panel, event prefix and tag object; covers the panel with the touch
    // panel "ClickOverlayPanel" and colours the panel.
    void initialize(rt::sub_host* owner, rt::view* parent, const QString& event, QRgb backgroundcolor,
                    const QVariant& tag);
    void setbackgroundcolor(QRgb color);
    // The corner radius of a round picture layer of that size in whole points: half the larger side.
    static int round_radius(int width, int height) { return (width > height ? width : height) / 2; }
    // Gives every colour and picture layer again the look its properties gave it when it was added
    // (text layers are left as they are).
    void restyle_layers();
    // Starts the same layers over for a new showing (a grid tile built again): the tag, the
    // touch and click state and the panel's colour; taps of the earlier showing still on their
    // way go nowhere.
    void renew(const QVariant& tag, QRgb backgroundcolor);
    QVariant gettag() const { return tagobject; }
    void settag(const QVariant& tag) { tagobject = tag; }
    QString getdescription() const { return textdata; }
    void setdescription(const QString& text) { textdata = text; }
    int gethighlightlayer() const { return thehighlightlayer; }
    void sethighlightlayer(int layer) { thehighlightlayer = layer; }
    bool getenabled() const { return clickingenabled; }
    void setenabled(bool on) { clickingenabled = on; }
    // An answer: the press is the click (at once, however long it is held); no long click.
    void setanswersatpress(bool on);
    void bringclickoverlaytofront();

    // ---- layers (each returns the new layer's view) ----
    rt::view* addcolorlayer(const layerborderandcolorproperties& props, const QString& tag);
    rt::image_view* addimageviewlayer(const layerborderandcolorproperties& props, const QString& tag);
    rt::label* addtextlayer(const QString& text, QRgb textcolor, int textsize,
                            const layerborderandcolorproperties& props, const QString& tag);
    rt::image_view* addbmplayer(const QImage& bmp, bool keepratio, const layerborderandcolorproperties& props,
                                const QString& tag);
    // The picture read from the assets folder at the layer's size (kept in filenamelist).
    rt::image_view* addbmplayer2(const QString& filename, bool keepratio, const layerborderandcolorproperties& props,
                                 const QString& tag);
    // The same, not kept in filenamelist; the layer shows no picture when the file cannot be read.
    rt::image_view* addassetlayer(const QString& filename, bool keepratio, const layerborderandcolorproperties& props,
                                  const QString& tag);
    // A round picture inset by 20, tag "roundimage".
    rt::image_view* addbmproundlayer(const QImage& bmp, bool keepratio);

    // ---- timed layers: added now, removed after ms (their own layer, wherever it is by then) ----
    void addbmplayerwithtimeout(const QImage& bmp, bool keepratio, int ms, const layerborderandcolorproperties& props,
                                const QString& tag);
    void addbmplayerwithtimeout2(const QString& filename, bool keepratio, int ms,
                                 const layerborderandcolorproperties& props, const QString& tag);
    // Also takes its tag out of the tag map (while the tag still names this layer).
    void addcolorlayerwithtimeout(const layerborderandcolorproperties& props, int ms, const QString& tag);
    void addtextlayerwithtimeout(const QString& text, QRgb textcolor, int textsize,
                                 const layerborderandcolorproperties& props, int ms, const QString& tag);

    // ---- changing layers (index into layerlist; an index outside it is logged and ignored) ----
    void setlayerimage(int index, const QImage& bmp, bool keepratio);
    void setlayerimage2(int index, const QString& filename, bool keepratio);
    void setlayercolor(int index, QRgb color);
    void setlayerborder(int index, QRgb bordercolor, int borderwidth, int cornerradius);
    void removelayer(int index);
    // The layer last added with the tag (nullptr when none, or when it no longer exists).
    rt::view* getlayerbytag(const QString& tag) const;

    // Touch events of the overlay (action 0 down, 1 up, 2 move; position in the overlay).
    void clickoverlaypanel_touch(int action, double x, double y);

    QPointer<rt::view> parentpanel;
    QPointer<rt::view> clickoverlaypanel;
    int thehighlightlayer = 0;
    QPointer<rt::sub_host> parentmodule;
    QString parentevent;
    QVariant tagobject;
    QString textdata;
    QList<QPointer<rt::view>> layerlist;
    QList<layerborderandcolorproperties> layerpropertylist;
    orderedmap layertagmap;  // tag -> QPointer<rt::view>
    QStringList filenamelist;
    bool clickingenabled = true;
    bool answersatpress = false;
    qint64 touchstarttime = 0;  // monotonic ms
    bool touchdown = false;
    int longpressdelay = 300;
    // Counts touch-downs: a long-press check fires only for the touch that started it.
    quint64 touchsequence = 0;
    // Counts renew calls: a tap raised for an earlier showing is dropped on its way.
    quint64 showings = 0;

private:
    // Adds v to the parent panel at the props' inset.
    void add_layer(rt::view* v, const layerborderandcolorproperties& props);
    // Keeps a new layer in the lists and the tag map, under its tag, below the click overlay.
    void register_layer(rt::view* v, const layerborderandcolorproperties& props, const QString& tag);
    static void style_color_layer(rt::view* v, const layerborderandcolorproperties& props);
    static void style_image_layer(rt::image_view* v, const layerborderandcolorproperties& props);
    bool valid_index(int index, const char* operation) const;
    static void show_picture(rt::image_view* iv, const QImage& bmp, bool keepratio);
    QCoro::Task<void> remove_after(QPointer<rt::view> layer, int ms, QString tag, bool untag);
    QCoro::Task<void> longpress_check(quint64 sequence);
    void click();
    void longclick();
    void raise_deferred(const QString& sub);
};

}  // namespace qv
