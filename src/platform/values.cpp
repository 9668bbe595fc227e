/*
 * Gives dynamically typed QVariant values one set of rules for comparing, hashing, converting to
 * text and reading as numbers or flags. Equality and hashing belong together, since vkey wraps a
 * value as a hash key: a change to values_equal usually needs a matching one in qHash. The list
 * type keeps its items in shared storage that must exist before most operations, and the text and
 * list helpers call each other for nested values. The rest splits and repairs UTF-16 text and
 * streams lists.
 */
#include "platform/values.h"

#include <QDataStream>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace qv::rt {

// Bool is left out on purpose of the rules below: true and 1 are not equal.
bool is_number(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

static bool is_integral(const QVariant& v)
{
    const int t = v.typeId();
    return is_number(v) && t != QMetaType::Double && t != QMetaType::Float;
}

namespace {
// Two types count as lists, the runtime's own and Qt's, and they can equal each other.
bool is_list(const QVariant& v) { return v.typeId() == qMetaTypeId<list>() || v.typeId() == QMetaType::QVariantList; }

bool is_hashmap(const QVariant& v) { return v.typeId() == QMetaType::fromType<hashmap>().id(); }

// An rt::list or a QVariantList as a list (a QVariantList is always initialised).
list as_list(const QVariant& v) { return v.typeId() == qMetaTypeId<list>() ? v.value<list>() : list::make(v.toList()); }

bool lists_equal(const list& la, const list& lb)
{
    // Lists sharing storage are equal without a walk through the items.
    if (la.same_as(lb))
        return true;
    // An uninitialised list differs from an empty one, although neither has items.
    if (la.is_initialized() != lb.is_initialized() || la.size() != lb.size())
        return false;
    for (int i = 0; i < la.size(); ++i)
        if (!values_equal(la.get(i), lb.get(i)))
            return false;
    return true;
}

bool hashmaps_equal(const hashmap& ma, const hashmap& mb)
{
    // With equal sizes, finding each key of one map in the other is enough; no second pass the
    // other way is needed.
    if (ma.size() != mb.size())
        return false;
    for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
        const auto other = mb.constFind(it.key());
        if (other == mb.cend() || !values_equal(it.value(), other.value()))
            return false;
    }
    return true;
}
}  // namespace

