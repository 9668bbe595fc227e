// panelhelper: finding views by tag, removing views, the overlay tag texts and view geometry.
#include <QPointer>
#include <cmath>

#include "containers/orderedmap.h"
#include "misc/misc.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/values.h"
#include "platform_ui/label.h"
#include "platform_ui/switch_view.h"
#include "platform_ui/view.h"
#include "ui/panelhelper.h"

namespace qv {

namespace {
constexpr int log_id = 4001;

// A null parent gives an empty list, so the lookups built on this find nothing instead of
// crashing.
QList<rt::view*> below(const rt::view* parent) { return parent ? parent->views_below() : QList<rt::view*>(); }
}  // namespace

// ---- lookups ----

std::optional<QString> panelhelper::tag_lookup_text(const QVariant& tag)
{
    // A missing tag reads as the text "null", so a search for "null" finds untagged views, and the
    // tag maps below hold such a view under that key.
    if (rt::is_null(tag))
        return QStringLiteral("null");
    if (tag.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        const QObject* o = tag.value<QObject*>();
        // An object tag is looked up by its full class name, namespaces included; short_class_name
        // gives the form without them.
        return o ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("null");
    }
    if (rt::is_number(tag) || tag.canConvert<QString>())
        return rt::to_text(tag);
    // No text at all differs from an empty text: a view with such a tag matches no search, not
    // even one for "".
    return std::nullopt;
}

rt::view* panelhelper::get_view_by_tag(const QString& tag, const rt::view* parent)
{
    // The loop does not stop at a match, so the last view wins when several carry the same tag.
    // gettagmap gives the same view, because a later insert replaces an earlier one.
    rt::view* found = nullptr;
    try {
        for (rt::view* v : below(parent))
            if (tag_lookup_text(v->tag()) == tag)
                found = v;
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("get_view_by_tag: ") + QString::fromUtf8(e.what()));
    }
    return found;
}

