#pragma once
// The theme and view members of misc (misc.applybackground, its text equalising, halo and ripple
// overlays). They sit here, above misc, because they build on the theme's views and overlays;
// callers reach them as misc_theme::get(). misc's colours are panelhelper's (a lightened colour
// within 255 is the same by either rule). Their rules differ from panelhelper's where the names
// are the same: normalizetext/normalizetext2 skip nothing and have no floor.
#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/coro.h"
#include "platform/modules.h"

namespace qv {

namespace rt {
class view;
class label;
class image_view;
}  // namespace rt
class rippleoverlay;

class misc_theme : public rt::code_module {
    Q_OBJECT
public:
    static misc_theme& get();

    // The colour as background without a border, corner radius half the view's height.
    static void applybackground(rt::view* v, QRgb colour);
    // All views to the first view's size and the smaller of the others', truncated.
    static void normalizetext(const QList<rt::view*>& views);
    static void normalizetext2(const QList<rt::view*>& views, float threshold, bool autofit);
    // Touch feedback of the games-list tiles: 200 ms, only when globalvars.api is above 23.
    QString createhaloeffect(rt::view* parent, int x, int y, QRgb clr, int radius);
    QCoro::Task<void> createhaloeffecthelper(rt::view* parent, QImage bmp, int x, int y, QRgb clr, int radius);
    // Overlays in click mode for the marked views under the page's root panel.
    static QList<std::shared_ptr<rippleoverlay>> views_addrippleoverlays(rt::view* root, rt::sub_host* module,
                                                                         int memorylimit);

    // Typed lookups: the first view below the parent whose tag equals the tag by value (the
    // number 5 is not the text "5"), as that kind; nullptr when none is found or it is of
    // another kind. A panel is any view.
    static rt::label* getlabel_by_tag(const rt::view* parent, const QVariant& tag);
    static rt::view* getpanel_by_tag(const rt::view* parent, const QVariant& tag);
    static rt::image_view* getimageview_by_tag(const rt::view* parent, const QVariant& tag);
    // The overlay tag texts, as panelhelper reads them.
    static QString geteventvalue(const QString& text);
    static QString gettag(const QString& text);
    static int getoverlap(const QString& text);

private:
    misc_theme();
};

}  // namespace qv
