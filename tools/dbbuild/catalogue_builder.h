#pragma once
// Builds the catalogue database from its reviewable sources: a schema, one CSV file per table,
// SQL row files and consistency checks. Every problem found is reported; any problem fails.
#include <QString>
#include <QStringList>
#include <memory>

namespace SQLite {
class Database;
}

namespace qv::tools {

class catalogue_builder {
public:
    catalogue_builder(QString schema_file, QString rows_dir, QString checks_file);
    ~catalogue_builder();

    // Writes the database to out_file through a temporary file; a failed build leaves no file
    // behind (an existing out_file is removed first). Returns false when any error was found;
    // errors() then lists them.
    bool build(const QString& out_file);
    const QStringList& errors() const { return errors_; }

private:
    void load_csv(const QString& path);
    void run_sql_file(const QString& path);
    void run_checks();
    QString read_text(const QString& path);

    QString schema_file_;
    QString rows_dir_;
    QString checks_file_;
    std::unique_ptr<SQLite::Database> db_;
    QStringList errors_;
};

}  // namespace qv::tools
