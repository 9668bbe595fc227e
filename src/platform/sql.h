#pragma once
// The SQL connection: a SQLite file in a folder, statements with bound arguments,
// forward-only result sets and explicit transactions. Every failure throws sql_error.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <atomic>
#include <memory>

#include "platform/errors.h"
#include "platform/failure_cause.h"

struct sqlite3;
namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace qv::rt {

// SQLite's quick check of an open file. Ends its statement before it returns (one left open holds
// a read and keeps the file from closing). A page the check could not read (a failing disk) is no
// damage: that throws SQLite::Exception with the read's result code. False with `problem` set:
// the file is damaged.
bool passes_quick_check(SQLite::Database& db, QString* problem = nullptr);

// A statement the database refused, a file that cannot be opened, a closed connection. Why it
// failed is rt::cause_of's to tell (failure_cause.h), from SQLite's code and the failing call's errno.
class sql_error : public error {
public:
    explicit sql_error(const QString& what, const QString& reason = {}, int code = 0, int system_errno = 0)
        : error(what), reason_(reason.isEmpty() ? what : reason), code_(code), system_errno_(system_errno)
    {
    }
    // SQLite's extended result code (0: none known).
    int code() const { return code_; }
    // The system's errno of the call that failed (sqlite3_system_errno; 0: none known).
    int system_errno() const { return system_errno_; }
    // SQLite's own words for the failure, without the statement ("disk I/O error").
    QString reason() const { return reason_; }

private:
    QString reason_;
    int code_;
    int system_errno_;
};

// Rows of a query, read one at a time. Values come back as text, or null for NULL.
class resultset {
public:
    resultset();
    resultset(resultset&&) noexcept;
    resultset& operator=(resultset&&) noexcept;
    ~resultset();

    bool next();  // moves to the next row; false after the last
    int column_count() const;
    QString column_name(int index) const;
    QVariant value(int index) const;
    void close();
    bool is_open() const { return st_ != nullptr; }

private:
    friend class sql;
    resultset(std::unique_ptr<SQLite::Statement> st, sqlite3* db);
    std::unique_ptr<SQLite::Statement> st_;
    sqlite3* db_ = nullptr;  // the statement's connection
};

// Every connection has the SQL function valid_text(value, most_units): a text or blob as valid
// UTF-8 text (a byte that is not part of a character reads as U+FFFD) of at most most_units UTF-16
// code units, cut on a whole code point; any other value as it is. Statements only, never a schema.
class sql {
public:
    sql();
    ~sql();
    sql(const sql&) = delete;
    sql& operator=(const sql&) = delete;

    // Opens dir/name; a missing file is created only when create_if_missing is set.
    // Opening again replaces the previous connection.
    void initialize(const QString& dir, const QString& name, bool create_if_missing);

    // How a file stood up to open_checked: damaged, held by another connection, in a place that
    // cannot be written, on a full disk, or failed otherwise (an I/O error, a check that failed).
    enum class health { ok, corrupt, busy, unwritable, full, failed };
    // Opens dir/name (made when missing) and proves it: an integrity check and, with
    // write_check, a change that is rolled back; a lock of another connection is waited for up
    // to busy_ms. Anything but ok closes the connection and leaves the file as it is; why
    // gets SQLite's message, code its extended result code and system_errno the failing call's
    // errno (rt::cause_of_sqlite).
    health open_checked(const QString& dir, const QString& name, int busy_ms, bool write_check, QString* why = nullptr,
                        int* code = nullptr, int* system_errno = nullptr);
    // The health a failure of that cause tells of the file.
    static health health_of(failure_cause why);
    // From now on every connection of this process to dir/name opens one shared database in
    // memory instead (the file cannot be used this run and stays untouched); off: the file again.
    static void keep_in_memory(const QString& dir, const QString& name, bool on);
    static bool kept_in_memory(const QString& dir, const QString& name);
    // Copies this connection's database whole (its schema, rows and version) over target's, waiting
    // for another connection's lock as long as this connection's busy time-out allows.
    void copy_to(sql& target);
    // Opens dir/name, a file from outside, read-only and distrusted: see distrust_schema; its
    // triggers and views are not used either. Writable (a private copy of such a file) lets
    // SQLite roll back a hot journal beside it when it is first read.
    void open_untrusted(const QString& dir, const QString& name, bool writable = false);
    // From now on no SQL function with side effects runs from a schema (an index, a view, a
    // trigger, a default) of this connection or of a file it attaches, and the schema cannot be
    // written as a table (defensive mode).
    void distrust_schema();
    // SQLite's quick check of this connection's file (passes_quick_check): false with `problem` set
    // when it is damaged; a page it could not read throws sql_error with that read's code.
    bool quick_check(QString* problem = nullptr);
    bool is_initialized() const { return db_ != nullptr; }
    void close();
    QString path() const { return path_; }
    // Moves on at each close (every open closes first): rows read before it may be other rows now.
    quint64 connection_serial() const { return serial_; }

    // While one lives, a connection its thread opens (initialize, open_untrusted, open_checked)
    // gives up once `stop` is set: a statement under way (a check, a copy, VACUUM INTO) ends with
    // an error ("interrupted"), and a wait for another connection's lock (as long as
    // set_busy_timeout or open_checked's busy_ms allow; without either, none) ends at once. The connection
    // keeps that stop until it is closed or opened again, so it must not outlive `stop`; a
    // connection opened before the scope or on another thread is not bound to it. A worker that
    // may be stopped runs its work in one.
    class stop_scope {
    public:
        explicit stop_scope(const std::atomic_bool& stop);
        ~stop_scope();
        stop_scope(const stop_scope&) = delete;
        stop_scope& operator=(const stop_scope&) = delete;

    private:
        const std::atomic_bool* previous_;
    };
    // Waits up to ms for a lock another connection holds (given up at the stop of the scope the
    // connection was opened in); 0: no wait. Opening again forgets it.
    void set_busy_timeout(int ms);

    // Arguments bind in order: null as NULL, numbers as numbers, booleans as 0/1, the rest as text.
    void exec(const QString& statement, const QVariantList& args = {});
    resultset exec_query(const QString& query, const QVariantList& args = {});
    // First column of the first row as text; the empty text without a row; null for NULL.
    QVariant exec_query_single_result(const QString& query, const QVariantList& args = {});

    void begin_transaction();
    void commit();
    void rollback();
    bool in_transaction() const;
    int changes() const;  // rows changed by the last statement

private:
    std::unique_ptr<SQLite::Statement> prepare(const QString& text, const QVariantList& args);
    SQLite::Database& require() const;
    // Binds the new connection to its thread's stop, when there is one.
    void take_thread_stop();
    static int busy_wait(void* self, int count);
    const std::atomic_bool* stop_ = nullptr;
    int busy_ms_ = 0;
    qint64 wait_began_ms_ = 0;  // the monotonic clock when the wait for the lock began
    std::unique_ptr<SQLite::Database> db_;
    QString path_;
    quint64 serial_ = 0;
};

}  // namespace qv::rt
