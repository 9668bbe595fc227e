/*
 * Builds the views a layout file describes on a panel and places them for the screen at hand.
 * load() picks the variant nearest to the screen, creates the views in file order, anchors them to
 * their parents' real sizes, fills the caller's bindings and then runs the registered scripts. The
 * designed frames and text sizes are kept in a state shared by copies of the layout, and
 * scale_all() works from them later. Scripts, extra view kinds and a forced screen size come from
 * one process-wide registry, which has to be filled before the load that needs them.
 */
#include "platform/ui/layout.h"

#include <QJsonArray>
#include <QJsonValue>
#include <cmath>
#include <limits>

#include "platform/folders.h"
#include "platform/log.h"
#include "platform/ui/button.h"
#include "platform/ui/depth_button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/list_view.h"
#include "platform/ui/main_window.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/switch_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "platform/ui/web_view.h"

namespace qv::rt {

// ---- registries ----

namespace {
// Layout and kind names are stored in lower case, so scripts are found whatever the case of the
// name. An empty screen means that no size has been forced.
struct registry {
    QHash<QString, QHash<QString, layout::script_fn>> scripts;  // layout -> variant -> script
    QHash<QString, layout::kind_factory> kinds;
    QSize screen;
};
registry& reg()
{
    static registry r;
    return r;
}
// Brings the spellings of one variant to the same key, the text under which load() looks up its
// script. Text that is no size is only lowered, and an empty key stands for the script run with
// every variant.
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
    // Registering again for the same layout and variant replaces the earlier script.
    reg().scripts[layout_name.toLower()][variant_key(variant)] = std::move(fn);
}

bool layout::has_script(const QString& layout_name, const QString& variant)
{
    return reg().scripts.value(layout_name.toLower()).contains(variant_key(variant));
}

void layout::remove_scripts(const QString& layout_name) { reg().scripts.remove(layout_name.toLower()); }

void layout::register_kind(const QString& kind, kind_factory factory) { reg().kinds[kind.toLower()] = std::move(factory); }

void layout::set_screen_size(QSize s) { reg().screen = s; }

// Takes the first size known: the forced one, the main window's, that of the window the panel is
// in, and last the default. Variant choice and scaling both depend on it.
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
    // Lower is better. A variant over 1.2 times the screen in either direction is ruled out, and
    // one slightly too large is charged 50 for that side. On a screen of 320 x 600, 360 x 640
    // counts as 410 x 690 and gets 90 + 90 = 180, while 300 x 500 gets 20 + 100 = 120 and wins
    // although its plain difference is larger.
    const double sw = screen.width(), sh = screen.height();
    double vw = variant.width(), vh = variant.height();
    if (vw > 1.2 * sw || vh > 1.2 * sh)
        return std::numeric_limits<double>::infinity();
    if (vw > sw)
        vw += 50;
    if (vh > sh)
        vh += 50;
    double d = std::fabs(vw - sw) + std::fabs(vh - sh);
    // A square counts as landscape on both sides of the comparison, since only a width below the
    // height makes a portrait.
    const bool variant_portrait = vw < vh, screen_portrait = sw < sh;
    if (variant_portrait != screen_portrait)
        d += 100;
    return d;
}

