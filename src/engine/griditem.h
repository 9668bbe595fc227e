#pragma once
// griditem: one tile of the answer grid, a stack of layers in the cell panel the grid gives
// it: the base panel (the colour highlights change), a colour layer, a picture, an optional
// centred text, on rounded picture tiles a corner mask, and a clear feedback layer, under the
// touch panel. A tap is reported to the owner (the grid) as "GridItem_Click"(tile, tag text).
#include <QImage>
#include <QPointer>
#include <QRgb>
#include <QString>

#include "platform/modules.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/view.h"
#include "ui/layeredimageview.h"

namespace qv {

class gridresponse;

class griditem : public rt::sub_host {
    Q_OBJECT
public:
    griditem();
    ~griditem() override;

    // Builds the tile's layers in holderpanel (the cell); imagefile "" shows the blank picture.
    void initialize(const QString& imagefile, rt::sub_host* parentmodule, rt::view* holderpanel, int itemwidth,
                    int itemheight, int marginwidth, QRgb backgroundcolor, QRgb textcolor, const QString& text,
                    const QString& tag, int textsize, bool roundcorners, gridresponse* parentgrid);

    // Builds a picture tile (no text) again in its own views for a new grid, as initialize
    // would build it new: the picture, colours, tag, touch state and enabled state start over and
    // whatever was put on a layer (a mark) goes. False, changing nothing, when the tile is not of
    // that shape or is no longer as built.
    bool renew(const QString& imagefile, int itemwidth, int itemheight, int marginwidth, QRgb backgroundcolor,
               QRgb textcolor, const QString& tag, int textsize, bool roundcorners, gridresponse* parentgrid);

    // The tag that taps report (the layered view's tag as text); set_tag leaves thetag alone.
    QString get_tag() const;
    void set_tag(const QString& tag);
    QRgb getbackcolor() const { return thisbackgroundcolor; }
    void setbackcolor(QRgb color);
    void highlight(QRgb color);
    void highlightend();
    // Label highlights; on a tile without a label only the flag changes.
    void highlightlabel(QRgb color);
    void highlightlabelend(QRgb color);
    bool gethighlightedstatus() const { return highlighted; }
    // A picture of the picture layer as it shows now.
    QImage getbackground() const;
    void setbackground(const QImage& bmp);
    QString getimagefilename() const { return imagefile; }
    // Records the name; on a tile that is not rounded also shows that asset, fitted to the tile.
    void setimagefilename(const QString& filename);
    bool getenabled() const;
    void setenabled(bool enabled);
    // Text operations; a tile without a label gives "" and size 0, and settext creates one.
    QString gettext() const;
    void settext(const QString& text);
    int gettextsize() const;
    void settextsize(int size);
    // The cell panel's frame in whole points; setwidth/setheight leave the layers as they are.
    int getleft() const;
    int gettop() const;
    int getwidth() const;
    int getheight() const;
    void setleft(int value);
    void settop(int value);
    void setwidth(int value);
    void setheight(int value);

    // The layered view's tap: "GridItem_Click"(this tile, tag text) to the owner.
    void layeredview_click(layeredimageview* view);

    QPointer<rt::view> heldview;                  // base panel, parent of every layer
    QPointer<rt::image_view> imageviewitem;       // "image"
    QPointer<rt::image_view> roundimageviewitem;  // "round" (rounded picture tiles only)
    QPointer<rt::view> imagebackgroundcolorview;  // "color"
    QPointer<rt::view> clickpanel;                // the touch panel, always on top
    QPointer<rt::view> feedbackpanel;             // "feedback", clear, the whole tile
    QPointer<rt::label> itemlabel;                // "text"; null while the tile has no text
    int index = 0;
    QString thetag;
    QPointer<rt::view> holderpanel;  // the cell panel
    int itemwidth = 0;
    int itemheight = 0;
    QPointer<rt::sub_host> parentmodule;
    bool highlighted = false;
    bool roundcorners = false;
    int marginwidth = 0;
    QRgb thisbackgroundcolor = 0;
    QString imagefile;
    QRgb thetextcolor = 0;
    int thetextsize = 0;
    layerborderandcolorproperties generallayerborderandcolorproperties;
    layeredimageview layeredview;
    QPointer<gridresponse> parentgrid;

private:
    void reset();
    void style_label(QRgb color);
    // The layers as initialize builds them, bottom to top (the touch panel not included).
    QList<rt::view*> built_layers() const;
};

}  // namespace qv
