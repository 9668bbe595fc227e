#pragma once
// SQL helpers: query results as lists of row maps, lists of maps written as rows.
// A row map holds the lower-case column name (the alias when the query gives one) to the
// value as text, or null for NULL.
#include <QList>
#include <QString>
#include <QVariantList>

#include "containers/orderedmap.h"
#include "platform/modules.h"
#include "platform/sql.h"
#include "platform/values.h"

namespace qv {

using rowmap = rt::hashmap;
using rowlist = QList<rowmap>;

class dbutils2 : public rt::code_module {
    Q_OBJECT
public:
    static dbutils2& get();

    // Query errors reach the caller as rt::sql_error. A limit above 0 appends " LIMIT n".
    rowlist executelistofmaps(rt::sql& db, const QString& query, const QVariantList& args = {}, int limit = 0);
    // The same with each row's columns kept in query order.
    QList<orderedmap> executelistofxpmaps(rt::sql& db, const QString& query, const QVariantList& args = {},
                                          int limit = 0);
    // Read every row and close the result set.
    rowlist resultsettolistofmaps(rt::resultset& rs);
    QList<orderedmap> resultsettolistofxpmaps(rt::resultset& rs);
    // Each row's key-column value to its value-column value; a later equal key wins.
    rt::hashmap buildmapfrom2columns(const rowlist& rows, const QString& keycol, const QString& valuecol);

    // Writes every map as a row in one transaction (inside a transaction the caller has open, a
    // savepoint of it). Column names must be columns of the table; any failure rolls back the whole
    // list and returns false.
    bool insertlistofmaps(rt::sql& db, const QString& table, const rowlist& maps);
    bool insertlistofmaps(rt::sql& db, const QString& table, const QList<orderedmap>& maps);
    // The same, throwing the failure (after the rollback) for a caller that tells it.
    void insert_rows(rt::sql& db, const QString& table, const rowlist& maps);
    // Per map: updates every row whose key column equals the map's key value, or inserts.
    bool insertorupdatemaps(rt::sql& db, const QString& table, const QString& keycol, const rowlist& maps);
    bool insertorupdatemaps(rt::sql& db, const QString& table, const QString& keycol, const QList<orderedmap>& maps);

    QString escapefield(const QString& name);

private:
    dbutils2();
};

}  // namespace qv