int layout::choose_variant(const QList<QSize>& variants, QSize screen)
{
    // Index 0 stands when every variant is ruled out, and for an empty list too, so callers must
    // not index with it unchecked. Among equals the first one wins, because only a smaller
    // distance replaces the best.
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

// The length of the diagonal divided by 160: 320 x 480 gives about 3.61.
double layout::approximate_size(double w, double h) { return std::sqrt(w * w + h * h) / 160.0; }

// Compares the smaller of page and screen with the variant, damped by rate: 0 gives a factor of 1,
// whatever the sizes. With rate 0.3, a variant of 320 x 480 and a page and screen of 640 x 960, p
// is 7.21 and v is 3.31, so the factor is 1.285 / 0.968, about 1.33 and not 2. As 0.3 is taken off
// the variant only, even a page and screen of exactly its size give slightly more than 1, here
// about 1.03.
double layout::scale_factor(double rate, QSizeF page, QSizeF screen, QSize variant)
{
    const double p = std::min(approximate_size(page.width(), page.height()),
                              approximate_size(screen.width(), screen.height()));
    const double v = approximate_size(variant.width(), variant.height()) - 0.3;
    return (1.0 + rate * (p / 3.7 - 1.0)) / (1.0 + rate * (v / 3.7 - 1.0));
}

// ---- loading ----

struct layout::state {
    // Keeps the file alive for as long as any copy of the layout: the entries' spec pointers lead
    // into its list of views.
    std::shared_ptr<const layout_file> file;
    QPointer<view> panel;
    QSize variant;
    QSize screen;
    QSizeF page;  // the panel's size at loading
    double rate = 0.3;
    struct entry {
        // The view belongs to its parent widget and may be destroyed before the layout; the
        // pointer is then null, and the entry stays so that the indexes of the others hold.
        QPointer<view> v;
        const layout_view_spec* spec;
        // The frame in the variant's own coordinates, before anchoring and scaling; scale_all()
        // starts from it each time.
        QRectF designed;
        QSizeF parent_designed;
        double text_size = 0;  // designed; 0: none
    };
    std::vector<entry> entries;
    // Lower-case name to index in entries.
    QHash<QString, int> by_name;
};

static QRgb parse_color(const QJsonValue& v, const QString& where)
{
    // A number is taken as the 32 bits of the colour, signed or not: -1 gives 0xFFFFFFFF.
    if (v.isDouble())
        return QRgb(quint32(qint64(v.toDouble())));
    QString s = v.toString().trimmed();
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    bool ok = false;
    const quint32 n = s.toUInt(&ok, 16);
    // Six digits mean an opaque colour and eight carry their alpha first: "#FF8000" gives
    // 0xFFFF8000, "80FF8000" stays as it is. Anything else throws, a missing value included, so
    // callers check that an optional property is there.
    if (!ok || (s.size() != 6 && s.size() != 8))
        throw error(QStringLiteral("%1: bad colour \"%2\"").arg(where, v.toString()));
    return s.size() == 6 ? (0xFF000000u | n) : n;
}

// Gives nullptr for a kind it does not know; load() then asks the registered factories. As it is
// asked first, a factory registered under one of these names is not used.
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
    return nullptr;
}

static void apply_text_props(view* v, const QJsonObject& o, const QString& where)
{
    const QString family = o.value(QStringLiteral("font")).toString();
    const bool bold = o.value(QStringLiteral("bold")).toBool();
    // Without a text_size the view's own size is set again, so the font call changes only what the
    // file names.
    const double size = o.value(QStringLiteral("text_size")).toDouble(v->text_size());
    if (auto* l = qobject_cast<label*>(v)) {
        l->set_font(family, size, bold, o.value(QStringLiteral("italic")).toBool());
        l->set_text_alignment(o.value(QStringLiteral("valign")).toString(QStringLiteral("CENTER")),
                              o.value(QStringLiteral("align")).toString(QStringLiteral("LEFT")));
        if (o.contains(QStringLiteral("lines")))
            l->set_lines(o.value(QStringLiteral("lines")).toInt(1));
        l->set_shrink_to_fit(o.value(QStringLiteral("shrink")).toBool(false));
        const QJsonObject sh = o.value(QStringLiteral("shadow")).toObject();
        if (!sh.isEmpty())
            l->set_shadow(parse_color(sh.value(QStringLiteral("color")), where), sh.value(QStringLiteral("dx")).toDouble(1),
                          sh.value(QStringLiteral("dy")).toDouble(1));
    } else if (auto* b = qobject_cast<button*>(v)) {
        b->set_font(family, size, bold);
    } else if (auto* db = qobject_cast<depth_button*>(v)) {
        db->xlbl()->set_font(family, size, bold);
    } else if (auto* tf = qobject_cast<text_field*>(v)) {
        tf->set_font(family, size, bold);
        tf->set_hint(o.value(QStringLiteral("hint")).toString());
        tf->set_password(o.value(QStringLiteral("password")).toBool());
        const QString a = o.value(QStringLiteral("align")).toString(QStringLiteral("LEFT")).toUpper();
        tf->set_alignment((a == QLatin1String("CENTER") ? Qt::AlignHCenter
                           : a == QLatin1String("RIGHT") ? Qt::AlignRight
                                                         : Qt::AlignLeft) | Qt::AlignVCenter);
    } else if (auto* tv = qobject_cast<text_view*>(v)) {
        tv->set_font(family, size, bold);
        // Other kinds have no font call here, so their size is touched only when the file gives
        // one.
        tv->set_editable(o.value(QStringLiteral("editable")).toBool(true));
    } else if (o.contains(QStringLiteral("text_size"))) {
        v->set_text_size(size);
    }
    if (o.contains(QStringLiteral("text")))
        v->set_text(o.value(QStringLiteral("text")).toString());
    if (o.contains(QStringLiteral("text_color")))
        v->set_text_color(parse_color(o.value(QStringLiteral("text_color")), where));
}

