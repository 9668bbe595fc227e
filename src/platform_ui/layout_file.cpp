/*
 * Finds, parses and caches layout files written in JSON. load() answers from a cache; on a miss
 * find_file() searches the folders, read() fetches the bytes and parse() turns them into variants
 * and a list of views in file order, with parents resolved to indexes. Content errors start as
 * plain errors, and read() rethrows them as layout_damaged with the path. The added folders and
 * the cache live in one static store, and changing the folders empties the cache.
 */
#include "platform_ui/layout_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

#include "platform/errors.h"
#include "platform/folders.h"

namespace qv::rt {

namespace {
struct store {
    // Added folders in search order; folders() puts the assets folder after them.
    QStringList extra;
    // Keyed by lower-case layout name. The files are shared, so clearing the cache leaves those
    // that callers still hold intact.
    QHash<QString, std::shared_ptr<const layout_file>> cache;
};
// Built on first use, so a static object in another source file can reach it before main() starts.
store& st()
{
    static store s;
    return s;
}

// Names a view in a message (made only when there is one to give).
struct view_place {
    const QString& layout;
    const QString& view;
    QString operator()() const { return QStringLiteral("layout %1, view %2").arg(layout, view); }
};

// Takes exactly four numbers; fractions are kept and no range is checked.
QRectF parse_rect(const QJsonValue& v, const view_place& where)
{
    const QJsonArray a = v.toArray();
    if (!v.isArray() || a.size() != 4)
        throw error(QStringLiteral("%1: a frame is [left, top, width, height]").arg(where()));
    for (const auto& x : a)
        if (!x.isDouble())
            throw error(QStringLiteral("%1: frame values must be numbers").arg(where()));
    return QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble());
}

QJsonObject parse_root(const QByteArray& json, const QString& name)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // A root that is an array is valid JSON but is refused too, since the parts are looked up by
    // key.
    if (doc.isNull() || !doc.isObject())
        throw error(QStringLiteral("layout %1: not a JSON object (%2)").arg(name, err.errorString()));
    return doc.object();
}

// "variants": a list of "WxH" texts; none: the one variant 320x568.
QList<QSize> parse_variants(const QJsonObject& root, const QString& name)
{
    const QJsonValue variants = root.value(QStringLiteral("variants"));
    // Only an absent key gets the default below; an explicit null is not undefined and is refused.
    if (!variants.isUndefined() && !variants.isArray())
        throw error(QStringLiteral("layout %1: \"variants\" is not a list").arg(name));
    QList<QSize> out;
    for (const auto& v : variants.toArray()) {
        const QSize s = layout_file::parse_variant(v.toString());
        // isEmpty() is true when either side is zero or less, so it catches text that does not
        // parse as well as "0x568".
        if (!v.isString() || s.isEmpty())
            throw error(QStringLiteral("layout %1: bad variant \"%2\"").arg(name, v.toString()));
        out << s;
    }
    if (out.isEmpty())
        out << QSize(320, 568);
    return out;
}

// One [l, t, w, h] for every variant (""), or one per variant text.
QList<std::pair<QString, QRectF>> parse_frames(const QJsonValue& frame, const view_place& where)
{
    QList<std::pair<QString, QRectF>> frames;
    // Stored under the empty text, which frame_of() falls back to for any variant.
    if (frame.isArray()) {
        frames.append({QString(), parse_rect(frame, where)});
        return frames;
    }
    if (!frame.isObject())
        throw error(QStringLiteral("%1: no frame").arg(where()));
    const QJsonObject fo = frame.toObject();
    // QJsonObject iterates in key order, not file order. A blank sorts before a digit, so of " 320
    // x 568" and "320x568" the second is the last and wins.
    for (auto it = fo.begin(); it != fo.end(); ++it) {
        const QSize vs = layout_file::parse_variant(it.key());
        if (vs.isEmpty())
            throw error(QStringLiteral("%1: bad variant \"%2\"").arg(where(), it.key()));
        const QString text = layout_file::variant_text(vs);
        const QRectF r = parse_rect(it.value(), where);
        // "320x568" and " 320 x 568" name one variant: the last one counts.
        auto same = std::find_if(frames.begin(), frames.end(), [&](const auto& f) { return f.first == text; });
        if (same != frames.end())
            same->second = r;
        else
            frames.append({text, r});
    }
    // An empty object passes with no frames; frame_of() then gives a null rectangle.
    return frames;
}

