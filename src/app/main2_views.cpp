// The main menu: building its views.
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "app/main2.h"
#include "app/starter.h"
#include "globals/globalvars.h"
#include "misc/misc.h"
#include "pages/activityclass.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/fonts.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/layout.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/view.h"
#include "platform_ui/word_breaks.h"
#include "ui/colorsextra.h"
#include "ui/labelsextra.h"
#include "ui/misc_theme.h"
#include "ui/panelhelper.h"
#include "ui/rippleoverlay.h"

namespace qv {

namespace {
constexpr int log_views_error = 41966085;
constexpr int log_native_ad_new = 43342337;
constexpr int log_native_ad_old = 43407874;
constexpr int log_id = 50;

rt::layout_bindings<main2> menu_bindings(const QString& layout)
{
    return rt::layout_bindings<main2>(layout, {{"label1", &main2::label1},
                                               {"label2", &main2::label2},
                                               {"pnlgridholder", &main2::pnlgridholder},
                                               {"pnlback1", &main2::pnlback1},
                                               {"pnlback2", &main2::pnlback2},
                                               {"pnlback3", &main2::pnlback3},
                                               {"pnlback4", &main2::pnlback4},
                                               {"l1", &main2::l1},
                                               {"l2", &main2::l2},
                                               {"l3", &main2::l3},
                                               {"l4", &main2::l4},
                                               {"l7", &main2::l7},
                                               {"l8", &main2::l8},
                                               {"imgitem1", &main2::imgitem1},
                                               {"imgitem2", &main2::imgitem2},
                                               {"imgitem3", &main2::imgitem3},
                                               {"imgitem4", &main2::imgitem4},
                                               {"imgitem5", &main2::imgitem5},
                                               {"imgbrain", &main2::imgbrain}});
}

const rt::layout_bindings<main2> menu_eng_views = menu_bindings(QStringLiteral("a_menu_pro_eng_0"));
const rt::layout_bindings<main2> menu_noneng_views = menu_bindings(QStringLiteral("a_menu_pro_noneng_0"));
const rt::layout_bindings<main2> holder_views(QStringLiteral("MenuScrollViewHolder"),
                                              {{"menuscroll", &main2::menuscroll}});

// A step of the build whose failure is ignored.
template <class F>
void guarded(const char* step, F f)
{
    try {
        f();
    } catch (const rt::error& e) {
        rt::log(log_id, QString::fromLatin1(step) + QStringLiteral(": ") + e.message());
    }
}

QString yes_no(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }
}  // namespace

void main2::loadlayout(const QString& name)
{
    if (activitypanel && name.compare(QLatin1String("MenuScrollViewHolder"), Qt::CaseInsensitive) == 0)
        rt::layout::load(activitypanel, name, this, holder_views.of(*this));
    else
        page_module::loadlayout(name);
}

QString main2::getmenulayout()
{
    const int langno = starter::get().db.langno;
    lastlayoutlang = langno;
    return QStringLiteral("a_menu_pro_") + (langno == 1 ? QStringLiteral("eng") : QStringLiteral("noneng")) +
           QLatin1Char('_') + QString::number(menutype());
}

int main2::text_cap(int width, int height)
{
    if (width >= 500 && height >= 500)
        return 40;
    if (width >= 400 && height >= 400)
        return 27;
    return 20;
}

void main2::createviews()
{
    if (!activity)
        return;
    dbclass& db = starter::get().db;
    const int w = activity->getwidth(), h = activity->getheight();
    guarded("RemoveAllViews", [&] { activity->removeallviews(); });
    activity->loadlayout(QStringLiteral("MenuScrollViewHolder"));
    activity->setcolor(menu_color);
    if (!menuscroll)
        throw rt::error(QStringLiteral("createviews: the holder layout has no menuscroll"));
    guarded("content height", [&] { menuscroll->set_content_height(h); });
    pnlmenuholder = new rt::view;
    pnlmenuholder->set_name(QStringLiteral("pnlmenuholder"));
    menuscroll->panel()->add_view(pnlmenuholder, 0, 0, w, h);
    lastlayoutlang = db.langno;
    currentmenu = getmenulayout();
    menuscroll->set_content_height(h);

    if (currentmenu == QLatin1String("a_menu_pro_eng_0"))
        rt::layout::load(pnlmenuholder, currentmenu, this, menu_eng_views.of(*this));
    else if (currentmenu == QLatin1String("a_menu_pro_noneng_0"))
        rt::layout::load(pnlmenuholder, currentmenu, this, menu_noneng_views.of(*this));
    else
        rt::layout::load(pnlmenuholder, currentmenu, this);
    lastmenutype = menutype();
    rippleoverlaylist = misc_theme::views_addrippleoverlays(activity->root(), this, 0);

    const int bottom = panelhelper::getmaxcontentbottom(pnlmenuholder);
    pnlmenuholder->set_height(bottom);
    menuscroll->set_content_height(bottom);
    guarded("content width", [&] { menuscroll->set_content_width(w); });
    guarded("content height",
            [&] { menuscroll->set_content_height(panelhelper::getmaxcontentbottom(menuscroll->panel())); });
    panelhelper::views_applytextshadow(activitypanel, shadow_color);
    labelsextra::get().fitalltextwithmax(pnlmenuholder, text_cap(w, h));
    guarded("scroll colour", [&] { menuscroll->set_color(menu_color); });
    if (db.langno == 6)
        panelhelper::fliplayout(pnlmenuholder, true);
    caption_frames_.clear();
    for (rt::label* l : {l1.data(), l2.data(), l3.data(), l4.data(), l5.data(), l6.data(), l7.data(), l8.data()})
        if (l) {
            // A caption breaks between words only (a word written without spaces stays whole).
            l->set_whole_words(true);
            caption_frames_.append({l, l->frame()});
        }
}

double main2::caption_floor(int width, int height)
{
    const auto factor = [](double w, double h) {
        return rt::layout::scale_factor(0.3, QSizeF(w, h), QSizeF(w, h), w < h ? QSize(320, 568) : QSize(568, 320));
    };
    // Never below 11 (a capital height of 8 pixels), on a smaller page either.
    return std::max(11.0, 11 * factor(width, height) / factor(375, 667));
}

namespace {
// A tile's caption with what bounds it: its frame as the layout placed it, its tile and the
// lowest top it may grow to (its icon's bottom).
struct caption_slot {
    rt::label* l;
    QRectF designed;
    QRectF tile;
    double highest_top;
    double border;
};

QFontMetricsF caption_metrics(const rt::label* l, double size)
{
    return QFontMetricsF(rt::fonts::make(l->font_family(), size, l->bold(), l->italic()));
}

// The caption's text as laid out with its words whole, or with a long word broken at its marks.
QString caption_text(const caption_slot& c, bool whole) { return whole ? c.l->unmarked_text() : c.l->laid_out_text(); }

// Laid out as the label draws it (wrapped at its own width, centred), the text keeps `inset` from
// the tile's edges at the sides and, as a centred block, at the bottom.
bool fits_designed(const caption_slot& c, double size, double inset, bool whole)
{
    const QFontMetricsF fm = caption_metrics(c.l, size);
    const QRectF box(0, 0, c.designed.width(), c.designed.height());
    const QRectF need = c.l->multiline()
                            ? fm.boundingRect(box, int(c.l->alignment() | Qt::TextWordWrap), caption_text(c, whole))
                            : QRectF(0, 0, fm.horizontalAdvance(c.l->text()), fm.height());
    return need.width() <= box.width() - 2 * inset && need.height() <= box.height() - 2 * inset;
}

// The frame of a caption that wraps `inset` inside the tile's edges on at most two lines, between
// words (whole, or also at the marks in a long word), grown upward until its text comes `icon_gap`
// below its icon; empty when the text does not fit so. The frame itself may reach over the icon's
// foot: the text is centred in it.
QRectF grown_frame(const caption_slot& c, double size, double inset, bool whole)
{
    constexpr double icon_gap = 4;
    if (!c.l->multiline())
        return {};
    const QFontMetricsF fm = caption_metrics(c.l, size);
    const double width = std::trunc(c.tile.width() - 2 * inset);
    // A word breaks only where its text marks a break (a soft hyphen, drawn as a hyphen there, or a
    // zero-width space); a text without spaces, as Japanese writes it, stays whole otherwise.
    const QStringList parts = rt::unbreakable_parts(whole ? rt::without_break_marks(c.l->text()) : c.l->text());
    if (std::any_of(parts.begin(), parts.end(), [&](const QString& w) { return fm.horizontalAdvance(w) > width; }))
        return {};
    const QRectF need =
        fm.boundingRect(QRectF(0, 0, width, 1e6), int(c.l->alignment() | Qt::TextWordWrap), caption_text(c, whole));
    if (need.width() > width || need.height() > 2.5 * fm.lineSpacing())
        return {};
    const double height = std::max(c.designed.height(), std::ceil(need.height()) + 2 * inset);
    const double top = c.tile.bottom() - height;
    if (top + (height - need.height()) / 2 < c.highest_top + icon_gap)
        return {};
    return {c.tile.left() + inset, top, width, height};
}
}  // namespace

void main2::equalize_captions()
{
    if (!activity)
        return;
    QList<caption_slot> captions;
    for (const auto& [l, frame] : std::as_const(caption_frames_)) {
        if (!l)
            continue;
        l->set_frame(frame.x(), frame.y(), frame.width(), frame.height());
        const int i = l->name().mid(1).toInt();
        const rt::view* parent = l->parent_view();
        const rt::view* tile = parent ? parent->find(QStringLiteral("pnlback%1").arg(i)) : nullptr;
        if (l->text().isEmpty() || !tile)
            continue;
        const rt::view* icon = parent->find(QStringLiteral("imgitem%1").arg(i));
        const double icon_bottom = icon && icon->isVisibleTo(parent) ? icon->bottom() : tile->top();
        captions.append({l, frame, tile->frame(), std::max(icon_bottom, tile->top()), tile->border_width()});
    }
    // Room between a caption's text and its tile's coloured edge, inside the tile's border; a
    // word too long for a narrow tile may take half of it.
    constexpr double room = 8, tight_room = 4, smallest = 8;
    // Wrapping makes the fit uneven (a smaller size may take a line more or a line less), so every
    // caption is measured again at each size.
    const auto largest = [&](double from, double to, double margin, bool grow, bool whole) {
        const auto fit = [&](const caption_slot& c, double size) {
            return fits_designed(c, size, c.border + margin, whole) ||
                   (grow && !grown_frame(c, size, c.border + margin, whole).isEmpty());
        };
        double size = from;
        while (size > to && !std::all_of(captions.begin(), captions.end(), [&](const auto& c) { return fit(c, size); }))
            size -= 0.5;
        return size;
    };
    const int w = activity->getwidth(), h = activity->getheight();
    const double cap = text_cap(w, h), readable = caption_floor(w, h);
    double size = largest(cap, smallest, room, false, true);
    // Below a comfortable size (14 where the floor is 11), a caption that needs it takes a second
    // line: with its words whole where that is larger than the one line, else with a long word
    // broken at its marks.
    if (size < readable * 14 / 11) {
        struct grown_fit {
            double size, margin;
        };
        const auto grow = [&](bool whole) {
            grown_fit g{largest(cap, size, room, true, whole), room};
            if (g.size < readable)
                g = {largest(cap, size, tight_room, true, whole), tight_room};
            return g;
        };
        const grown_fit whole = grow(true), broken = grow(false);
        // Words whole where two lines hold them larger than one line does, as large as a word
        // broken at its marks would be, or at a caption's floor and not much smaller than that
        // (rt::whole_words_worth); else a long word broken at its marks.
        const auto caption_floor_met = [&](double s) {
            return std::all_of(captions.begin(), captions.end(), [&](const caption_slot& c) {
                return caption_metrics(c.l, s).capHeight() >= rt::fonts::text_floor + 1 - 0.01;
            });
        };
        const bool keep_whole =
            whole.size > size && (whole.size >= broken.size ||
                                  (caption_floor_met(whole.size) && rt::whole_words_worth(whole.size, broken.size)));
        const grown_fit& chosen = keep_whole ? whole : broken;
        if (chosen.size > size) {
            size = chosen.size;
            for (const caption_slot& c : std::as_const(captions)) {
                if (fits_designed(c, size, c.border + chosen.margin, keep_whole))
                    continue;
                const QRectF r = grown_frame(c, size, c.border + chosen.margin, keep_whole);
                if (!r.isEmpty())
                    c.l->set_frame(r.x(), r.y(), r.width(), r.height());
            }
        }
    }
    for (const caption_slot& c : std::as_const(captions))
        c.l->set_text_size(size);
}

void main2::setorientationvariable()
{
    lastorientation = currentorientation;
    const bool wide = activity && activity->getwidth() > activity->getheight();
    currentorientation = wide ? QStringLiteral("Landscape") : QStringLiteral("Portrait");
}

void main2::changeviewvisibility(rt::view* v, bool visible)
{
    if (!v)
        return;
    try {
        v->set_visible(visible);
    } catch (const std::exception& e) {
        rt::log(log_views_error, QString::fromUtf8(e.what()));
    }
}

void main2::applytheme()
{
    if (pnlgridholder)
        pnlgridholder->set_color(panelhelper::getcolorbackground());
}

void main2::load_splash()
{
    if (pnlsplash)
        pnlsplash->remove_view();
    if (imageview1)
        imageview1->remove_view();
    pnlsplash = new rt::view;
    imageview1 = new rt::image_view;
    if (!activity)
        return;
    const int w = activity->getwidth(), h = activity->getheight();
    const QString picture =
        w > h ? QStringLiteral("pro_splashScreen_landscape.jpg") : QStringLiteral("pro_splashscreen_portrait.jpg");
    if (!imageview1->load(rt::folders::assets(), picture))
        return;
    activity->addview(pnlsplash, 0, 0, w, h);
    pnlsplash->add_view(imageview1, 0, 0, w, h);
}

void main2::load_native_ad()
{
    if (menutype() != 0)
        load_native_ad_new_menu();
    else
        load_native_ad_old_menu();
}

void main2::load_native_ad_new_menu()
{
    const globalvars& g = globalvars::get();
    const bool high = g.remotecfgdata.NativeAdHighContrast;
    rt::log(log_native_ad_new,
            QStringLiteral("Load_Native_Ad_New_Menu IIf(GlobalVars.RemoteCfgData.NativeAdHighContrast, "
                           "Not(GlobalVars.DarkMode), GlobalVars.DarkMode)=") +
                yes_no(high ? !g.darkmode : g.darkmode) +
                QStringLiteral(", GlobalVars.RemoteCfgData.NativeAdHighContrast=") + yes_no(high) +
                QStringLiteral(", GlobalVars.DarkMode=") + yes_no(g.darkmode),
            colorsextra::get().firebrick);
}

void main2::load_native_ad_old_menu()
{
    const int h = activity ? activity->getheight() : 0;
    const int top = pnlgridholder ? int(pnlgridholder->top()) : 0;
    const int height = pnlgridholder ? int(pnlgridholder->height()) : 0;
    rt::log(log_native_ad_old,
            QStringLiteral("Load_Native_Ad_Old_Menu misc.AdBannerHeight=%1, Activity.Height=%2, pnlGridHolder.Top=%3, "
                           "pnlGridHolder.Height=%4, Activity.Height-(pnlGridHolder.Top+pnlGridHolder.Height)-10dip=%5")
                .arg(misc::get().adbannerheight())
                .arg(h)
                .arg(top)
                .arg(height)
                .arg(h - (top + height) - 10),
            colorsextra::get().firebrick);
}

}  // namespace qv