bool values_equal(const QVariant& a, const QVariant& b)
{
    // Nulls are settled first: null equals null and nothing else, whatever type the variant
    // carries.
    const bool an = is_null(a), bn = is_null(b);
    if (an || bn)
        return an && bn;
    // A number never equals a text, so 1 and "1" differ.
    if (is_number(a) || is_number(b)) {
        if (!is_number(a) || !is_number(b))
            return false;
        // Whole numbers are compared as 64-bit integers because a double holds only 53 bits:
        // 9007199254740993 and 9007199254740992 would look equal as doubles. Mixed kinds go
        // through double, so 1 equals 1.0.
        if (is_integral(a) && is_integral(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    }
    const int ta = a.typeId(), tb = b.typeId();
    if (ta == QMetaType::QString || tb == QMetaType::QString)
        return ta == tb && a.toString() == b.toString();
    if (ta == QMetaType::Bool || tb == QMetaType::Bool)
        return ta == tb && a.toBool() == b.toBool();
    if (is_list(a) || is_list(b))
        return is_list(a) && is_list(b) && lists_equal(as_list(a), as_list(b));
    if (is_hashmap(a) || is_hashmap(b))
        return is_hashmap(a) && is_hashmap(b) && hashmaps_equal(a.value<hashmap>(), b.value<hashmap>());
    if (ta != tb)
        return false;
    // Reached only by two values of the same type, which QVariant then compares itself.
    return a == b;
}

QString number_text(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Whole values print without a fraction, so 3.0 gives "3". The limit keeps the cast well
    // inside qint64; from 1e15 on, to_chars picks the form, as in "1e+15".
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    char buf[64];
    // Writes the shortest text that reads back as the same double, whatever the locale. It adds no
    // terminating zero, hence the length from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Not routed through the double version for fractions: 0.1f gives "0.1" here, but widened to
// double it would give "0.10000000149011612".
QString number_text(float f)
{
    if (std::isnan(f) || std::isinf(f))
        return number_text(double(f));
    if (f == std::trunc(f) && std::fabs(f) < 1e15f)
        return QString::number(qint64(f));
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString to_text(const QVariant& v)
{
    if (is_null(v))
        return QStringLiteral("null");
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::Double:
            return number_text(v.toDouble());
        case QMetaType::Float:
            return number_text(v.toFloat());
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            break;
    }
    // The unsigned 64-bit type has its own path, as values above the signed maximum would come out
    // negative.
    if (is_integral(v))
        return v.typeId() == QMetaType::ULongLong ? QString::number(v.toULongLong()) : QString::number(v.toLongLong());
    if (v.typeId() == qMetaTypeId<list>())
        return v.value<list>().to_text();
    if (v.typeId() == QMetaType::QVariantList) {
        QStringList parts;
        for (const auto& item : v.toList())
            parts << to_text(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    // QVariantMap is ordered by key, so the text is the same for equal content, as in {a=1, b=2}.
    if (v.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        const auto m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            parts << it.key() + QLatin1Char('=') + to_text(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    return v.toString();
}

// The decimal number at the start of a text; `ok` false when there is none.
static double leading_number(const QString& s, bool* found)
{
    // Leading spaces are skipped and text after the number is ignored: "  12abc" gives 12 and
    // "1.2.3" gives 1.2.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)"));
    const auto m = re.match(s);
    *found = m.hasMatch();
    return *found ? m.captured(1).toDouble() : 0.0;
}

// Reads numbers directly and texts by their leading number. Null, flags and other types throw
// instead of becoming 0.
double read_double(const QVariant& v)
{
    if (is_number(v))
        return v.toDouble();
    if (is_null(v) || v.typeId() != QMetaType::QString)
        throw number_format_error(QStringLiteral("Not a number: ") + to_text(v));
    const QString s = v.toString();
    bool found = false;
    const double d = leading_number(s, &found);
    // A result of 0 can also mean that nothing was found, so the text itself is checked: "0.0"
    // reads as 0, "abc" throws.
    if (d == 0.0) {
        const QString t = s.trimmed();
        if (!(t.startsWith(QLatin1Char('0')) || t.startsWith(QLatin1Char('.'))) || !found)
            throw number_format_error(QStringLiteral("Not a number: \"%1\"").arg(s));
    }
    return d;
}

float read_float(const QVariant& v) { return float(read_double(v)); }

// The whole part of a number when T holds it; an out-of-range or non-finite number does not
// read as a T (a cast would wrap or be undefined).
template <class T>
static T read_whole(const QVariant& v)
{
    constexpr qint64 lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    if (is_integral(v)) {
        // An unsigned 64-bit value is compared unsigned; converted to signed first, a huge one
        // would turn negative and could pass the lower bound.
        const bool fits = v.typeId() == QMetaType::ULongLong ? v.toULongLong() <= quint64(hi)
                                                             : v.toLongLong() >= lo && v.toLongLong() <= hi;
        if (!fits)
            throw number_format_error(QStringLiteral("Number out of range: ") + to_text(v));
        return T(v.toLongLong());
    }
    // The fraction is cut towards zero before the range check, so 2147483647.9 still reads as the
    // int 2147483647. The test below is written as a negation so that NaN, for which every
    // comparison is false, throws as well.
    const double d = std::trunc(read_double(v));
    // -double(lo) is 2^31 or 2^63 exactly, the first whole number above the range.
    if (!(d >= double(lo) && d < -double(lo)))
        throw number_format_error(QStringLiteral("Number out of range: ") + to_text(v));
    return T(d);
}

int read_int(const QVariant& v) { return read_whole<int>(v); }

int read_int_or(const QVariant& v, int fallback)
{
    try {
        return read_int(v);
    } catch (const error&) {
        return fallback;
    }
}

qint64 read_long(const QVariant& v) { return read_whole<qint64>(v); }

bool is_numeric_text(const QString& s)
{
    // Anchored at both ends, so it is stricter than read_double: "12abc" is not numeric here,
    // though read_double takes 12 from it.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?\\s*$"));
    return re.match(s).hasMatch();
}

bool is_numeric(const QVariant& v)
{
    if (is_number(v))
        return true;
    return v.typeId() == QMetaType::QString && is_numeric_text(v.toString());
}

// Any nonzero number is true, but of the texts only "true", "false", "1" and "0" count, in any
// case and with spaces around them. Null and other texts such as "yes" give the fallback.
bool read_bool(const QVariant& v, bool fallback)
{
    if (is_null(v))
        return fallback;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (is_number(v))
        return v.toDouble() != 0.0;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true") || s == QLatin1String("1"))
        return true;
    if (s == QLatin1String("false") || s == QLatin1String("0"))
        return false;
    return fallback;
}

// ---- list ----

list list::make(QVariantList items)
{
    list l;
    l.d_ = std::make_shared<QVariantList>(std::move(items));
    return l;
}

// Puts new, empty storage in place, while clear() empties the existing storage.
void list::initialize() { d_ = std::make_shared<QVariantList>(); }

void list::require() const
{
    if (!d_)
        throw uninitialized_error(QStringLiteral("List was not initialized."));
}

// The limit is the first index refused. Access passes size(); insert_at passes size() + 1, so that
// in a list of 3 items index 3 appends.
void list::check_index(int index, int limit) const
{
    require();
    if (index < 0 || index >= limit)
        throw out_of_range_error(QStringLiteral("Index %1 out of range (size %2).").arg(index).arg(size()));
}

void list::add(const QVariant& v)
{
    require();
    d_->append(v);
}

void list::add_all(const list& other)
{
    require();
    const QVariantList items = other.items();  // safe when other is this list
    d_->append(items);
}

void list::insert_at(int index, const QVariant& v)
{
    check_index(index, size() + 1);
    d_->insert(index, v);
}

// The reference points into the list's storage, so it should not be held across a change to the
// list.
const QVariant& list::get(int index) const
{
    check_index(index, size());
    return d_->at(index);
}

void list::set(int index, const QVariant& v)
{
    check_index(index, size());
    (*d_)[index] = v;
}

void list::remove_at(int index)
{
    check_index(index, size());
    d_->removeAt(index);
}

void list::clear()
{
    require();
    d_->clear();
}

// An uninitialised list gives -1 here instead of throwing. The match follows values_equal, so
// looking for 1 also finds 1.0.
int list::index_of(const QVariant& v) const
{
    if (!d_)
        return -1;
    for (int i = 0; i < d_->size(); ++i)
        if (values_equal(d_->at(i), v))
            return i;
    return -1;
}

// The copy has its own storage, so adding or removing items in one does not show in the other. An
// uninitialised list stays uninitialised.
list list::copy() const { return d_ ? make(*d_) : list(); }

QVariantList& list::raw()
{
    require();
    return *d_;
}

QString list::to_text() const
{
    if (!d_)
        return QStringLiteral("(uninitialized list)");
    QStringList parts;
    for (const auto& item : *d_)
        parts << rt::to_text(item);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

size_t qHash(const vkey& k, size_t seed)
{
    const QVariant& v = k.v;
    if (is_null(v))
        return ::qHash(0x9e37, seed);
    if (is_number(v)) {
        const double d = v.toDouble();
        // Whole doubles hash as integers because 2 and 2.0 are equal and must land on the same
        // key. The 9e18 bound keeps the cast within qint64, whose maximum is about 9.22e18.
        if (is_integral(v) || (d == std::trunc(d) && std::fabs(d) < 9e18))
            return ::qHash(is_integral(v) ? v.toLongLong() : qint64(d), seed);
        return ::qHash(d, seed);
    }
    if (v.typeId() == QMetaType::QString)
        return ::qHash(v.toString(), seed) ^ 0x51;
    if (v.typeId() == QMetaType::Bool)
        return ::qHash(int(v.toBool()) + 7, seed);
    // Equal lists may be of either list type, so both hash alike.
    if (is_list(v))
        return ::qHash(as_list(v).size() + 0x4c00, seed);
    // Remaining types hash by type alone. Different values of one such type collide and are told
    // apart by equality, which is correct but slow with many keys.
    return ::qHash(v.typeId(), seed);
}

QDataStream& operator<<(QDataStream& out, const vkey& k) { return out << k.v; }

QDataStream& operator>>(QDataStream& in, vkey& k) { return in >> k.v; }

// QVariant streams such types by name, so this must run before a stored list or map is read back.
void register_value_types()
{
    qRegisterMetaType<list>();
    qRegisterMetaType<hashmap>();
}

// Only empty parts at the end go: "a,,b,," split at commas gives "a", "", "b".
static QStringList drop_trailing_empty(QStringList parts)
{
    while (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

QStringList split_literal(const QString& text, const QString& separator)
{
    // Without a separator to find, the text comes back whole, so an empty text gives one empty
    // part. A text of separators alone gives an empty list.
    if (separator.isEmpty() || !text.contains(separator))
        return {text};
    return drop_trailing_empty(text.split(separator, Qt::KeepEmptyParts));
}

QStringList split_regex(const QString& text, const QString& pattern)
{
    const QRegularExpression re(pattern);
    // An invalid pattern, or one that does not match, also returns the whole text and raises no
    // error.
    if (pattern.isEmpty() || !re.isValid() || !re.match(text).hasMatch())
        return {text};
    return drop_trailing_empty(text.split(re, Qt::KeepEmptyParts));
}

// Gives the longest length up to `most` that does not cut a surrogate pair. For "a" followed by an
// emoji of two units, a limit of 2 falls inside the pair, so the result is 1. A negative limit
// gives 0.
qsizetype whole_units(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return text.size();
    if (most > 0 && text.at(most - 1).isHighSurrogate() && text.at(most).isLowSurrogate())
        return most - 1;
    return std::max<qsizetype>(most, 0);
}

QString repair_text(const QString& text)
{
    if (QStringView(text).isValidUtf16())
        return text;
    QString out = text;
    // A proper pair is stepped over as one; a surrogate on its own is replaced by U+FFFD. One unit
    // replaces one unit, so the length and other positions stay the same.
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

}  // namespace qv::rt

QDataStream& operator<<(QDataStream& out, const qv::rt::list& l)
{
    // The flag goes first so that an uninitialised list does not come back as an empty one. The
    // reader below depends on this order.
    out << l.is_initialized();
    if (l.is_initialized())
        out << l.items();
    return out;
}

QDataStream& operator>>(QDataStream& in, qv::rt::list& l)
{
    // When the flag cannot be read it stays false, and the result is an uninitialised list.
    bool init = false;
    in >> init;
    if (init) {
        QVariantList items;
        in >> items;
        l = qv::rt::list::make(items);
    } else {
        l = qv::rt::list();
    }
    return in;
}