// Applies the properties common to all views, then those of the special kinds, then the text. A
// property the file leaves out mostly gets a default or keeps the view's own value; a malformed
// colour throws, with the layout and view named in the message.
static void apply_props(view* v, const layout_view_spec& spec, const QString& where)
{
    const QJsonObject& o = spec.props;
    // Colour and border are set in one call, so the view's present colour has to be passed along
    // when the file names none.
    const QRgb color = o.contains(QStringLiteral("color")) ? parse_color(o.value(QStringLiteral("color")), where) : v->color();
    const double bw = o.value(QStringLiteral("border_width")).toDouble(0);
    const QRgb bc = o.contains(QStringLiteral("border_color")) ? parse_color(o.value(QStringLiteral("border_color")), where) : 0;
    v->set_color_and_border(color, bw, bc, o.value(QStringLiteral("corner_radius")).toDouble(0));
    if (o.contains(QStringLiteral("alpha")))
        v->set_alpha(o.value(QStringLiteral("alpha")).toDouble(1));
    // Only an explicit false acts; otherwise the state the view was created with stays.
    if (!o.value(QStringLiteral("visible")).toBool(true))
        v->set_visible(false);
    if (!o.value(QStringLiteral("enabled")).toBool(true))
        v->set_enabled(false);
    if (o.contains(QStringLiteral("user_interaction")))
        v->set_user_interaction(o.value(QStringLiteral("user_interaction")).toBool(true));
    if (o.value(QStringLiteral("clickable")).toBool(false))
        v->set_clickable(true);
    // The depth button, the switch and the dropdown take the tag through their own setters, even
    // an empty one; other views get it only when the file gives one.
    const QVariant tag = o.contains(QStringLiteral("tag")) ? o.value(QStringLiteral("tag")).toVariant() : QVariant();

    if (auto* db = qobject_cast<depth_button*>(v)) {
        db->set_button_tag(tag);
        // The two colours are set together: naming just one makes parse_color() throw for the
        // other.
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
        // Set after the items it refers to: by default the first, or -1 when there are none.
        dd->set_selected_index(o.value(QStringLiteral("selected")).toInt(items.isEmpty() ? -1 : 0));
    } else if (!tag.isNull()) {
        v->set_tag(tag);
    }

    if (auto* iv = qobject_cast<image_view*>(v)) {
        const QString mode = o.value(QStringLiteral("mode")).toString(QStringLiteral("fill")).toLower();
        iv->set_content_mode(mode == QLatin1String("fit")      ? image_view::mode::fit
                             : mode == QLatin1String("cover")  ? image_view::mode::cover
                             : mode == QLatin1String("center") ? image_view::mode::center
                                                               : image_view::mode::fill);
        const QString picture = o.value(QStringLiteral("picture")).toString();
        // A missing picture is only logged, and the page still loads.
        if (!picture.isEmpty() && !iv->load(folders::assets(), picture))
            log(0, QStringLiteral("%1: picture %2 not found").arg(where, picture));
    }
    // A list view is also a scroll view, so it has to be excluded here by name: its content size
    // is not taken from these properties.
    if (auto* sv = qobject_cast<scroll_view*>(v); sv && !qobject_cast<list_view*>(v))
        sv->set_content_size(o.value(QStringLiteral("content_width")).toDouble(0),
                             o.value(QStringLiteral("content_height")).toDouble(0));
    if (auto* wv = qobject_cast<web_view*>(v))
        wv->set_transparent(o.value(QStringLiteral("transparent")).toBool(false));
    apply_text_props(v, o, where);
}

