/*
 * Turns a layout file into live views on a panel and keeps enough of the design to place them
 * again at another scale. Loading picks the file's variant nearest to the screen, builds the views
 * parent before child, binds them to the caller's names and then runs the registered scripts; an
 * error on the way takes the added views out again. Scripts, view kinds, custom controls and the
 * damage handler sit in one process-wide registry, which has to be filled before a load that needs
 * them. The loaded state holds designed frames and text sizes, and scaling works from those
 * against the parents' present sizes.
 */
#include "platform_ui/layout.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/folders.h"
#include "platform/log.h"
#include "platform_ui/button.h"
#include "platform_ui/chart_view.h"
#include "platform_ui/depth_button.h"
#include "platform_ui/dropdown.h"
#include "platform_ui/image_view.h"
#include "platform_ui/label.h"
#include "platform_ui/list_view.h"
#include "platform_ui/main_window.h"
#include "platform_ui/scroll_view.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/table_view.h"
#include "platform_ui/text_field.h"
#include "platform_ui/text_view.h"
#include "platform_ui/web_view.h"

namespace qv::rt {

// ---- registries ----

namespace {
// Layout names and kinds are stored in lower case by the functions that fill these tables, so
// registration does not depend on the case a caller writes.
struct registry {
    QHash<QString, QHash<QString, layout::script_fn>> scripts;  // layout -> variant -> script
    QHash<QString, layout::kind_factory> kinds;
    QHash<QString, layout::custom_factory> custom_kinds;
    QHash<QString, QList<bound_name>> bound;  // layout -> names its pages bind
    QSize screen;
    layout::damaged_handler damaged;
};
// A function-local static is made at the first call, so code that registers from its own static
// initializers finds the registry ready whatever the order of initialization.
registry& reg()
{
    static registry r;
    return r;
}
// Brings a variant's text to the one spelling that load looks up, which is variant_text of the
// chosen size. Empty stays empty and is the key of the general script; text that parses to no size
// is kept in lower case.
QString variant_key(const QString& v)
{
    if (v.isEmpty())
        return {};
    const QSize s = layout_file::parse_variant(v);
    return s.isEmpty() ? v.toLower() : layout_file::variant_text(s);
}
}  // namespace

void layout::add_script(const QString& layout_name, const QString& variant, script_fn fn)
{
    // One script is held per layout and variant: adding another for the same pair replaces the
    // first.
    reg().scripts[layout_name.toLower()][variant_key(variant)] = std::move(fn);
}

bool layout::has_script(const QString& layout_name, const QString& variant)
{
    // value() hands back an empty table for an unknown layout, so asking does not create an entry
    // that registered_layouts would then list.
    return reg().scripts.value(layout_name.toLower()).contains(variant_key(variant));
}

void layout::remove_scripts(const QString& layout_name) { reg().scripts.remove(layout_name.toLower()); }

void layout::register_kind(const QString& kind, kind_factory factory)
{
    reg().kinds[kind.toLower()] = std::move(factory);
}

void layout::register_custom_view(const QString& kind, custom_factory factory)
{
    reg().custom_kinds[kind.toLower()] = std::move(factory);
}

void layout::declare_bound_names(const QString& layout_name, const QList<bound_name>& names)
{
    // Names add up over several calls, and a name declared twice is listed twice.
    reg().bound[layout_name.toLower()] << names;
}

QList<bound_name> layout::bound_names(const QString& layout_name) { return reg().bound.value(layout_name.toLower()); }

QStringList layout::registered_layouts()
{
    QStringList out = reg().scripts.keys();
    // A layout counts as registered when it has scripts or bound names; the check keeps one that
    // has both from appearing twice.
    for (auto it = reg().bound.constBegin(); it != reg().bound.constEnd(); ++it)
        if (!out.contains(it.key()))
            out << it.key();
    out.sort();
    return out;
}

QStringList layout::script_variants(const QString& layout_name)
{
    QStringList out = reg().scripts.value(layout_name.toLower()).keys();
    out.sort();
    return out;
}

void layout::set_damaged_handler(damaged_handler handler) { reg().damaged = std::move(handler); }

// An empty size takes the override away again, since screen_size tests it with isEmpty.
void layout::set_screen_size(QSize s) { reg().screen = s; }
QSize layout::screen_override() { return reg().screen; }

// The first known size wins: the override, the main window's screen size, the window that holds
// the panel, then the default window size. The panel may be null.
QSize layout::screen_size(const view* panel)
{
    if (!reg().screen.isEmpty())
        return reg().screen;
    const QSize w = main_window::screen_size();
    if (!w.isEmpty())
        return w;
    if (panel && panel->window())
        return panel->window()->size();
    return QSize(main_window::default_width, main_window::default_height);
}

// ---- the rules ----

double layout::variant_distance(QSize variant, QSize screen)
{
    const double sw = screen.width(), sh = screen.height();
    double vw = variant.width(), vh = variant.height();
    // A variant more than a fifth wider or higher than the screen is ruled out, because it would
    // be cut off too far. On a 400 x 800 screen, one 500 wide is out (the limit is 480).
    if (vw > 1.2 * sw || vh > 1.2 * sh)
        return std::numeric_limits<double>::infinity();
    // A variant that overshoots a little stays possible but costs 50 more per side, so one that
    // fits is preferred at a similar distance. On a 400 x 800 screen, 440 x 800 becomes 490 x 800
    // and scores 90, while 360 x 800 scores 40.
    if (vw > sw)
        vw += 50;
    if (vh > sh)
        vh += 50;
    double d = std::fabs(vw - sw) + std::fabs(vh - sh);
    // The wrong orientation costs another 100. A square counts as landscape, and the test uses the
    // widths and heights after the 50 was added.
    const bool variant_portrait = vw < vh, screen_portrait = sw < sh;
    if (variant_portrait != screen_portrait)
        d += 100;
    return d;
}

// Gives the index of the nearest variant; on a tie the earlier one in the file stays. When every
// variant is ruled out, or the list is empty, the answer is 0, so a caller must allow for an index
// that does not exist.
int layout::choose_variant(const QList<QSize>& variants, QSize screen)
{
    int best = 0;
    double best_d = std::numeric_limits<double>::infinity();
    for (int i = 0; i < variants.size(); ++i) {
        const double d = variant_distance(variants[i], screen);
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    return best;
}

// The diagonal in inches, taking 160 points to the inch: 320 x 480 has a diagonal of about 577
// points, which gives about 3.6.
double layout::approximate_size(double w, double h) { return std::sqrt(w * w + h * h) / 160.0; }

double layout::scale_factor(double rate, QSizeF page, QSizeF screen, QSize variant)
{
    // The smaller of page and screen counts, so a panel that covers part of the screen scales by
    // its own size.
    const double p =
        std::min(approximate_size(page.width(), page.height()), approximate_size(screen.width(), screen.height()));
    // The variant is taken 0.3 smaller than it is, so a page of exactly the variant's size scales
    // slightly above 1: at rate 0.3, a 320 x 480 page on its own variant gives about 0.992 / 0.968
    // = 1.025.
    const double v = approximate_size(variant.width(), variant.height()) - 0.3;
    // The rate sets how much of the size difference reaches the views: 0 gives a factor of 1
    // everywhere. At rate 0.3, an 800 x 1280 page and screen (about 9.43) with a 320 x 480 variant
    // give about 1.465 / 0.968 = 1.51.
    return (1.0 + rate * (p / 3.7 - 1.0)) / (1.0 + rate * (v / 3.7 - 1.0));
}

// ---- loading ----

struct layout::state {
    // Must live as long as the entries, whose file_entry pointers lead into its list of views.
    std::shared_ptr<const layout_file> file;
    QPointer<view> panel;
    QSize variant;
    QSize screen;
    QSizeF page;  // the panel's size at loading
    double rate = 0.3;
    struct entry {
        // Turns null when the view is deleted, so whoever walks the entries has to test it first.
        QPointer<view> v;
        const layout_file_entry* file_entry;
        // In the variant's points and unscaled, as is parent_designed; neither changes after the
        // build, which lets scale_all run again and again without adding up.
        QRectF designed;
        QSizeF parent_designed;
        double text_size = 0;  // designed; 0: none
        QPointer<custom_view> control;
    };
    // In the order of the file's views, one entry for each, so a parent_index from the file is
    // also an index here.
    std::vector<entry> entries;
    QHash<QString, int> by_name;
};

static QRgb parse_color(const QJsonValue& v, const QString& where)
{
    // JSON numbers arrive as doubles. Going through a signed 64-bit integer lets a colour written
    // as a negative 32-bit number keep its bits: -16777216 becomes 0xFF000000.
    if (v.isDouble())
        return QRgb(quint32(qint64(v.toDouble())));
    if (const std::optional<QRgb> c = custom_view::hex_color(v.toString()))
        return *c;
    throw error(QStringLiteral("%1: bad colour \"%2\"").arg(where, v.toString()));
}

// Returns null for a kind that is not built in, which sends create_view on to the registries.
// Since this is asked first, a registered kind cannot replace a built-in one of the same name.
static view* create_builtin(const QString& kind)
{
    if (kind == QLatin1String("panel") || kind == QLatin1String("canvas"))
        return new view;
    if (kind == QLatin1String("label"))
        return new label;
    if (kind == QLatin1String("button"))
        return new button;
    if (kind == QLatin1String("depth_button"))
        return new depth_button;
    if (kind == QLatin1String("image_view"))
        return new image_view;
    if (kind == QLatin1String("scroll_view"))
        return new scroll_view;
    if (kind == QLatin1String("text_field"))
        return new text_field;
    if (kind == QLatin1String("text_view"))
        return new text_view;
    if (kind == QLatin1String("switch"))
        return new switch_view;
    if (kind == QLatin1String("dropdown"))
        return new dropdown;
    if (kind == QLatin1String("list_view"))
        return new list_view;
    if (kind == QLatin1String("web_view"))
        return new web_view;
    if (kind == QLatin1String("chart_view"))
        return new chart_view;
    if (kind == QLatin1String("table_view"))
        return new table_view;
    return nullptr;
}

static void apply_text_props(view* v, const QJsonObject& o, const QString& where)
{
    const QString family = o.value(QStringLiteral("font")).toString();
    const bool bold = o.value(QStringLiteral("bold")).toBool();
    // Without a text_size the view keeps the size it was made with, whereas a missing font or bold
    // is passed on as an empty family and false.
    const double size = o.value(QStringLiteral("text_size")).toDouble(v->text_size());
    if (auto* l = qobject_cast<label*>(v)) {
        l->set_font(family, size, bold, o.value(QStringLiteral("italic")).toBool());
        l->set_text_alignment(o.value(QStringLiteral("valign")).toString(QStringLiteral("CENTER")),
                              o.value(QStringLiteral("align")).toString(QStringLiteral("LEFT")));
        // Set only when the file names it, so a label otherwise keeps its own default of a single
        // line.
        if (o.contains(QStringLiteral("lines")))
            l->set_lines(o.value(QStringLiteral("lines")).toInt(1));
        l->set_shrink_to_fit(o.value(QStringLiteral("shrink")).toBool(false));
        const QJsonObject sh = o.value(QStringLiteral("shadow")).toObject();
        if (!sh.isEmpty())
            l->set_shadow(parse_color(sh.value(QStringLiteral("color")), where),
                          sh.value(QStringLiteral("dx")).toDouble(1), sh.value(QStringLiteral("dy")).toDouble(1));
    } else if (auto* b = qobject_cast<button*>(v)) {
        b->set_font(family, size, bold);
    } else if (auto* db = qobject_cast<depth_button*>(v)) {
        // A depth button's caption is drawn by a label inside it, so the font goes to that label.
        db->xlbl()->set_font(family, size, bold);
    } else if (auto* tf = qobject_cast<text_field*>(v)) {
        tf->set_font(family, size, bold);
        tf->set_hint(o.value(QStringLiteral("hint")).toString());
        tf->set_password(o.value(QStringLiteral("password")).toBool());
        const QString a = o.value(QStringLiteral("align")).toString(QStringLiteral("LEFT")).toUpper();
        tf->set_alignment((a == QLatin1String("CENTER")  ? Qt::AlignHCenter
                           : a == QLatin1String("RIGHT") ? Qt::AlignRight
                                                         : Qt::AlignLeft) |
                          Qt::AlignVCenter);
    } else if (auto* tv = qobject_cast<text_view*>(v)) {
        tv->set_font(family, size, bold);
        tv->set_editable(o.value(QStringLiteral("editable")).toBool(true));
    } else if (o.contains(QStringLiteral("text_size"))) {
        v->set_text_size(size);
    }
    if (o.contains(QStringLiteral("text")))
        v->set_text(o.value(QStringLiteral("text")).toString());
    if (o.contains(QStringLiteral("text_color")))
        v->set_text_color(parse_color(o.value(QStringLiteral("text_color")), where));
}

// The properties every view has: colour, border, alpha, visibility, interaction.
static void apply_view_props(view* v, const QJsonObject& o, const QString& where)
{
    const QRgb color =
        o.contains(QStringLiteral("color")) ? parse_color(o.value(QStringLiteral("color")), where) : v->color();
    const double bw = o.value(QStringLiteral("border_width")).toDouble(0);
    // Without a border colour the border gets 0, fully transparent black.
    const QRgb bc =
        o.contains(QStringLiteral("border_color")) ? parse_color(o.value(QStringLiteral("border_color")), where) : 0;
    v->set_color_and_border(color, bw, bc, o.value(QStringLiteral("corner_radius")).toDouble(0));
    if (o.contains(QStringLiteral("alpha")))
        v->set_alpha(o.value(QStringLiteral("alpha")).toDouble(1));
    // Only a false in the file acts here; a missing or true value leaves the view as its kind made
    // it. The same goes for enabled below.
    if (!o.value(QStringLiteral("visible")).toBool(true))
        v->set_visible(false);
    if (!o.value(QStringLiteral("enabled")).toBool(true))
        v->set_enabled(false);
    if (o.contains(QStringLiteral("user_interaction")))
        v->set_user_interaction(o.value(QStringLiteral("user_interaction")).toBool(true));
    if (o.value(QStringLiteral("clickable")).toBool(false))
        v->set_clickable(true);
}

// The tag, where the kind keeps its own (a depth button, a switch, a drop-down), with that kind's
// state; else on the view.
static void apply_tag_and_state(view* v, const QJsonObject& o, const QString& where)
{
    const QVariant tag = o.contains(QStringLiteral("tag")) ? o.value(QStringLiteral("tag")).toVariant() : QVariant();
    if (auto* db = qobject_cast<depth_button*>(v)) {
        db->set_button_tag(tag);
        // Both colours are read as soon as either is present, so a file gives them as a pair.
        if (o.contains(QStringLiteral("primary")) || o.contains(QStringLiteral("secondary")))
            db->set_colors(parse_color(o.value(QStringLiteral("primary")), where),
                           parse_color(o.value(QStringLiteral("secondary")), where));
        db->set_pressed_depth(o.value(QStringLiteral("depth")).toDouble(db->pressed_depth()));
        db->set_radius(o.value(QStringLiteral("radius")).toDouble(db->radius()));
    } else if (auto* sw = qobject_cast<switch_view*>(v)) {
        sw->set_switch_tag(tag);
        sw->set_value(o.value(QStringLiteral("value")).toBool(false));
        if (o.contains(QStringLiteral("on_color")))
            sw->set_on_color(parse_color(o.value(QStringLiteral("on_color")), where));
    } else if (auto* dd = qobject_cast<dropdown*>(v)) {
        dd->set_combo_tag(tag);
        QStringList items;
        for (const auto& i : o.value(QStringLiteral("items")).toArray())
            items << i.toString();
        dd->set_items(items);
        // The items go in first because the index refers to them. By default the first item is
        // selected, or -1 (none) when the list is empty.
        dd->set_selected_index(o.value(QStringLiteral("selected")).toInt(items.isEmpty() ? -1 : 0));
    } else if (!tag.isNull()) {
        v->set_tag(tag);
    }
}

// The properties of an image, scroll, web or chart view.
static void apply_kind_props(view* v, const QJsonObject& o, const QString& where)
{
    if (auto* iv = qobject_cast<image_view*>(v)) {
        // A mode that is not known falls back to fill, the same as a missing one.
        const QString mode = o.value(QStringLiteral("mode")).toString(QStringLiteral("fill")).toLower();
        iv->set_content_mode(mode == QLatin1String("fit")      ? image_view::mode::fit
                             : mode == QLatin1String("cover")  ? image_view::mode::cover
                             : mode == QLatin1String("center") ? image_view::mode::center
                                                               : image_view::mode::fill);
        const QString picture = o.value(QStringLiteral("picture")).toString();
        // A missing picture is logged and the load goes on, unlike a bad colour or an unknown
        // kind, which throw and undo the whole load.
        if (!picture.isEmpty() && !iv->load(folders::assets(), picture))
            log(0, QStringLiteral("%1: picture %2 not found").arg(where, picture));
    }
    // A list view is left out here, so the zero defaults for the content size do not reach it.
    if (auto* sv = qobject_cast<scroll_view*>(v); sv && !qobject_cast<list_view*>(v))
        sv->set_content_size(o.value(QStringLiteral("content_width")).toDouble(0),
                             o.value(QStringLiteral("content_height")).toDouble(0));
    if (auto* wv = qobject_cast<web_view*>(v))
        wv->set_transparent(o.value(QStringLiteral("transparent")).toBool(false));
    if (auto* cv = qobject_cast<chart_view*>(v)) {
        cv->set_title(o.value(QStringLiteral("title")).toString());
        cv->set_subtitle(o.value(QStringLiteral("subtitle")).toString());
        cv->set_x_axis_name(o.value(QStringLiteral("x_axis_name")).toString());
        cv->set_y_axis_name(o.value(QStringLiteral("y_axis_name")).toString());
    }
}

static void apply_props(view* v, const layout_file_entry& entry, const QString& where)
{
    const QJsonObject& o = entry.props;
    apply_view_props(v, o, where);
    apply_tag_and_state(v, o, where);
    apply_kind_props(v, o, where);
    apply_text_props(v, o, where);
}

// The frame of a view from its designed frame times f, with its anchors against the
// parent's actual size.
static QRectF anchored(const QRectF& d, QSizeF parent_designed, QSizeF parent_actual, const layout_file_entry& s,
                       double f)
{
    double l = d.x() * f, t = d.y() * f, w = d.width() * f, h = d.height() * f;
    // The gaps to the far edges are taken from the design and scaled, then measured from the
    // parent's real edge. With x 20 and width 280 in a parent designed 320 wide, the right gap is
    // 20; if the parent is really 400 wide and f is 1, a right anchor gives x = 400 - 20 - 280 =
    // 100, and anchoring both sides gives a width of 400 - 20 - 20 = 360.
    const double right_gap = (parent_designed.width() - d.x() - d.width()) * f;
    const double bottom_gap = (parent_designed.height() - d.y() - d.height()) * f;
    if (s.h == layout_file_entry::h_anchor::right)
        l = parent_actual.width() - right_gap - w;
    else if (s.h == layout_file_entry::h_anchor::both)
        w = parent_actual.width() - right_gap - l;
    if (s.v == layout_file_entry::v_anchor::bottom)
        t = parent_actual.height() - bottom_gap - h;
    else if (s.v == layout_file_entry::v_anchor::both)
        h = parent_actual.height() - bottom_gap - t;
    return QRectF(l, t, w, h);
}

// Builds the view of one entry (a built-in kind, a registered kind or a custom control's base).
static view* create_view(const layout_file_entry& entry, sub_host* owner, custom_view*& control, const QString& where)
{
    // Stays null for built-in and registered kinds; the caller tells a custom control by it.
    control = nullptr;
    if (view* v = create_builtin(entry.kind))
        return v;
    if (const auto custom = reg().custom_kinds.value(entry.kind)) {
        control = custom();
        if (!control)
            throw error(QStringLiteral("%1: kind \"%2\" made no control").arg(where, entry.kind));
        // The control is not attached yet: it belongs to the caller, and this plain view becomes
        // its base.
        return new view;
    }
    const auto f = reg().kinds.value(entry.kind);
    if (!f)
        throw error(QStringLiteral("%1: unknown kind \"%2\"").arg(where, entry.kind));
    view* v = f(entry, owner);
    if (!v)
        throw error(QStringLiteral("%1: kind \"%2\" made no view").arg(where, entry.kind));
    return v;
}

// The designer label of a custom control: the entry's text properties on a label.
static label* designer_label_for(const layout_file_entry& entry, const QString& where)
{
    // The label has no parent here; build hands it to the control's attach.
    auto* l = new label;
    apply_text_props(l, entry.props, where);
    return l;
}

// For the kinds listed, build records the text size as designed and scale_all scales it; other
// views are recorded with 0 and keep their text size.
static bool scales_text(view* v)
{
    return qobject_cast<label*>(v) || qobject_cast<button*>(v) || qobject_cast<depth_button*>(v) ||
           qobject_cast<text_field*>(v) || qobject_cast<text_view*>(v) || qobject_cast<chart_view*>(v);
}

// Throws without a panel and on any damage to the file; otherwise returns a layout whose views are
// on the panel at their designed size. The steps depend on each other: bindings need the built
// views, and scripts run after binding so that code they reach finds its views assigned.
layout layout::load(view* panel, const QString& name, sub_host* owner, const QList<layout_binding>& bindings)
{
    if (!panel)
        throw error(QStringLiteral("layout %1: no panel to load into").arg(name));
    // Whatever the file makes fail is the installation's damage: told, then thrown.
    const auto damaged = [&](const layout_damaged& e) {
        log(0, QStringLiteral("The installation is damaged: ") + e.message(), 0xFFFF0000);
        // A copy of the handler is called, so a handler that sets another one does not destroy
        // itself while it runs.
        if (const auto tell = reg().damaged)
            tell(panel, e);
    };
    auto d = std::make_shared<state>();
    try {
        d->file = layout_file::load(name);
    } catch (const layout_damaged& e) {
        // Nothing has been added to the panel yet, so there is nothing to undo.
        damaged(e);
        throw;
    }
    d->panel = panel;
    d->screen = screen_size(panel);
    // value() rather than an index, because choose_variant answers 0 even for an empty list.
    d->variant = d->file->variants.value(choose_variant(d->file->variants, d->screen));
    d->page = QSizeF(trunc_points(panel->width()), trunc_points(panel->height()));  // W x H

    // All or nothing: a failure removes what this load added to the panel and unbinds.
    const QList<view*> before = panel->child_views();
    QList<const layout_binding*> bound;
    // Bindings are undone in reverse order, and before the views go, so their undo still runs
    // while the views exist.
    auto undo = [&] {
        for (auto it = bound.rbegin(); it != bound.rend(); ++it)
            if ((*it)->undo)
                (*it)->undo();
        // Compared with the list from before the load, so views that a script added go too, and
        // the panel's earlier children stay.
        for (view* v : panel->child_views())
            if (!before.contains(v))
                v->remove_view();
        // Catches entries that are no longer direct children of the panel; those already deleted
        // have become null and are skipped.
        for (auto& e : d->entries)
            if (e.v)
                e.v->remove_view();
    };
    try {
        build(*d, owner);
        layout result(d);
        for (const layout_binding& b : bindings) {
            view* v = result.find(b.name);
            if (!v)
                log(0, QStringLiteral("layout %1 has no view %2").arg(name, b.name));
            // Noted before assign is called, so that the binding whose assign fails is undone with
            // the others.
            bound << &b;
            if (!b.assign(v))
                throw error(QStringLiteral("layout %1: view %2 is a %3, not the kind it is bound to")
                                .arg(name, b.name, v->kind()));
        }
        layout_script ctx(result, trunc_points(panel->width()), trunc_points(panel->height()));
        // A copy of the table, so the iterators below stay valid even if a script adds or removes
        // scripts.
        const auto scripts = reg().scripts.value(name.toLower());
        // The general script runs first and the chosen variant's after it, so the variant's has
        // the last word on what both set.
        if (auto g = scripts.constFind(QString()); g != scripts.constEnd())
            (*g)(ctx);
        if (auto s = scripts.constFind(layout_file::variant_text(d->variant)); s != scripts.constEnd())
            (*s)(ctx);
        // After the scripts, so custom controls report the sizes the scripts left them with.
        result.report_sizes();
        return result;
    } catch (const error& e) {
        undo();
        // Errors from building, binding and scripts all leave here as layout_damaged with the
        // file's path, so a caller handles one type for a failed load.
        const layout_damaged why(e.message(), d->file->path.isEmpty() ? layout_file::path_of(name) : d->file->path);
        damaged(why);
        throw why;
    } catch (...) {
        // An exception of another type is not taken for damage: the panel is cleaned up, but the
        // handler is not told and the exception passes on unchanged.
        undo();
        throw;
    }
}

void layout::build(state& d, sub_host* owner)
{
    const QString& name = d.file->name;
    const auto& entries = d.file->views;
    d.entries.reserve(size_t(entries.size()));
    for (const layout_file_entry& entry : entries) {
        const QString where = QStringLiteral("layout %1, view %2").arg(name, entry.name);
        custom_view* control = nullptr;
        view* v = create_view(entry, owner, control, where);
        // A parent must come before its children in the file, because its entry is read here while
        // the list is still growing. A negative index means the panel itself.
        view* parent = entry.parent_index < 0 ? d.panel.data() : d.entries[size_t(entry.parent_index)].v.data();
        // A top-level view was designed against the whole variant, so its right and bottom gaps
        // are measured from the variant's size.
        const QSizeF parent_designed =
            entry.parent_index < 0 ? QSizeF(d.variant) : d.entries[size_t(entry.parent_index)].designed.size();
        const QRectF designed = d.file->frame_of(entry, d.variant);
        // The factor is 1 here: building applies the anchors but does not scale, which is left to
        // scale_all.
        const QRectF r = anchored(designed, parent_designed, QSizeF(parent->width(), parent->height()), entry, 1.0);
        // Taken before the entry is pushed, so the present count is the index it will get. Of two
        // views with the same name, the later one is found.
        d.by_name.insert(entry.name.toLower(), int(d.entries.size()));
        if (control) {
            // A custom control: a plain base with the designer's look, then the control's own build.
            std::unique_ptr<custom_view> owned(control);
            layout_file_entry base_entry = entry;
            // The text properties go to the designer label instead, so the base does not draw the
            // caption as well.
            for (const char* k : {"text", "text_color", "text_size"})
                base_entry.props.remove(QLatin1String(k));
            v->set_name(entry.name);
            apply_props(v, base_entry, where);
            const QVariant tag = v->tag();
            parent->add_view(v, r.x(), r.y(), r.width(), r.height());
            // Pushed before the control's own code runs, so an exception thrown there finds the
            // base among the entries to remove. The text size is filled in once the control has
            // built itself.
            d.entries.push_back({v, &entry, designed, parent_designed, 0.0, control});
            label* lbl = designer_label_for(entry, where);
            control->attach(v, lbl, tag);
            owned.release();  // a child of its base now
            control->initialize(owner, entry.event);
            control->designercreateview(v, lbl,
                                        entry.props.value(QStringLiteral("properties")).toObject().toVariantMap());
            control->note_size();
            // Read after designercreateview, so a size the control chose while building is the one
            // that scaling starts from.
            d.entries.back().text_size = control->text_size();
            continue;
        }
        v->set_name(entry.name);
        if (!entry.event.isEmpty())
            v->set_event(owner, entry.event);
        apply_props(v, entry, where);
        parent->add_view(v, r.x(), r.y(), r.width(), r.height());
        // The text size is read after the properties were applied, so it is the file's size, or
        // the kind's default where the file gives none.
        d.entries.push_back({v, &entry, designed, parent_designed, scales_text(v) ? v->text_size() : 0.0, {}});
    }
}

// ---- the loaded layout ----

QString layout::name() const { return d_ ? d_->file->name : QString(); }
QSize layout::variant() const { return d_ ? d_->variant : QSize(); }
view* layout::panel() const { return d_ ? d_->panel.data() : nullptr; }

// The case of the name does not matter. Null means an unknown name, a view deleted since, or an
// empty layout.
view* layout::find(const QString& name) const
{
    if (!d_)
        return nullptr;
    const int i = d_->by_name.value(name.toLower(), -1);
    return i < 0 ? nullptr : d_->entries[size_t(i)].v.data();
}

QList<view*> layout::views() const
{
    QList<view*> out;
    if (d_)
        for (const auto& e : d_->entries)
            if (e.v)
                out << e.v.data();
    return out;
}

double layout::scale_rate() const { return d_ ? d_->rate : 0.3; }

// Changes no view by itself; the next scale_all uses it.
void layout::set_scale_rate(double r)
{
    if (d_)
        d_->rate = r;
}

double layout::scale_factor() const
{
    if (!d_)
        return 1.0;
    // Uses the page and screen as they were at loading, so resizing the panel later does not
    // change the factor.
    return scale_factor(d_->rate, d_->page, QSizeF(d_->screen), d_->variant);
}

void layout::scale_all()
{
    if (!d_)
        return;
    const double f = scale_factor();
    // The file's order puts parents first, so a child's anchors are measured against its parent's
    // new size. Each frame starts from the designed one: 20, 10, 280 x 40 at a factor of 1.5
    // becomes 30, 15, 420 x 60 with left and top anchors, however often this runs.
    for (auto& e : d_->entries) {
        if (!e.v)
            continue;
        view* parent = e.file_entry->parent_index < 0 ? d_->panel.data()
                                                      : d_->entries[size_t(e.file_entry->parent_index)].v.data();
        if (!parent)
            continue;
        const QRectF r =
            anchored(e.designed, e.parent_designed, QSizeF(parent->width(), parent->height()), *e.file_entry, f);
        e.v->set_frame(r.x(), r.y(), r.width(), r.height());
        if (e.text_size > 0) {
            // A custom control sets its text size itself, as the base view's own text is not what
            // it shows.
            if (e.control)
                e.control->set_text_size(e.text_size * f);
            else
                e.v->set_text_size(e.text_size * f);
        }
    }
}

void layout::report_sizes()
{
    if (!d_)
        return;
    for (auto& e : d_->entries)
        if (e.control)
            e.control->report_size();
}

// ---- scripts ----

view* script_view::get() const
{
    // A missing view is reported when a script uses it, not when it looks it up. During a load
    // this error undoes the whole load.
    if (!v_)
        throw error(QStringLiteral("layout %1: no view %2").arg(layout_, name_));
    return v_;
}

// Carries the asked name and the layout's name along, so that a later error can say which view was
// missing.
script_view layout_script::operator[](const QString& name) const { return script_view(l_.find(name), name, l_.name()); }

}  // namespace qv::rt
