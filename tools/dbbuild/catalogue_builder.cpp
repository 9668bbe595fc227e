/*
 * Fills a fresh SQLite file step by step: schema, CSV rows, SQL row files, then consistency
 * queries. The steps share the open connection db_ and the list errors_, to which problems are
 * added instead of stopping at the first, so one run can report many. build() owns the order and
 * the outcome: the temporary file becomes the result only if errors_ is still empty at the end.
 */
#include "catalogue_builder.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <stdexcept>

#include "csv_reader.h"

namespace qv::tools {

namespace {

struct column {
    QString name;
    QString type;  // declared type, upper case
};

std::vector<column> table_columns(SQLite::Database& db, const QString& table)
{
    std::vector<column> cols;
    SQLite::Statement q(db, "SELECT name, upper(type) FROM pragma_table_info(?)");
    q.bind(1, table.toStdString());
    while (q.executeStep())
        cols.push_back(
            {QString::fromStdString(q.getColumn(0).getString()), QString::fromStdString(q.getColumn(1).getString())});
    return cols;
}

// Identifiers cannot be bound as parameters, so they are quoted for use in SQL text, with inner
// quotes doubled: a"b becomes "a""b".
QString quote_identifier(const QString& name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

catalogue_builder::catalogue_builder(QString schema_file, QString rows_dir, QString checks_file)
    : schema_file_(std::move(schema_file)), rows_dir_(std::move(rows_dir)), checks_file_(std::move(checks_file))
{
}

// Defined here because the header only forward-declares SQLite::Database, and the unique_ptr needs
// the complete type to delete it.
catalogue_builder::~catalogue_builder() = default;

// Opens the file without text translation, so CR LF line ends reach the callers unchanged.
QString catalogue_builder::read_text(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1: cannot read (%2)").arg(path, f.errorString()).toStdString());
    return QString::fromUtf8(f.readAll());
}

bool catalogue_builder::build(const QString& out_file)
{
    errors_.clear();
    // An earlier build's file must not outlive a failed build.
    const QString tmp = out_file + QStringLiteral(".tmp");
    QFile::remove(out_file);
    // A temporary file left by an interrupted run would otherwise be opened with its old tables
    // and rows still in it.
    QFile::remove(tmp);
    try {
        db_ = std::make_unique<SQLite::Database>(tmp.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db_->exec(read_text(schema_file_).toStdString());

        const QDir rows(rows_dir_);
        if (!rows.exists())
            throw std::runtime_error(QStringLiteral("%1: no such folder").arg(rows_dir_).toStdString());
        // CSV files load in name order, and all of them before any SQL file, so SQL row files can
        // refer to rows that came from CSV.
        for (const QString& name : rows.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
            load_csv(rows.filePath(name));
        for (const QString& name : rows.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
            run_sql_file(rows.filePath(name));
        // Checks run only on completely loaded data; after a failed load they would mostly report
        // consequences of errors already listed.
        if (errors_.isEmpty())
            run_checks();
    } catch (const std::exception& e) {
        errors_.append(QString::fromStdString(e.what()));
    }
    // The connection must be closed before the file is removed or renamed, since some platforms
    // refuse both on an open file.
    db_.reset();

    if (!errors_.isEmpty()) {
        QFile::remove(tmp);
        return false;
    }
    // QFile::rename does not overwrite an existing file, so this relies on out_file having been
    // removed at the start.
    if (!QFile::rename(tmp, out_file)) {
        errors_.append(QStringLiteral("%1: cannot move the built database into place").arg(out_file));
        QFile::remove(tmp);
        return false;
    }
    return true;
}

// Loads one CSV file into the table named like the file without its last suffix. Problems with the
// file, its header or single rows go to errors_ and the method returns normally, so build()
// continues with the next file.
void catalogue_builder::load_csv(const QString& path)
{
    const QString file = QFileInfo(path).fileName();
    const QString table = QFileInfo(path).completeBaseName();
    const std::vector<column> cols = table_columns(*db_, table);
    if (cols.empty()) {
        errors_.append(QStringLiteral("%1: the schema has no table %2").arg(file, table));
        return;
    }

    std::vector<csv_record> records;
    try {
        records = csv_reader::parse(read_text(path));
    } catch (const std::exception& e) {
        errors_.append(QStringLiteral("%1: %2").arg(file, QString::fromStdString(e.what())));
        return;
    }
    if (records.empty()) {
        errors_.append(QStringLiteral("%1: no header line").arg(file));
        return;
    }

    // The header must name every column of the table once, and nothing else.
    const QStringList header = records.front().fields;
    QSet<QString> seen;
    std::vector<bool> text_column;
    bool header_ok = true;
    for (const QString& name : header) {
        // The comparison is case sensitive, although SQLite itself ignores case in column names: a
        // header "Name" does not match a column "name".
        auto it = std::find_if(cols.begin(), cols.end(), [&](const column& c) { return c.name == name; });
        if (it == cols.end()) {
            errors_.append(QStringLiteral("%1: unknown column %2 (table %3)").arg(file, name, table));
            header_ok = false;
        } else if (seen.contains(name)) {
            errors_.append(QStringLiteral("%1: column %2 named twice").arg(file, name));
            header_ok = false;
        }
        seen.insert(name);
        // Pushed for unknown columns too, so that the vector stays aligned with the header's
        // order, which may differ from the table's.
        text_column.push_back(it != cols.end() && it->type.contains(QStringLiteral("TEXT")));
    }
    for (const column& c : cols) {
        if (!seen.contains(c.name)) {
            errors_.append(QStringLiteral("%1: missing column %2").arg(file, c.name));
            header_ok = false;
        }
    }
    if (!header_ok)
        return;

    QStringList quoted, marks;
    for (const QString& name : header) {
        quoted.append(quote_identifier(name));
        marks.append(QStringLiteral("?"));
    }
    // The three texts go into a single arg() call, which replaces the markers in one pass, so a
    // "%2" inside a name is left alone. A table t with header id,name gives INSERT INTO "t"
    // ("id","name") VALUES (?,?).
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quote_identifier(table), quoted.join(u','), marks.join(u','));

    // One transaction per file spares a separate commit for each row. If an exception leaves this
    // method before commit(), the destructor rolls the rows back.
    SQLite::Transaction transaction(*db_);
    SQLite::Statement insert(*db_, sql.toStdString());
    for (size_t r = 1; r < records.size(); ++r) {
        const csv_record& rec = records[r];
        // The parser returns a blank line as a record with one empty field.
        if (rec.fields.size() == 1 && rec.fields.front().isEmpty())
            continue;  // blank line
        if (rec.fields.size() != header.size()) {
            errors_.append(QStringLiteral("%1:%2: %3 fields, the header has %4")
                               .arg(file)
                               .arg(rec.line)
                               .arg(rec.fields.size())
                               .arg(header.size()));
            continue;
        }
        insert.tryReset();  // a failed row leaves its error on the statement
        insert.clearBindings();
        for (int i = 0; i < rec.fields.size(); ++i) {
            const QString& value = rec.fields.at(i);
            // An empty field means NULL, except in columns whose declared type contains TEXT,
            // where it stays an empty string. Other values are bound as text, and SQLite converts
            // them by the column's affinity, so "12" is stored as the integer 12 in an INTEGER
            // column.
            if (value.isEmpty() && !text_column[size_t(i)])
                insert.bind(i + 1);  // NULL
            else
                insert.bind(i + 1, value.toStdString());
        }
        try {
            insert.exec();
        } catch (const SQLite::Exception& e) {
            // A rejected row is recorded with the line its record starts on, and the loop goes on
            // to find further bad rows.
            errors_.append(QStringLiteral("%1:%2: %3").arg(file).arg(rec.line).arg(QString::fromUtf8(e.what())));
        }
    }
    // Good rows are committed even if others failed; build() discards the whole file when errors_
    // is not empty.
    transaction.commit();
}

// Execution stops at the first failing statement of a file, but the remaining files still run.
// Only SQLite errors are caught here; an unreadable file throws through to build() and ends the
// load.
void catalogue_builder::run_sql_file(const QString& path)
{
    try {
        db_->exec(read_text(path).toStdString());
    } catch (const SQLite::Exception& e) {
        errors_.append(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromUtf8(e.what())));
    }
}

// Runs the queries of the checks file. A query selects the rows that break its rule, so an empty
// result means the check passed.
void catalogue_builder::run_checks()
{
    // Each check starts with a "-- check: text" line; the lines up to the next one are its query.
    static const QRegularExpression marker(QStringLiteral("^--\\s*check:\\s*(.*)$"));
    std::vector<std::pair<QString, QString>> checks;  // text, query
    for (const QString& line : read_text(checks_file_).split(u'\n')) {
        const auto m = marker.match(line);
        if (m.hasMatch())
            checks.emplace_back(m.captured(1).trimmed(), QString());
        else if (!checks.empty())
            checks.back().second += line + u'\n';
    }
    // A file without markers counts as an error, so that it cannot pass as a successful check run.
    if (checks.empty())
        errors_.append(QStringLiteral("%1: no checks found").arg(QFileInfo(checks_file_).fileName()));

    for (const auto& [what, query] : checks) {
        try {
            // SQLite prepares only the first statement of a text, so a check has to be a single
            // query.
            SQLite::Statement q(*db_, query.trimmed().toStdString());
            QStringList offending;
            int rows = 0;
            while (q.executeStep()) {
                // Rows past the tenth are counted but not listed: 25 offending rows give a message
                // that says 25 and shows 10.
                if (++rows > 10)
                    continue;
                QStringList values;
                for (int c = 0; c < q.getColumnCount(); ++c)
                    values.append(q.getColumn(c).isNull() ? QStringLiteral("NULL")
                                                          : QString::fromStdString(q.getColumn(c).getString()));
                offending.append(values.join(QStringLiteral(" | ")));
            }
            if (rows > 0) {
                QString message = QStringLiteral("check failed: %1 (%2 rows)").arg(what).arg(rows);
                for (const QString& row : offending)
                    message += QStringLiteral("\n    ") + row;
                errors_.append(message);
            }
        } catch (const SQLite::Exception& e) {
            errors_.append(QStringLiteral("check \"%1\": %2").arg(what, QString::fromUtf8(e.what())));
        }
    }
}

}  // namespace qv::tools