// The frame of a view from its designed frame times f, with its anchors against the
// parent's actual size.
static QRectF anchored(const QRectF& d, QSizeF parent_designed, QSizeF parent_actual, const layout_view_spec& s,
                       double f)
{
    // In a parent designed 320 wide, a view at 200 with width 100 leaves a right gap of 20. If the
    // parent is really 400 wide and f is 1, the right anchor moves the view to 400 - 20 - 100 =
    // 280, and both anchors keep it at 200 and widen it to 400 - 20 - 200 = 180. The vertical
    // anchors work alike; with any other anchor the frame is just multiplied by f.
    double l = d.x() * f, t = d.y() * f, w = d.width() * f, h = d.height() * f;
    const double right_gap = (parent_designed.width() - d.x() - d.width()) * f;
    const double bottom_gap = (parent_designed.height() - d.y() - d.height()) * f;
    if (s.h == layout_view_spec::h_anchor::right)
        l = parent_actual.width() - right_gap - w;
    else if (s.h == layout_view_spec::h_anchor::both)
        w = parent_actual.width() - right_gap - l;
    if (s.v == layout_view_spec::v_anchor::bottom)
        t = parent_actual.height() - bottom_gap - h;
    else if (s.v == layout_view_spec::v_anchor::both)
        h = parent_actual.height() - bottom_gap - t;
    return QRectF(l, t, w, h);
}

layout layout::load(view* panel, const QString& name, sub_host* owner, const QList<layout_binding>& bindings)
{
    if (!panel)
        throw error(QStringLiteral("layout %1: no panel to load into").arg(name));
    auto d = std::make_shared<state>();
    d->file = layout_file::load(name);
    d->panel = panel;
    d->screen = screen_size(panel);
    // The value() lookup copes with the index 0 that an empty list gives: the variant is then an
    // invalid size.
    d->variant = d->file->variants.value(choose_variant(d->file->variants, d->screen));
    d->page = QSizeF(trunc_points(panel->width()), trunc_points(panel->height()));  // W x H

    const auto& specs = d->file->views;
    d->entries.reserve(size_t(specs.size()));
    // A parent has to come before its children in the file's list: its index leads into entries,
    // which holds only the views made so far.
    for (const layout_view_spec& spec : specs) {
        const QString where = QStringLiteral("layout %1, view %2").arg(name, spec.name);
        view* v = create_builtin(spec.kind);
        if (!v) {
            // The factory gets the owner as well, since its view may need it; returning no view
            // counts as an error.
            const auto f = reg().kinds.value(spec.kind);
            if (!f)
                throw error(QStringLiteral("%1: unknown kind \"%2\"").arg(where, spec.kind));
            v = f(spec, owner);
            if (!v)
                throw error(QStringLiteral("%1: kind \"%2\" made no view").arg(where, spec.kind));
        }
        v->set_name(spec.name);
        if (!spec.event.isEmpty())
            v->set_event(owner, spec.event);
        // Done before the frame is set and the text size is read, so both see the view with its
        // properties applied.
        apply_props(v, spec, where);

        view* parent = spec.parent_index < 0 ? panel : d->entries[size_t(spec.parent_index)].v.data();
        const QSizeF parent_designed = spec.parent_index < 0 ? QSizeF(d->variant)
                                                             : d->entries[size_t(spec.parent_index)].designed.size();
        const QRectF designed = d->file->frame_of(spec, d->variant);
        // Loading places views at factor 1; scaling happens only when scale_all() is called, for
        // example from a script. The parent already has its real size here, so the anchors are
        // measured against that.
        const QRectF r = anchored(designed, parent_designed, QSizeF(parent->width(), parent->height()), spec, 1.0);
        parent->add_view(v, r.x(), r.y(), r.width(), r.height());
        // If two views share a name, the later one is found by it; both stay in entries.
        d->by_name.insert(spec.name.toLower(), int(d->entries.size()));
        // Only these kinds have a designed text size recorded; for the others 0 keeps scale_all()
        // away from their text.
        const bool scales_text = qobject_cast<label*>(v) || qobject_cast<button*>(v) ||
                                 qobject_cast<depth_button*>(v) || qobject_cast<text_field*>(v) ||
                                 qobject_cast<text_view*>(v);
        d->entries.push_back({v, &spec, designed, parent_designed, scales_text ? v->text_size() : 0.0});
    }

    layout result(d);
    // Bindings are filled before the scripts run, so a script that reaches the owner's bound views
    // finds them set.
    for (const layout_binding& b : bindings) {
        view* v = result.find(b.name);
        if (!v)
            log(0, QStringLiteral("layout %1 has no view %2").arg(name, b.name));
        if (!b.assign(v))
            throw error(QStringLiteral("layout %1: view %2 is a %3, not the kind it is bound to")
                            .arg(name, b.name, v->kind()));
    }

    layout_script ctx(result, trunc_points(panel->width()), trunc_points(panel->height()));
    // The general script, under the empty key, runs before the variant's own, which can therefore
    // adjust what it did. The lookup gives a copy, so a script may register or remove scripts
    // meanwhile.
    const auto scripts = reg().scripts.value(name.toLower());
    if (auto g = scripts.constFind(QString()); g != scripts.constEnd())
        (*g)(ctx);
    if (auto s = scripts.constFind(layout_file::variant_text(d->variant)); s != scripts.constEnd())
        (*s)(ctx);
    return result;
}

