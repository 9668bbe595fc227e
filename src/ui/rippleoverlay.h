#pragma once
// rippleoverlay: makes a plain view behave like a button with touch feedback. A nearly clear
// panel over the view (a few points larger when the tag asks) takes the tap, shows a halo
// and then calls the module's sub "<event prefix>_Click" by name, after the current event.
// Layouts mark such views with a tag "AddOverlay[+n]:<event prefix>[:<tag text>[+n]]".
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRgb>
#include <QString>
#include <memory>

#include "platform/coro.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
}

class rippleoverlay : public rt::sub_host {
    Q_OBJECT
public:
    rippleoverlay();
    ~rippleoverlay() override;

    QString initialize(rt::sub_host* callingmodule, rt::view* callingactivity, rt::view* viewoverlayed,
                       const QString& eventprefix, QRgb halocolor, int haloradiussize, bool extendbeyondoverlayedview,
                       int overlapsize, bool usetouchactiontostart, bool displayonactivity, bool useviewcolor,
                       int animationduration, int memorylowerlimit, const QString& tagstring);
    QString removeview();

    // The halo of this overlay (drawn only when globalvars.api is above 23).
    QString createhaloeffect(rt::view* parent, int x, int y, QRgb clr, int radius);
    QCoro::Task<void> createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb clr, int radius);

    // Event handlers of the overlay panel.
    void overlaypanel_touch(int action, double x, double y);
    void overlaypanel2_click();

    // Every view below `views_of` whose tag holds "AddOverlay" gets an overlay; the halo
    // colour ARGB(180, 200, 200, 200) unless the view has a colour, 400 ms.
    static QList<std::shared_ptr<rippleoverlay>> add_to_marked_views(rt::view* views_of, rt::view* page_panel,
                                                                     rt::sub_host* module, bool touchmode,
                                                                     int memorylimit);
    // The tag fields: event prefix (second field), tag text (third) and overlap ("+n").
    static QString geteventvalue(const QString& tag);
    static QString gettag(const QString& tag);
    static int getoverlap(const QString& tag);

    QPointer<rt::sub_host> callingmodule;
    QPointer<rt::view> callingactivity;
    QPointer<rt::view> viewoverlayed;
    QString eventprefix;
    QRgb halocolor = 0;
    int haloradiussize = 0;
    bool extendbeyondoverlayedview = false;
    int overlapsize = 0;
    bool usetouchactiontostart = false;
    int animationduration = 0;
    bool displayonactivity = false;
    QPointer<rt::view> holdingpanel;
    QPointer<rt::view> overlaypanel;
    int memorylowerlimit = 5000;
    QString tagstring;
    int xstart = 0;
    int ystart = 0;

private:
    rt::view* halo_target() const;
    // Halo, one turn of the loop, then the click sub by name.
    QCoro::Task<void> feedback_and_click(int x, int y);
};

}  // namespace qv
