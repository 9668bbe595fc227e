/*
 * Turns query results into lists of row maps and writes lists of maps back as table rows. A read
 * runs the query, with a LIMIT when one is asked for, and hands the result set to a converter that
 * lower-cases the column names, reads every row and closes it. The public writers are thin calls
 * into write_rows, which finds the table's real name and columns, checks each map against them and
 * runs one INSERT or UPDATE per map inside a single rt::whole call. Without a key column it only
 * inserts; with one, a lookup through executelistofmaps chooses for each map.
 */
#include "data/dbutils2.h"

#include <sqlite3.h>

#include <QSet>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/sql_whole.h"

namespace qv {

namespace {
constexpr int log_value_exists = 2201;
constexpr int log_insert = 2203;
constexpr int log_insert_error = 2204;
constexpr int log_insert_end = 2205;
constexpr int log_query = 2206;

constexpr QRgb log_green = 0xFF008000;
constexpr QRgb log_red = 0xFFFF0000;

using column_values = std::vector<std::pair<QString, QVariant>>;

// Both overloads flatten a map to (column, value) pairs, so the rest of the write path is the same
// for either map type. Here the column order is whatever order the map iterates in.
column_values entries(const rowmap& m)
{
    column_values out;
    for (auto it = m.constBegin(); it != m.constEnd(); ++it)
        out.emplace_back(rt::to_text(it.key().v), it.value());
    return out;
}

// Walking by index keeps the map's own order in the generated column list.
column_values entries(const orderedmap& m)
{
    column_values out;
    for (int i = 0; i < m.count(); ++i)
        out.emplace_back(rt::to_text(m.getkeyat(i)), m.getvalueat(i));
    return out;
}

QString map_text(const std::optional<rowmap>& m)
{
    if (!m)
        return QStringLiteral("null");
    QStringList parts;
    for (auto it = m->constBegin(); it != m->constEnd(); ++it)
        parts << rt::to_text(it.key().v) + QLatin1Char('=') + rt::to_text(it.value());
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// A refusal of the statement by the table, as SQLite's own are (SQLITE_ERROR): the tables refused it.
rt::sql_error refused(const QString& what) { return rt::sql_error(what, {}, SQLITE_ERROR); }

// The table's real name and its column names (upper case); throws when there is no such table.
std::pair<QString, QSet<QString>> table_columns(rt::sql& db, const QString& table)
{
    // The match ignores ASCII case but returns the stored spelling: asking for "Games" finds a
    // table created as "games", and the statements then use "games".
    const QVariant name = db.exec_query_single_result(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name=? COLLATE NOCASE"), {table});
    const QString real = rt::is_null(name) ? QString() : name.toString();
    // The real name goes between square brackets in the SQL text, where a ']' would end the
    // quoting early, so such a table counts as not found.
    if (real.isEmpty() || real.contains(QLatin1Char(']')))
        throw refused(QStringLiteral("no such table: ") + table);
    QSet<QString> cols;
    rt::resultset rs = db.exec_query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {real});
    while (rs.next())
        cols.insert(rs.value(0).toString().toUpper());
    return {real, cols};
}

// Column names become part of the SQL text and cannot be bound like values, so each must match a
// real column before a statement is built. An empty map is refused because it would leave the
// column list empty.
void check_columns(const column_values& values, const QSet<QString>& cols, const QString& table)
{
    if (values.empty())
        throw refused(QStringLiteral("a row without columns for table ") + table);
    for (const auto& [k, v] : values)
        if (!cols.contains(k.toUpper()))
            throw refused(QStringLiteral("table %1 has no column named %2").arg(table, k));
}

// Columns, marks and arguments grow in the same loop, so their positions agree: a=1, b=2 for table
// t gives INSERT INTO [t] ([a], [b]) VALUES (?, ?) with arguments 1, 2.
std::pair<QString, QVariantList> insert_statement(dbutils2& u, const QString& table, const column_values& values)
{
    QStringList cols, marks;
    QVariantList args;
    for (const auto& [k, v] : values) {
        cols << u.escapefield(k);
        marks << QStringLiteral("?");
        args << v;
    }
    return {QStringLiteral("INSERT INTO [") + table + QStringLiteral("] (") + cols.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
            args};
}

template <class Map>
bool write_rows(dbutils2& u, rt::sql& db, const QString& table, const QString* keycol, const QList<Map>& maps,
                bool rethrow = false)
{
    // Inside a caller's transaction the list is a savepoint of it: all of it or none, and the
    // caller's transaction goes on (or ends) as the caller decides.
    try {
        rt::whole(db, [&] {
            // Read once for the whole list. This runs even when the list is empty, so an unknown
            // table still fails.
            const auto [real, cols] = table_columns(db, table);
            if (keycol && !cols.contains(keycol->toUpper()))
                throw refused(QStringLiteral("table %1 has no column named %2").arg(table, *keycol));
            for (qsizetype i = 0; i < maps.size(); ++i) {
                const column_values values = entries(maps.at(i));
                check_columns(values, cols, table);
                std::pair<QString, QVariantList> st;
                bool updating = false;
                if (keycol) {
                    QVariant keyvalue;
                    for (const auto& [k, v] : values)
                        if (k == *keycol)
                            keyvalue = v;
                    // One row is enough to choose between update and insert. The lookup runs for
                    // each map after the earlier ones are written, so with id as key, {id=5, x=1}
                    // followed by {id=5, x=2} inserts a row and then updates it to x=2.
                    const rowlist found = u.executelistofmaps(db,
                                                              QStringLiteral("SELECT ") + u.escapefield(*keycol) +
                                                                  QStringLiteral(" FROM ") + u.escapefield(real) +
                                                                  QStringLiteral(" WHERE ") + u.escapefield(*keycol) +
                                                                  QStringLiteral(" = ?"),
                                                              {keyvalue}, 1);
                    const std::optional<rowmap> first =
                        found.isEmpty() ? std::nullopt : std::optional<rowmap>(found.first());
                    rt::log(log_value_exists, QStringLiteral("value_exists: ") + map_text(first));
                    if (first) {
                        updating = true;
                        QStringList sets;
                        // The arguments must follow the marks: first the SET values, the key
                        // column among them, then the key for WHERE. For id=5, x=2 that is SET
                        // [id]=?,[x]=? WHERE [id] = ? with 5, 2, 5.
                        for (const auto& [k, v] : values) {
                            sets << u.escapefield(k) + QStringLiteral("=?");
                            st.second << v;
                        }
                        st.second << keyvalue;
                        st.first = QStringLiteral("UPDATE [") + real + QStringLiteral("] SET ") +
                                   sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE [") + *keycol +
                                   QStringLiteral("] = ?");
                        // Only the first map's statement is logged, so a long list does not flood
                        // the log.
                        if (i == 0)
                            rt::log(2202, QStringLiteral("UpdateMaps (first query out of %1): %2")
                                              .arg(maps.size())
                                              .arg(st.first));
                    }
                }
                if (!updating) {
                    st = insert_statement(u, real, values);
                    if (i == 0 && !keycol)
                        rt::log(
                            log_insert,
                            QStringLiteral("InsertMaps (first query out of %1): %2").arg(maps.size()).arg(st.first));
                }
                db.exec(st.first, st.second);
            }
        });
    } catch (const rt::error& e) {
        // Only rt::error and types derived from it are handled here; any other exception passes
        // straight to the caller.
        rt::log(log_insert_error, e.message(), log_red);
        if (!keycol)
            rt::log(log_insert_end, QStringLiteral("DBUTILS2 End of InsertMaps"));
        // The bare throw passes on the original exception with its own type, so the caller can
        // still tell an rt::sql_error apart.
        if (rethrow)
            throw;
        return false;
    }
    if (!keycol)
        rt::log(log_insert_end, QStringLiteral("DBUTILS2 End of InsertMaps"));
    return true;
}

}  // namespace

dbutils2::dbutils2() : rt::code_module(QStringLiteral("dbutils2")) {}

dbutils2& dbutils2::get()
{
    static dbutils2 instance;
    return instance;
}

// The limit is added to the end of the query text, so with a limit above 0 the query must not
// already end in a LIMIT or a semicolon. Zero or less reads all rows.
rowlist dbutils2::executelistofmaps(rt::sql& db, const QString& query, const QVariantList& args, int limit)
{
    const QString suffix = limit > 0 ? QStringLiteral(" LIMIT ") + QString::number(limit) : QString();
    rt::resultset rs = db.exec_query(query + suffix, args);
    return resultsettolistofmaps(rs);
}

QList<orderedmap> dbutils2::executelistofxpmaps(rt::sql& db, const QString& query, const QVariantList& args, int limit)
{
    rt::log(log_query, QStringLiteral("executelistofxpmaps: ") + query, log_green);
    const QString suffix = limit > 0 ? QStringLiteral(" LIMIT ") + QString::number(limit) : QString();
    rt::resultset rs = db.exec_query(query + suffix, args);
    return resultsettolistofxpmaps(rs);
}

// Names are lower-cased once, before the rows are read. Columns that differ only in case, such as
// ID and id, share one entry, and the later one wins. The caller's result set is closed on return.
rowlist dbutils2::resultsettolistofmaps(rt::resultset& rs)
{
    rowlist out;
    const int n = rs.column_count();
    QStringList names;
    for (int c = 0; c < n; ++c)
        names << rs.column_name(c).toLower();
    while (rs.next()) {
        rowmap row;
        row.reserve(n);
        for (int c = 0; c < n; ++c)
            row.insert(names.at(c), rs.value(c));
        out.append(std::move(row));
    }
    rs.close();
    return out;
}

QList<orderedmap> dbutils2::resultsettolistofxpmaps(rt::resultset& rs)
{
    QList<orderedmap> out;
    const int n = rs.column_count();
    QStringList names;
    for (int c = 0; c < n; ++c)
        names << rs.column_name(c).toLower();
    while (rs.next()) {
        orderedmap row = orderedmap::make();
        for (int c = 0; c < n; ++c)
            row.put(names.at(c), rs.value(c));
        out.append(std::move(row));
    }
    rs.close();
    return out;
}

// Rows made by this class have lower-case keys, so both column names must be given in lower case
// for them.
rt::hashmap dbutils2::buildmapfrom2columns(const rowlist& rows, const QString& keycol, const QString& valuecol)
{
    rt::hashmap out;
    for (const rowmap& r : rows)
        out.insert(r.value(keycol), r.value(valuecol));
    return out;
}

bool dbutils2::insertlistofmaps(rt::sql& db, const QString& table, const rowlist& maps)
{
    return write_rows(*this, db, table, nullptr, maps);
}

void dbutils2::insert_rows(rt::sql& db, const QString& table, const rowlist& maps)
{
    // The result can be dropped: with rethrow set, a failure arrives as an exception.
    write_rows(*this, db, table, nullptr, maps, true);
}

bool dbutils2::insertlistofmaps(rt::sql& db, const QString& table, const QList<orderedmap>& maps)
{
    return write_rows(*this, db, table, nullptr, maps);
}

bool dbutils2::insertorupdatemaps(rt::sql& db, const QString& table, const QString& keycol, const rowlist& maps)
{
    return write_rows(*this, db, table, &keycol, maps);
}

bool dbutils2::insertorupdatemaps(rt::sql& db, const QString& table, const QString& keycol,
                                  const QList<orderedmap>& maps)
{
    return write_rows(*this, db, table, &keycol, maps);
}

// The brackets let a keyword or a name with spaces stand as an identifier: order becomes [order].
QString dbutils2::escapefield(const QString& name) { return QLatin1Char('[') + name + QLatin1Char(']'); }

}  // namespace qv