// ---- the loaded layout ----

QString layout::name() const { return d_ ? d_->file->name : QString(); }
QSize layout::variant() const { return d_ ? d_->variant : QSize(); }
view* layout::panel() const { return d_ ? d_->panel.data() : nullptr; }

view* layout::find(const QString& name) const
{
    if (!d_)
        return nullptr;
    // An unknown name and a view destroyed since loading both give nullptr.
    const int i = d_->by_name.value(name.toLower(), -1);
    return i < 0 ? nullptr : d_->entries[size_t(i)].v.data();
}

QList<view*> layout::views() const
{
    // In file order, parents before their children, without the views that are gone.
    QList<view*> out;
    if (d_)
        for (const auto& e : d_->entries)
            if (e.v)
                out << e.v.data();
    return out;
}

double layout::scale_rate() const { return d_ ? d_->rate : 0.3; }

void layout::set_scale_rate(double r)
{
    if (d_)
        d_->rate = r;
}

double layout::scale_factor() const
{
    if (!d_)
        return 1.0;
    // Uses the page size noted at loading: a panel resized later changes what views are anchored
    // to, but not the factor.
    return scale_factor(d_->rate, d_->page, QSizeF(d_->screen), d_->variant);
}

// Scales frames and text from their designed values, not their present ones, so repeated calls do
// not add up and a new rate takes full effect. Parents come first in entries, so each child is
// anchored to a parent that already has its new size; the panel itself is not resized.
void layout::scale_all()
{
    if (!d_)
        return;
    const double f = scale_factor();
    for (auto& e : d_->entries) {
        if (!e.v)
            continue;
        view* parent = e.spec->parent_index < 0 ? d_->panel.data() : d_->entries[size_t(e.spec->parent_index)].v.data();
        if (!parent)
            continue;
        const QRectF r = anchored(e.designed, e.parent_designed, QSizeF(parent->width(), parent->height()), *e.spec, f);
        e.v->set_frame(r.x(), r.y(), r.width(), r.height());
        // A view designed with text of 16 gets 20 at a factor of 1.25.
        if (e.text_size > 0)
            e.v->set_text_size(e.text_size * f);
    }
}

// ---- scripts ----

view* script_view::get() const
{
    // The name is checked at use, not at lookup, and the message tells which layout lacks the
    // view. A view destroyed in the meantime ends here too if the pointer has been cleared.
    if (!v_)
        throw error(QStringLiteral("layout %1: no view %2").arg(layout_, name_));
    return v_;
}

// Does not throw for an unknown name: the result remembers the name, and get() reports it.
script_view layout_script::operator[](const QString& name) const { return script_view(l_.find(name), name, l_.name()); }

}  // namespace qv::rt