void parse_anchors(const QJsonObject& o, layout_file_entry& s, const view_place& where)
{
    // A missing or wrongly typed anchor reads as "left" and "top", which leave the entry's initial
    // values alone; unknown words are refused.
    const QJsonObject anchor = o.value(QStringLiteral("anchor")).toObject();
    const QString h = anchor.value(QStringLiteral("h")).toString(QStringLiteral("left")).toLower();
    const QString v = anchor.value(QStringLiteral("v")).toString(QStringLiteral("top")).toLower();
    if (h == QLatin1String("right"))
        s.h = layout_file_entry::h_anchor::right;
    else if (h == QLatin1String("both"))
        s.h = layout_file_entry::h_anchor::both;
    else if (h != QLatin1String("left"))
        throw error(QStringLiteral("%1: bad horizontal anchor \"%2\"").arg(where(), h));
    if (v == QLatin1String("bottom"))
        s.v = layout_file_entry::v_anchor::bottom;
    else if (v == QLatin1String("both"))
        s.v = layout_file_entry::v_anchor::both;
    else if (v != QLatin1String("top"))
        throw error(QStringLiteral("%1: bad vertical anchor \"%2\"").arg(where(), v));
}

// A view of the list; `index` holds the earlier views by lower-case name.
layout_file_entry parse_view(const QJsonValue& entry, const QString& name, const QHash<QString, int>& index)
{
    if (!entry.isObject())
        throw error(QStringLiteral("layout %1: a view that is not an object").arg(name));
    const QJsonObject o = entry.toObject();
    // Types are tested first because toString() would quietly replace a wrong one with its
    // default: a "kind" of 5 would become a panel.
    for (const char* key : {"name", "kind", "parent", "event"})
        if (const QJsonValue t = o.value(QLatin1String(key)); !t.isUndefined() && !t.isString())
            throw error(QStringLiteral("layout %1: a view's \"%2\" is not a text").arg(name, QLatin1String(key)));
    layout_file_entry s;
    s.name = o.value(QStringLiteral("name")).toString();
    s.kind = o.value(QStringLiteral("kind")).toString(QStringLiteral("panel")).toLower();
    s.parent = o.value(QStringLiteral("parent")).toString();
    s.event = o.value(QStringLiteral("event")).toString();
    // Holds references only, so name and s must outlive it.
    const view_place where{name, s.name};
    if (s.name.isEmpty())
        throw error(QStringLiteral("layout %1: a view without a name").arg(name));
    if (index.contains(s.name.toLower()))
        throw error(QStringLiteral("%1: the name is used twice").arg(where()));
    if (!s.parent.isEmpty()) {
        // The index holds only earlier views, so a view that names itself or a later one gets -1
        // and is refused. Parents thus precede their children in the list, and no cycle can form.
        s.parent_index = index.value(s.parent.toLower(), -1);
        if (s.parent_index < 0)
            throw error(QStringLiteral("%1: parent %2 must be declared before it").arg(where(), s.parent));
    }
    s.frames = parse_frames(o.value(QStringLiteral("frame")), where);
    parse_anchors(o, s, where);
    // The whole object is kept, so keys not read here stay available.
    s.props = o;
    return s;
}
}  // namespace

QString layout_file::variant_text(QSize s)
{
    return QString::number(s.width()) + QLatin1Char('x') + QString::number(s.height());
}

// Splits at the first lower-case x: " 320 x 568" gives 320 by 568. "320x568x2" leaves "568x2" on
// the right, which is not all digits, so the result is an invalid size.
QSize layout_file::parse_variant(const QString& text)
{
    // "W x H": digits on both sides of the x, blanks around them (read at every start: no pattern).
    const qsizetype x = text.indexOf(QLatin1Char('x'));
    if (x < 0)
        return {};
    // Gives -1 for text that is not all digits and 0 for digits too large for an int. Either way
    // the size is empty, which is what the parsing callers test.
    const auto number = [](QStringView part) {
        part = part.trimmed();
        if (part.isEmpty())
            return -1;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return -1;
        bool ok = false;
        const int n = part.toInt(&ok);
        return ok ? n : 0;
    };
    const int w = number(QStringView(text).left(x)), h = number(QStringView(text).mid(x + 1));
    if (w < 0 || h < 0)
        return {};
    return QSize(w, h);
}

// Compares the text exactly, so variant must be in the form variant_text() writes. The pointer
// leads into frames and holds only while that list is unchanged.
const QRectF* layout_file_entry::frame(const QString& variant) const
{
    for (const auto& f : frames)
        if (f.first == variant)
            return &f.second;
    return nullptr;
}