QObject* panelhelper::tag_object(const QVariant& tag)
{
    // The type flag is checked first, so a text or number tag gives null. A tag that holds a null
    // object pointer gives null as well, and callers need only one test.
    if (!tag.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return tag.value<QObject*>();
}

QString panelhelper::short_class_name(const QObject* o)
{
    const QString full = QString::fromLatin1(o->metaObject()->className());
    // Without a colon lastIndexOf gives -1, and mid(0) returns the whole name; "a::b" gives "b".
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

rt::switch_view* panelhelper::get_xpswitch_by_tag(const QString& tag, const rt::view* parent)
{
    rt::switch_view* found = nullptr;
    try {
        for (rt::view* v : below(parent)) {
            // The switch is not the view in the list but the object stored in that view's tag, and
            // the text compared is the switch's own switch_tag. As in get_view_by_tag, the last
            // match wins.
            auto* sw = qobject_cast<rt::switch_view*>(tag_object(v->tag()));
            if (sw && tag_lookup_text(sw->switch_tag()) == tag)
                found = sw;
        }
    } catch (const std::exception& e) {
        rt::log(log_id, QStringLiteral("get_xpswitch_by_tag: ") + QString::fromUtf8(e.what()));
    }
    return found;
}

QHash<QString, rt::view*> panelhelper::gettagmap(const rt::view* parent)
{
    QHash<QString, rt::view*> out;
    for (rt::view* v : below(parent)) {
        const QString t = tag_lookup_text(v->tag()).value_or(QString());
        // Empty texts and tags without a text form are left out.
        if (!t.isEmpty())
            out.insert(t, v);
    }
    return out;
}

orderedmap panelhelper::gettagmap_xp(const rt::view* parent)
{
    orderedmap out = orderedmap::make();
    for (rt::view* v : below(parent)) {
        const QString t = tag_lookup_text(v->tag()).value_or(QString());
        // The map stores guarded pointers: an entry reads as null once its view is deleted, while
        // the raw pointers of gettagmap would dangle.
        if (!t.isEmpty())
            out.put(t, QVariant::fromValue(QPointer<rt::view>(v)));
    }
    return out;
}

QVariantList panelhelper::getviewtagsfromlist(const QList<rt::view*>& views)
{
    QVariantList out;
    // A null view adds an invalid QVariant instead of being skipped, so index i of the result
    // belongs to index i of the input.
    for (const rt::view* v : views)
        out << (v ? v->tag() : QVariant());
    return out;
}

QList<rt::label*> panelhelper::getlabelsfrompanel(const rt::view* parent, const QString& text)
{
    QList<rt::label*> out;
    for (rt::view* v : below(parent)) {
        auto* l = qobject_cast<rt::label*>(v);
        if (!l)
            continue;
        const QString t = tag_lookup_text(l->tag()).value_or(QString());
        // A tag containing "NormalizeExclude" keeps its label out even when the wanted text
        // matches. An empty search text is contained in any tag and so selects all the other
        // labels. Case matters in both tests.
        if (!t.contains(QLatin1String("NormalizeExclude")) && t.contains(text))
            out << l;
    }
    return out;
}

// ---- removal ----

void panelhelper::removelabelsfrompanel(rt::view* parent)
{
    // The loop runs over a list fetched once before the first removal, not over the parent's live
    // children.
    for (rt::view* v : below(parent))
        if (qobject_cast<rt::label*>(v))
            v->remove_view();
}

// The null result lets a caller clear its variable in the same statement, v =
// removepanelcompatible(v). A null view or another rt::error is only logged, and null comes back
// then too.
rt::view* panelhelper::removepanelcompatible(rt::view* v)
{
    try {
        if (!v)
            throw rt::error(QStringLiteral("no view to remove"));
        v->remove_view();
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("removepanelcompatible: ") + e.message());
    }
    return nullptr;
}

// ---- overlay tag texts ----

QString panelhelper::geteventvalue(const QString& text) { return rt::split_regex(text, QStringLiteral(":")).value(1); }

// The texts are split at colons and counted from 0: "a:b:c" gives "c" here and "b" in
// geteventvalue. A missing part gives an empty text.
QString panelhelper::gettag(const QString& text) { return rt::split_regex(text, QStringLiteral(":")).value(2); }

int panelhelper::getoverlap(const QString& text)
{
    if (!text.contains(QLatin1Char('+')))
        return 0;
    // The number stands between the first plus sign and the next colon or plus: "a:b+12:c" gives
    // "12:c", then "12", then 12. A fraction is cut off, and infinity or NaN counts as 0.
    const QString after = rt::split_regex(text, QStringLiteral("\\+")).value(1);
    const QString piece = rt::split_regex(after, QStringLiteral(":")).value(0);
    try {
        const double n = rt::read_double(piece);
        return std::isfinite(n) ? int(n) : 0;
    } catch (const rt::error&) {
        return 0;  // an empty piece or one that is no number
    }
}

// ---- geometry ----

void panelhelper::centerviewhorizontallyinparent(rt::view* v)
{
    const rt::view* p = v->parent_view();
    if (!p)
        throw rt::error(QStringLiteral("centerviewhorizontallyinparent: the view has no parent"));
    // The current widths are used, so size the view and its parent before centring: a view 100
    // wide in a parent 300 wide gets left 100. A later resize does not centre it again.
    v->set_left((p->width() - v->width()) / 2);
}

void panelhelper::centerviewverticallyinparent(rt::view* v)
{
    const rt::view* p = v->parent_view();
    if (!p)
        throw rt::error(QStringLiteral("centerviewverticallyinparent: the view has no parent"));
    v->set_top((p->height() - v->height()) / 2);
}

void panelhelper::centerviewinparent(rt::view* v)
{
    centerviewhorizontallyinparent(v);
    centerviewverticallyinparent(v);
}

void panelhelper::centerwithotherview(rt::view* v, const rt::view* other)
{
    // The coordinates are used without conversion, so both views must have the same parent. With
    // other at top 40 and height 60, a view of height 20 gets top 60.
    v->set_top(other->top() + (other->height() - v->height()) / 2);
    v->set_left(other->left() + (other->width() - v->width()) / 2);
}

int panelhelper::getbottom(const rt::view* v) { return int(std::trunc(v->top() + v->height())); }

int panelhelper::getmaxcontentbottom(const rt::view* parent)
{
    // Starting from 0 means that an empty or null parent, or content that ends above the top edge,
    // gives 0. Fractions are cut, so a bottom of 30.6 gives 30.
    int most = 0;
    for (const rt::view* v : below(parent)) {
        try {
            const double b = v->top() + v->height();
            if (b > most)
                most = int(std::trunc(b));
        } catch (const std::exception& e) {
            rt::log(log_id, QStringLiteral("getmaxcontentbottom: ") + QString::fromUtf8(e.what()));
        }
    }
    return most;
}

int panelhelper::getmaxcontentright(const rt::view* parent)
{
    int most = 0;
    for (const rt::view* v : below(parent)) {
        const double r = v->left() + v->width();
        if (r > most)
            most = int(std::trunc(r));
    }
    return most;
}

int panelhelper::getmincontentleft(const rt::view* parent)
{
    // The search starts from the parent's own width, which is also the result when there are no
    // children or all begin beyond the right edge. Unlike getmaxcontentright, this needs a parent
    // that is not null.
    int least = int(std::trunc(parent->width()));
    for (const rt::view* v : below(parent))
        if (v->left() < least)
            least = int(std::trunc(v->left()));
    return least;
}

int panelhelper::getmincontenttop(const rt::view* parent)
{
    // As with the left edge, the parent's height is the starting value and the result for an empty
    // parent, and the parent must not be null.
    int least = int(std::trunc(parent->height()));
    for (const rt::view* v : below(parent))
        if (v->top() < least)
            least = int(std::trunc(v->top()));
    return least;
}

void panelhelper::setwidthandheight(rt::view* v, const QVariant& width, const QVariant& height)
{
    // Both values are read before either is applied, so if one cannot be read and throws, the view
    // keeps its old size in both directions.
    const double w = rt::read_double(width), h = rt::read_double(height);
    v->set_width(w);
    v->set_height(h);
}

void panelhelper::setwidthandheightlist(const QList<rt::view*>& views, int width, int height)
{
    for (rt::view* v : views) {
        v->set_width(width);
        v->set_height(height);
    }
}

void panelhelper::setwidthandheightandallchildren(rt::view* v, int width, int height)
{
    // The old size must be taken before v is resized, as the children's shares are measured
    // against it. It is also the divisor below, so v has to be at least 1 wide and 1 high
    // beforehand.
    const int oldw = int(std::trunc(v->width())), oldh = int(std::trunc(v->height()));
    const QList<rt::view*> inner = v->views_below();
    v->set_width(width);
    v->set_height(height);
    for (rt::view* c : inner) {
        // Each child keeps its share of the old size: with v going from 200 to 400 wide, a child
        // 50 wide has a share of 0.25 and becomes 100 wide. Left and top are not set here, so only
        // sizes scale, not the gaps between children.
        const float wr = float(c->width() / double(oldw));
        const float hr = float(c->height() / double(oldh));
        c->set_width(width * double(wr));
        c->set_height(height * double(hr));
    }
}

int panelhelper::calc_ad_height(int width, int height) { return misc::calc_ad_height(width, height); }

}  // namespace qv
