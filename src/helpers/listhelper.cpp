/*
 * Builds, cuts, compares, converts and logs lists, including tables held as lists of rows. Table
 * methods read a row through row_of(), which accepts both list types, and store a new row through
 * item_of(). An rt::list shares its items with its copies, so methods that must leave the input
 * alone start from byreflistcopy() or a new list, while removebyvalue(), replaceinall() and
 * setxyinlistoflists() change the caller's list. An uninitialised list is distinct from an empty
 * one and is stored in a table as a null item.
 */
#include "helpers/listhelper.h"

#include <algorithm>

#include "helpers/text_parts.h"
#include "platform/errors.h"
#include "platform/log.h"
#include "platform/random.h"

namespace qv {

namespace {
constexpr int log_id = 3021;

// The fields of a comma-separated line: empty fields at the start and between commas
// stay, empty fields at the end go, and a line of commas only is one empty field.
QStringList csv_fields(const QString& line)
{
    // By the rule above, "a,,b,," gives "a", "" and "b", so lines with empty ends can give rows of
    // different lengths.
    QStringList fields = rt::split_literal(line, QStringLiteral(","));
    if (fields.isEmpty())
        fields << QString();
    return fields;
}

QString type_name(const QVariant& v)
{
    if (rt::is_null(v))
        return QStringLiteral("null");
    switch (v.typeId()) {
        case QMetaType::QString:
            return QStringLiteral("String");
        case QMetaType::Int:
            return QStringLiteral("Int");
        case QMetaType::LongLong:
            return QStringLiteral("Long");
        case QMetaType::Float:
            return QStringLiteral("Float");
        case QMetaType::Double:
            return QStringLiteral("Double");
        case QMetaType::Bool:
            return QStringLiteral("Boolean");
        case QMetaType::QVariantList:
            return QStringLiteral("List");
        case QMetaType::QVariantMap:
            return QStringLiteral("Map");
        default:
            break;
    }
    // The type id of rt::list is registered at run time, so it cannot be a case label in the
    // switch.
    if (v.typeId() == qMetaTypeId<rt::list>())
        return QStringLiteral("List");
    return QString::fromLatin1(v.typeName());
}
}  // namespace

listhelper::listhelper() : rt::code_module(QStringLiteral("listhelper")) {}

listhelper& listhelper::get()
{
    static listhelper instance;
    return instance;
}

// An rt::list row comes back sharing its items with the stored row, so changing the result changes
// the table. A QVariantList row is converted to a separate list, so changes to the result do not
// reach the table. Null gives an uninitialised list; any other value throws.
rt::list listhelper::row_of(const QVariant& item)
{
    if (item.typeId() == qMetaTypeId<rt::list>())
        return item.value<rt::list>();
    if (item.typeId() == QMetaType::QVariantList)
        return rt::list::make(item.toList());
    if (rt::is_null(item))
        return {};
    throw rt::error(QStringLiteral("Not a list: ") + rt::to_text(item));
}

// The reverse of row_of() for null: an uninitialised list is stored as a null item, which row_of()
// turns back into an uninitialised list.
QVariant listhelper::item_of(const rt::list& list)
{
    return list.is_initialized() ? QVariant::fromValue(list) : QVariant();
}

// ---- list operations ----

rt::list listhelper::byreflistcopy(const rt::list& list) const
{
    // An uninitialised list gives a new empty one, so callers can add to the result without
    // testing it.
    return list.is_initialized() ? list.copy() : rt::list::make();
}

rt::list listhelper::byreflistcopyfrommaplist(const rt::list& list) const { return byreflistcopy(list); }

rt::list listhelper::createlistwithduplicatedvalue(const QVariant& value, int count) const
{
    rt::list out = rt::list::make();
    for (int i = 0; i < count; ++i)
        out.add(value);
    return out;
}

rt::list listhelper::getsequentialnumberlist(int first, int last) const
{
    rt::list out = rt::list::make();
    // The 64-bit counter can step past the largest int, so the loop still ends when last is that
    // value. If first is above last the result is empty.
    for (qint64 i = first; i <= last; ++i)
        out.add(int(i));
    return out;
}

// Both ends are included: first 1 and last 3 give three items. The positions must exist in the
// list.
rt::list listhelper::getsubset(const rt::list& list, int first, int last) const
{
    rt::list out = rt::list::make();
    for (int i = first; i <= last; ++i)
        out.add(list.get(i));
    return out;
}

// The list must hold at least one item, since the index is its size less 1.
QVariant listhelper::getlastitem(const rt::list& list) const { return list.get(list.size() - 1); }

int listhelper::getmaxnum(const rt::list& list) const
{
    // Starting from 0 makes 0 the lowest possible result: an empty list gives 0, and so does a
    // list of -5 and -2.
    int best = 0;
    for (const QVariant& item : list.items())
        best = qMax(best, rt::read_int(item));
    return best;
}

int listhelper::getuniqueitemcount(const rt::list& list) const { return removeduplicates(list).size(); }

rt::list listhelper::removeduplicates(const rt::list& list) const
{
    rt::list out = rt::list::make();
    // Keeps the first of equal items and the order of first appearance: 2, 1, 2, 3 gives 2, 1, 3.
    for (const QVariant& item : list.items())
        if (!out.contains(item))
            out.add(item);
    return out;
}

// Removes only the first match and leaves the list as it was when there is none. The parameter
// shares its items with the caller's list, so the removal shows there too; pass a copy to keep the
// original.
rt::list listhelper::removebyvalue(rt::list list, const QVariant& value) const
{
    const int at = list.index_of(value);
    if (at >= 0)
        list.remove_at(at);
    return list;
}

rt::list listhelper::replaceinall(rt::list list, const QString& find, const QString& replacement) const
{
    // Each item is stored back as text, so numbers become strings even where nothing was replaced,
    // and this shows in the caller's list as well.
    for (int i = 0; i < list.size(); ++i)
        list.set(i, rt::to_text(list.get(i)).replace(find, replacement));
    return list;
}

rt::list listhelper::reverseorder(const rt::list& list) const
{
    // Empty input gives an uninitialised list, not a new empty one; mirrorlistoflistshoriz()
    // therefore stores an empty row as null.
    if (list.empty())
        return {};
    // Reversing this separate QVariantList keeps the order of the input.
    QVariantList items = list.items();
    std::reverse(items.begin(), items.end());
    return rt::list::make(items);
}

rt::list listhelper::listvaluestofloat(const rt::list& list) const
{
    rt::list out = rt::list::make();
    for (const QVariant& item : list.items())
        out.add(rt::read_float(item));
    return out;
}

rt::list listhelper::listsubtract(const rt::list& a, const rt::list& b) const
{
    rt::list out = byreflistcopy(a);
    if (b.empty())
        return {};
    for (const QVariant& item : b.items()) {
        // Each item of b takes away one match at most: 1, 1, 2 less a single 1 leaves 1, 2. Use
        // listsubtractincludeduplicates() to remove all matches.
        const int at = out.index_of(item);
        if (at > -1)
            out.remove_at(at);
    }
    return out;
}

rt::list listhelper::listsubtractincludeduplicates(const rt::list& a, const rt::list& b) const
{
    rt::list out = byreflistcopy(a);
    // Searches again after each removal, because positions shift: 1, 1, 2 less a single 1 leaves
    // 2. An empty b leaves a full copy of a.
    for (const QVariant& item : b.items())
        for (int at = out.index_of(item); at > -1; at = out.index_of(item))
            out.remove_at(at);
    return out;
}

// Draws without putting back: each picked item leaves the pool, so one position is never picked
// twice, though equal items at different positions can be. The pool is a copy, which spares the
// caller's list. n must not exceed the list's size, or the pool runs out.
rt::list listhelper::getnrandomitems(const rt::list& list, int n) const
{
    rt::list pool = byreflistcopy(list);
    rt::list out = rt::list::make();
    if (list.empty())
        return out;
    for (int i = 0; i < n; ++i) {
        // The bound must be read anew each round, as the pool has just lost an item.
        const int k = rt::rnd(0, pool.size());
        out.add(pool.get(k));
        pool.remove_at(k);
    }
    return out;
}

rt::list listhelper::removenumberitemscontaining(const rt::list& list, int first, int last) const
{
    rt::log(log_id, QStringLiteral("Remove Items Starting with %1 and %2").arg(first).arg(last));
    rt::list removal = rt::list::make();
    for (const QVariant& item : list.items()) {
        const QString s = rt::to_text(item);
        // The first two comma-separated fields are compared as whole text: for 3 to 5, "4,9" and
        // "9,4" match but "40,9" does not.
        for (qint64 j = first; j <= last; ++j) {
            const QString f0 = util::part(s, QStringLiteral(","), 0);
            const QString f1 = util::part(s, QStringLiteral(","), 1);
            const QString jt = QString::number(j);
            if (f0 == jt || f1 == jt)
                removal.add(s);
        }
    }
    return listsubtract(list, removal);
}

// By rows, a is the row length; otherwise b is the column length. For x 2, y 1, a 4, b 3 the index
// is 2 + 1 * 4 = 6 by rows and 1 + 2 * 3 = 7 by columns.
static int grid_index(int x, int y, int a, int b, bool by_rows)
{
    // Calculated in 64 bits because an int product could overflow, which is undefined for signed
    // numbers.
    const qint64 i = by_rows ? qint64(x) + qint64(y) * a : qint64(y) + qint64(x) * b;
    return static_cast<int>(static_cast<quint32>(i));  // 32-bit arithmetic
}

QVariant listhelper::listtoxy(const rt::list& list, int x, int y, int a, int b, bool by_rows) const
{
    return list.get(grid_index(x, y, a, b, by_rows));
}

bool listhelper::listtoxytest(const rt::list& list, int x, int y, int a, int b, bool by_rows) const
{
    // Negative coordinates need their own test because they can still give an index inside the
    // list: x -1, y 1, a 4 by rows gives 3.
    return grid_index(x, y, a, b, by_rows) < list.size() && x >= 0 && y >= 0;
}

// ---- lists of lists ----

int listhelper::getcolumncountfromlistoflists(const rt::list& rows) const { return row_of(rows.get(0)).size(); }

rt::list listhelper::getcolumnfromlistoflists(const rt::list& rows, int column) const
{
    rt::list out = rt::list::make();
    // Each row must reach the wanted column; the values come out in row order.
    for (const QVariant& row : rows.items())
        out.add(row_of(row).get(column));
    return out;
}

rt::list listhelper::dropcolumnfromlistoflists(const rt::list& rows, int column) const
{
    rt::list out = rt::list::make();
    for (const QVariant& row : rows.items()) {
        // Removing from a copy keeps the column in the caller's rows.
        rt::list r = byreflistcopy(row_of(row));
        r.remove_at(column);
        out.add(item_of(r));
    }
    return out;
}

rt::list listhelper::addcolumntolistoflists(const rt::list& rows, const rt::list& column) const
{
    rt::list out = rt::list::make();
    // Row i receives item i of the column, so the column needs at least as many items as there are
    // rows; extra ones are ignored.
    for (int i = 0; i < rows.size(); ++i) {
        rt::list r = byreflistcopy(row_of(rows.get(i)));
        r.add(column.get(i));
        out.add(item_of(r));
    }
    return out;
}

QVariant listhelper::getxyfromlistoflists(const rt::list& rows, int x, int y) const
{
    // y picks the row and x the place within it, the reverse of the usual row-then-column order of
    // indexing.
    return row_of(rows.get(y)).get(x);
}

rt::list listhelper::setxyinlistoflists(rt::list rows, const QVariant& value, int x, int y) const
{
    const QVariant& item = rows.get(y);
    if (item.typeId() == QMetaType::QVariantList) {  // a value-typed row is written back
        QVariantList r = item.toList();
        // Indexing a QVariantList does not throw on a bad position, so the range is tested here
        // before the write.
        if (x < 0 || x >= r.size())
            throw rt::out_of_range_error(QStringLiteral("Index %1 out of range (size %2).").arg(x).arg(r.size()));
        r[x] = value;
        // Without this the new value would stay in the local copy r.
        rows.set(y, r);
    } else {
        row_of(item).set(x, value);  // rt::list rows share their items
    }
    return rows;
}

rt::list listhelper::rotatelistoflists(const rt::list& rows) const
{
    // The first row sets how many rows come out, so the table needs at least one row and the
    // others must be no shorter. Columns become rows: 1, 2, 3 over 4, 5, 6 gives 1, 4 then 2, 5
    // then 3, 6.
    const int c = row_of(rows.get(0)).size();
    rt::list out = rt::list::make();
    for (int i = 0; i < c; ++i) {
        rt::list r = rt::list::make();
        for (const QVariant& row : rows.items())
            r.add(row_of(row).get(i));
        out.add(item_of(r));
    }
    return out;
}

rt::list listhelper::rotatelistoflists90degreesclockwise(const rt::list& rows) const
{
    const int c = row_of(rows.get(0)).size();
    const int n = rows.size();
    rt::list out = rt::list::make();
    for (int i = 0; i < c; ++i) {
        rt::list r = rt::list::make();
        // Reading the rows from the bottom up makes this a turn and not a plain swap of rows and
        // columns: 1, 2 over 3, 4 gives 3, 1 over 4, 2. The log calls the same turn 270 degrees
        // counterclockwise.
        for (int k = n - 1; k >= 0; --k)
            r.add(row_of(rows.get(k)).get(i));
        out.add(item_of(r));
    }
    rt::log(log_id, QStringLiteral("before rotation 270 ccw:"));
    rt::log(log_id, rows.to_text());
    rt::log(log_id, QStringLiteral("after"));
    rt::log(log_id, out.to_text());
    return out;
}

rt::list listhelper::mirrorlistoflistshoriz(const rt::list& rows) const
{
    rt::list out = rt::list::make();
    for (const QVariant& row : rows.items())
        out.add(item_of(reverseorder(row_of(row))));
    rt::log(log_id, QStringLiteral("before rotation horiz:"));
    rt::log(log_id, rows.to_text());
    rt::log(log_id, QStringLiteral("after"));
    rt::log(log_id, out.to_text());
    return out;
}

rt::list listhelper::mirrorlistoflistsvert(const rt::list&) const { return {}; }

rt::list listhelper::nn_onehotcreatedictionary(const rt::list& categories) const
{
    const int n = categories.size();
    rt::list out = rt::list::make();
    for (int i = 0; i < n; ++i) {
        rt::list r = rt::list::make();
        // Row i has its single 1 at position i, so for three categories the second row is 0, 1, 0.
        for (int j = 0; j < n; ++j)
            r.add(i == j ? 1 : 0);
        out.add(item_of(r));
    }
    return out;
}

rt::list listhelper::nn_onehotencodelistoflists(const rt::list& rows, const rt::list& categories,
                                                const rt::list& dictionary) const
{
    rt::list out = rt::list::make();
    for (const QVariant& row : rows.items()) {
        rt::list r = rt::list::make();
        for (const QVariant& item : row_of(row).items())
            r.add(dictionary.get(categories.index_of(item)));
        out.add(item_of(r));
    }
    return out;
}

// ---- text conversion and logging ----

QString listhelper::listtocsv(const rt::list& list) const { return listtocustomcsv(list, QStringLiteral(",")); }

QString listhelper::listtocustomcsv(const rt::list& list, const QString& separator) const
{
    QStringList parts;
    // Items are joined without quoting, so an item that contains the separator is split when the
    // text is read back: "a,b" and "c" return as three fields.
    for (const QVariant& item : list.items())
        parts << rt::to_text(item);
    return parts.join(separator);
}

rt::list listhelper::convertlistofliststocsvstrings(const rt::list& rows) const
{
    rt::list out = rt::list::make();
    for (const QVariant& row : rows.items())
        out.add(listtocsv(row_of(row)));
    return out;
}

rt::list listhelper::convertlistofcsvstringstolistoflists(const rt::list& lines) const
{
    rt::list out = rt::list::make();
    for (const QVariant& line : lines.items()) {
        rt::list r = rt::list::make();
        // Fields stay text; listvaluestofloat() can convert a row to numbers.
        for (const QString& field : csv_fields(rt::to_text(line)))
            r.add(field);
        out.add(item_of(r));
    }
    return out;
}

rt::list listhelper::convertlistofcsvstringstolistoflistsfloatvalues(const rt::list& lines) const
{
    return convertlistofcsvstringstolistoflists(lines);
}

rt::list listhelper::stringtostringlength(const rt::list& list) const
{
    if (list.empty())
        return {};
    rt::list out = rt::list::make();
    // Lengths count UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts as 2.
    for (const QVariant& item : list.items())
        out.add(int(rt::to_text(item).size()));
    return out;
}

static void log_items(const QString& kind, const QVariant& title, const rt::list& list, int from, int to,
                      const QString& content_label, QRgb colour)
{
    rt::log(log_id, QStringLiteral("-------- %1: %2 --------").arg(kind, rt::to_text(title)), colour);
    rt::log(log_id, QStringLiteral("-------- Total Items %1 --------").arg(list.size()), colour);
    // Runs from from up to but not including to, and prints real positions in the list. The texts
    // go in through a single arg() call, so a "%1" inside an item is not taken for a place marker.
    for (int i = from; i < to; ++i)
        rt::log(log_id,
                QStringLiteral("#%1. Type=%2, %3%4")
                    .arg(i)
                    .arg(type_name(list.get(i)), content_label, rt::to_text(list.get(i))),
                colour);
}

QString listhelper::log_full(const QVariant& title, const rt::list& list, QRgb colour) const
{
    log_items(QStringLiteral("Log_Full"), title, list, 0, list.size(), QString(), colour);
    return QString();
}

QString listhelper::log_head(const QVariant& title, const rt::list& list, int count, QRgb colour) const
{
    // The smaller of count and size keeps the loop inside a short list; a count of 0 or less
    // prints the two heading lines only.
    log_items(QStringLiteral("Log_Head"), title, list, 0, qMin(count, list.size()), QStringLiteral("Content="), colour);
    return QString();
}

QString listhelper::log_tail(const QVariant& title, const rt::list& list, int count, QRgb colour) const
{
    // For ten items, count 3 starts at 7 and count 20 starts at 0. A count of 0 or less starts at
    // the end, so no items are printed.
    const int from = count <= 0 ? list.size() : qMax(list.size() - count, 0);
    log_items(QStringLiteral("Log_Tail"), title, list, from, list.size(), QStringLiteral("Content="), colour);
    return QString();
}

}  // namespace qv