QRectF layout_file::frame_of(const layout_file_entry& entry, QSize variant) const
{
    // The variant's own frame comes first, then that of the first declared variant that has one,
    // then the common frame. With variants 320x568 and 768x1024 and a frame for 768x1024 only,
    // asking for 320x568 gives the 768x1024 frame.
    if (const QRectF* f = entry.frame(variant_text(variant)))
        return *f;
    for (const QSize& v : variants)
        if (const QRectF* f = entry.frame(variant_text(v)))
            return *f;
    const QRectF* every = entry.frame(QString());
    return every ? *every : QRectF();
}

layout_file layout_file::parse(const QByteArray& json, const QString& name)
{
    const QJsonObject root = parse_root(json, name);
    layout_file f;
    f.name = name;
    f.variants = parse_variants(root, name);
    const QJsonValue views = root.value(QStringLiteral("views"));
    if (!views.isArray())
        throw error(QStringLiteral("layout %1: no list of views").arg(name));
    QHash<QString, int> index;  // lower-case name -> its place in f.views
    for (const auto& entry : views.toArray()) {
        layout_file_entry view = parse_view(entry, name, index);
        // Inserted after parse_view(), so a view cannot find itself as parent, and before the
        // append, while size() is still the place it will get and its name has not been moved
        // away.
        index.insert(view.name.toLower(), int(f.views.size()));
        f.views.append(std::move(view));
    }
    return f;
}

// Tries the exact spelling, then any case, in one folder before going on to the next. A match in
// an earlier folder that differs in case therefore beats an exact one in a later folder. Empty
// when nothing matches.
static QString find_file(const QString& name)
{
    const QString wanted = name.toLower() + QStringLiteral(".json");
    for (const QString& dir : layout_file::folders()) {
        const QString exact = QDir(dir).filePath(name + QStringLiteral(".json"));
        if (QFile::exists(exact))
            return exact;
        const QStringList entries = QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files);
        for (const QString& e : entries)
            if (e.toLower() == wanted)
                return QDir(dir).filePath(e);
    }
    return {};
}

// Never empty: for a layout that is not found it gives the place in the assets folder where it
// would be, which load() uses in its error.
QString layout_file::path_of(const QString& name)
{
    const QString found = find_file(name);
    return found.isEmpty()
               ? QDir(folders::assets()).filePath(QStringLiteral("layouts/") + name + QStringLiteral(".json"))
               : found;
}

// Neither looks in the cache nor fills it; load() and keep() do the storing.
std::shared_ptr<const layout_file> layout_file::read(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw layout_damaged(QStringLiteral("layout %1: cannot read %2").arg(name, path), path);
    const QByteArray json = file.readAll();
    // A read that breaks off still returns the bytes it got, so the error state is asked before
    // they are parsed.
    if (file.error() != QFileDevice::NoError)
        throw layout_damaged(QStringLiteral("layout %1: cannot read %2: %3").arg(name, path, file.errorString()), path);
    std::shared_ptr<layout_file> parsed;
    try {
        parsed = std::make_shared<layout_file>(parse(json, name));
    } catch (const error& e) {
        throw layout_damaged(e.message(), path);
    }
    // parse() knows no path, and the file becomes const on return, so the path is set here.
    parsed->path = path;
    return parsed;
}

void layout_file::keep(std::shared_ptr<const layout_file> file)
{
    const QString key = file->name.toLower();
    // Replaces an entry of the same name, so load() returns this file until the cache is cleared.
    // The file must not be null.
    st().cache.insert(key, std::move(file));
}

std::shared_ptr<const layout_file> layout_file::load(const QString& name)
{
    const QString key = name.toLower();
    auto& s = st();
    // A hit does not look at the disk; a changed file is seen only after clear_cache().
    if (auto it = s.cache.constFind(key); it != s.cache.constEnd())
        return *it;
    const QString path = find_file(name);
    if (path.isEmpty())
        throw layout_damaged(QStringLiteral("layout %1: file not found").arg(name), path_of(name));
    auto parsed = read(path, name);
    // Reached only on success: a failed load leaves nothing behind, and the next call tries again.
    s.cache.insert(key, parsed);
    return parsed;
}

void layout_file::add_folder(const QString& dir)
{
    // A folder already listed keeps its place in the search order.
    if (!st().extra.contains(dir))
        st().extra << dir;
    // The new folder may hold a layout that was cached from the assets folder, and now takes
    // precedence over it.
    clear_cache();
}

void layout_file::remove_folder(const QString& dir)
{
    st().extra.removeAll(dir);
    // Layouts read from the removed folder would otherwise still be served.
    clear_cache();
}

QStringList layout_file::folders()
{
    QStringList out = st().extra;
    out << QDir(folders::assets()).filePath(QStringLiteral("layouts"));
    return out;
}

void layout_file::clear_cache() { st().cache.clear(); }

}  // namespace qv::rt
