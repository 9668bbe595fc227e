#include "platform/sql.h"
#include "platform/sql_whole.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <QDeadlineTimer>
#include <QHash>
#include <QRegularExpression>
#include <QUtf8StringView>
#include <algorithm>
#include <optional>

#include "platform/failure_cause.h"
#include "platform/files.h"
#include "platform/sqlite_files.h"
#include "platform/values.h"

namespace qv::rt {

namespace {

// The stop of the thread's stop_scope, if any.
thread_local const std::atomic_bool* thread_stop = nullptr;

// SQLite's progress handler: a non-zero answer ends the statement as interrupted.
int stop_asked(void* stop) { return static_cast<const std::atomic_bool*>(stop)->load() ? 1 : 0; }

// Files whose connections go to a shared database in memory, by path.
QHash<QString, QString>& memory_names()
{
    static QHash<QString, QString> names;
    return names;
}

// `handle`: the connection that failed (nullptr: none), whose last system errno is kept.
[[noreturn]] void rethrow(const std::exception& e, const QString& context, sqlite3* handle)
{
    if (const auto* known = dynamic_cast<const sql_error*>(&e))
        throw sql_error(known->message() + QStringLiteral(" [") + context + QLatin1Char(']'), known->reason(),
                        known->code(), known->system_errno());
    const auto* se = dynamic_cast<const SQLite::Exception*>(&e);
    const QString what = QString::fromUtf8(e.what());
    const int code = se ? se->getExtendedErrorCode() : 0;
    throw sql_error(what + QStringLiteral(" [") + context + QLatin1Char(']'), what, code,
                    se ? sqlite_files::errno_of(handle, code) : 0);
}

void bind_value(SQLite::Statement& st, int index, const QVariant& v)
{
    if (is_null(v)) {
        st.bind(index);
        return;
    }
    switch (v.typeId()) {
        case QMetaType::Bool:
            st.bind(index, v.toBool() ? 1 : 0);
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            st.bind(index, v.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            st.bind(index, b.constData(), int(b.size()));
            return;
        }
        default:
            break;
    }
    if (is_number(v)) {
        st.bind(index, static_cast<int64_t>(v.toLongLong()));
        return;
    }
    st.bind(index, to_text(v).toStdString());
}

// valid_text(value, most_units): see sql.h. Only the bytes a cut can keep are decoded: each code
// point takes at most 4 bytes and gives at least one unit, and a sequence cut at the end of that
// part changes only what lies beyond the first `most` units.
void valid_text(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type != SQLITE_TEXT && type != SQLITE_BLOB) {
        sqlite3_result_value(ctx, v);
        return;
    }
    const sqlite3_int64 most = std::clamp<sqlite3_int64>(sqlite3_value_int64(argv[1]), 0, 1 << 28);
    const char* bytes = type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                            : static_cast<const char*>(sqlite3_value_blob(v));
    const qsizetype size = sqlite3_value_bytes(v);
    if (!bytes || size == 0) {
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
        return;
    }
    // Valid UTF-8 takes at least as many bytes as UTF-16 units.
    if (type == SQLITE_TEXT && size <= most && QUtf8StringView(bytes, size).isValidUtf8()) {
        sqlite3_result_value(ctx, v);
        return;
    }
    QString text = QString::fromUtf8(bytes, std::min<qsizetype>(size, 4 * most + 4));
    text.truncate(whole_units(text, qsizetype(most)));
    const QByteArray out = text.toUtf8();
    sqlite3_result_text64(ctx, out.constData(), sqlite3_uint64(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The functions every connection has.
void add_functions(sqlite3* h)
{
    const int rc =
        sqlite3_create_function_v2(h, "valid_text", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                   valid_text, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw sql_error(QStringLiteral("cannot add the function valid_text: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

}  // namespace

bool passes_quick_check(SQLite::Database& db, QString* problem)
{
    // A page that cannot be read shows as "... unable to get the page. error code=N" (or "Failed
    // to read ptrmap ... error code=N"): the read's own result.
    static const QRegularExpression read_failed(QStringLiteral("error code=(\\d+)"));
    QStringList rows;
    {
        SQLite::Statement check(db, "PRAGMA quick_check");
        while (check.executeStep())
            rows << QString::fromStdString(check.getColumn(0).getString());
    }
    if (rows == QStringList{QStringLiteral("ok")})
        return true;
    for (const QString& row : std::as_const(rows)) {
        const QRegularExpressionMatch m = read_failed.match(row);
        const int code = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (code != 0 && (code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB)
            throw SQLite::Exception(row.toStdString(), code);
    }
    if (problem)
        *problem = rows.value(0);
    return false;
}

resultset::resultset() = default;
resultset::resultset(std::unique_ptr<SQLite::Statement> st, sqlite3* db) : st_(std::move(st)), db_(db) {}
resultset::resultset(resultset&&) noexcept = default;
resultset& resultset::operator=(resultset&&) noexcept = default;
resultset::~resultset() = default;

bool resultset::next()
{
    if (!st_)
        return false;
    sqlite_files::forget();
    try {
        return st_->executeStep();
    } catch (const std::exception& e) {
        rethrow(e, QString::fromStdString(st_->getQuery()), db_);
    }
}

int resultset::column_count() const { return st_ ? st_->getColumnCount() : 0; }

QString resultset::column_name(int index) const
{
    if (!st_)
        throw sql_error(QStringLiteral("The result set is closed"));
    try {
        return QString::fromUtf8(st_->getColumnName(index));
    } catch (const std::exception& e) {
        rethrow(e, QString::fromStdString(st_->getQuery()), db_);
    }
}

QVariant resultset::value(int index) const
{
    if (!st_)
        throw sql_error(QStringLiteral("The result set is closed"));
    try {
        const SQLite::Column c = st_->getColumn(index);
        if (c.isNull())
            return {};
        return QString::fromUtf8(c.getText(), c.getBytes());
    } catch (const std::exception& e) {
        rethrow(e, QString::fromStdString(st_->getQuery()), db_);
    }
}

void resultset::close() { st_.reset(); }

sql::sql() = default;
sql::~sql() = default;

void sql::initialize(const QString& dir, const QString& name, bool create_if_missing)
{
    close();
    const QString file = files::combine(dir, name);
    int flags = SQLite::OPEN_READWRITE;
    if (create_if_missing)
        flags |= SQLite::OPEN_CREATE;
    QString target = file;
    sqlite_files::install();
    sqlite_files::forget();
    if (const auto it = memory_names().constFind(file); it != memory_names().constEnd()) {
        target = *it;
        flags |= SQLITE_OPEN_URI | SQLite::OPEN_CREATE;
    }
    try {
        db_ = std::make_unique<SQLite::Database>(target.toStdString(), flags);
        path_ = file;
        add_functions(db_->getHandle());
    } catch (const sql_error&) {
        close();
        throw;
    } catch (const std::exception& e) {
        rethrow(e, file, nullptr);
    }
    take_thread_stop();
}

sql::stop_scope::stop_scope(const std::atomic_bool& stop) : previous_(thread_stop) { thread_stop = &stop; }

sql::stop_scope::~stop_scope() { thread_stop = previous_; }

void sql::take_thread_stop()
{
    stop_ = thread_stop;
    busy_ms_ = 0;
    sqlite3* h = db_->getHandle();
    // Every lock wait goes through busy_wait, which sees the stop (sqlite3_busy_timeout would
    // replace it with one that does not).
    sqlite3_busy_handler(h, busy_wait, this);
    if (stop_)  // every 1,000 steps of the virtual machine (about a microsecond apart)
        sqlite3_progress_handler(h, 1000, stop_asked, const_cast<std::atomic_bool*>(stop_));
}

int sql::busy_wait(void* self, int count)
{
    sql* s = static_cast<sql*>(self);
    const qint64 now = QDeadlineTimer::current().deadline();
    if (count == 0)
        s->wait_began_ms_ = now;
    const qint64 left = s->wait_began_ms_ + s->busy_ms_ - now;
    if ((s->stop_ && s->stop_->load()) || left <= 0)
        return 0;
    // Short steps first, as SQLite's own wait takes them; never longer than a stop may wait.
    constexpr int steps_ms[] = {1, 2, 5};
    sqlite3_sleep(int(std::min<qint64>(count < 3 ? steps_ms[count] : 10, left)));
    return 1;
}

void sql::set_busy_timeout(int ms)
{
    require();
    busy_ms_ = std::max(ms, 0);
}

sql::health sql::open_checked(const QString& dir, const QString& name, int busy_ms, bool write_check, QString* why,
                              int* code, int* system_errno)
{
    if (system_errno)
        *system_errno = 0;
    try {
        initialize(dir, name, true);
        set_busy_timeout(busy_ms);
        // The check's statement ends before the connection may close (a close with it open fails).
        QString problem;
        if (!passes_quick_check(*db_, &problem)) {
            if (why)
                *why = problem;
            if (code)
                *code = SQLITE_CORRUPT;
            close();
            return health::corrupt;
        }
        if (write_check) {
            // A change that needs the journal, so an unwritable folder shows now, not at the first save.
            db_->exec("BEGIN IMMEDIATE");
            try {
                db_->exec("CREATE TABLE qv_write_check (x)");
            } catch (...) {
                // A full disk or an I/O error may have ended the transaction already.
                if (sqlite3_get_autocommit(db_->getHandle()) == 0)
                    db_->tryExec("ROLLBACK");
                throw;
            }
            db_->exec("ROLLBACK");
        }
        return health::ok;
    } catch (const std::exception& e) {
        if (why)
            *why = QString::fromUtf8(e.what());
        int extended = 0;  // none known: told by its words
        int failing_errno = 0;
        if (const auto* known = dynamic_cast<const sql_error*>(&e)) {
            extended = known->code();
            failing_errno = known->system_errno();
        } else if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e)) {
            extended = se->getExtendedErrorCode();
            failing_errno = sqlite_files::errno_of(db_ ? db_->getHandle() : nullptr, extended);
        } else if (db_) {
            extended = sqlite3_extended_errcode(db_->getHandle());
            failing_errno = sqlite_files::errno_of(db_->getHandle(), extended);
        }
        if (code)
            *code = extended;
        if (system_errno)
            *system_errno = failing_errno;
        close();
        return health_of(cause_of_sqlite(extended, failing_errno));
    }
}

bool sql::quick_check(QString* problem)
{
    SQLite::Database& db = require();
    sqlite_files::forget();
    try {
        return passes_quick_check(db, problem);
    } catch (const SQLite::Exception& e) {
        // The check's own refusal carries the failed read's code only as its result code.
        const int code = e.getExtendedErrorCode() > 0 ? e.getExtendedErrorCode() : e.getErrorCode();
        const QString what = QString::fromUtf8(e.what());
        throw sql_error(what + QStringLiteral(" [PRAGMA quick_check]"), what, code,
                        sqlite_files::errno_of(db.getHandle(), code));
    }
}

sql::health sql::health_of(failure_cause why)
{
    switch (why) {
        case failure_cause::held:
            return health::busy;
        case failure_cause::read_only:
        case failure_cause::no_permission:
            return health::unwritable;
        case failure_cause::full:
            return health::full;
        case failure_cause::damaged:
            return health::corrupt;
        default:
            return health::failed;
    }
}

void sql::keep_in_memory(const QString& dir, const QString& name, bool on)
{
    const QString file = files::combine(dir, name);
    if (!on) {
        memory_names().remove(file);
        return;
    }
    // A fresh name each time, so a new run never finds an earlier run's tables.
    static int serial = 0;
    memory_names().insert(file, QStringLiteral("file:qvmem%1?mode=memory&cache=shared").arg(++serial));
}

bool sql::kept_in_memory(const QString& dir, const QString& name)
{
    return memory_names().contains(files::combine(dir, name));
}

void sql::copy_to(sql& target)
{
    sqlite3* from = require().getHandle();
    sqlite3* to = target.require().getHandle();
    sqlite_files::forget();
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw sql_error(QStringLiteral("Cannot copy %1: %2").arg(path_, QString::fromUtf8(sqlite3_errmsg(to))),
                        QString::fromUtf8(sqlite3_errmsg(to)), sqlite3_extended_errcode(to));
    int rc = SQLITE_OK;
    int waits = 0;
    do {
        rc = sqlite3_backup_step(backup, -1);
        // A lock of another connection: waited for as a statement waits for it.
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && busy_wait(this, waits++) == 0)
            break;
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        return;
    const int failing_errno = sqlite_files::errno_of(to, rc);
    throw sql_error(QStringLiteral("Cannot copy %1: %2").arg(path_, QString::fromUtf8(sqlite3_errstr(rc))),
                    QString::fromUtf8(sqlite3_errstr(rc)), rc,
                    failing_errno != 0 ? failing_errno : sqlite_files::errno_of(from, rc));
}

void sql::open_untrusted(const QString& dir, const QString& name, bool writable)
{
    close();
    const QString file = files::combine(dir, name);
    sqlite_files::install();
    sqlite_files::forget();
    try {
        db_ = std::make_unique<SQLite::Database>(file.toStdString(),
                                                 writable ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY);
        path_ = file;
        sqlite3* h = db_->getHandle();
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        add_functions(h);
    } catch (const std::exception& e) {
        close();
        rethrow(e, file, nullptr);
    }
    take_thread_stop();
    distrust_schema();
}

void sql::distrust_schema()
{
    sqlite3* h = require().getHandle();
    int on = -1;
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on);
    int defensive = -1;
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive);
    if (on != 0 || defensive != 1)
        throw sql_error(QStringLiteral("the connection cannot distrust its schema [") + path_ + QLatin1Char(']'));
}

void sql::close()
{
    db_.reset();
    path_.clear();
    ++serial_;
}

SQLite::Database& sql::require() const
{
    if (!db_)
        throw sql_error(QStringLiteral("The database connection is not open"));
    return *db_;
}

std::unique_ptr<SQLite::Statement> sql::prepare(const QString& text, const QVariantList& args)
{
    SQLite::Database& db = require();
    sqlite_files::forget();
    try {
        auto st = std::make_unique<SQLite::Statement>(db, text.toStdString());
        if (st->getBindParameterCount() != int(args.size()))
            throw sql_error(QStringLiteral("%1 arguments given for %2 parameters")
                                .arg(args.size())
                                .arg(st->getBindParameterCount()));
        for (int i = 0; i < int(args.size()); ++i)
            bind_value(*st, i + 1, args.at(i));
        return st;
    } catch (const std::exception& e) {
        rethrow(e, text, db.getHandle());
    }
}

void sql::exec(const QString& statement, const QVariantList& args)
{
    auto st = prepare(statement, args);
    try {
        while (st->executeStep()) {
        }
    } catch (const std::exception& e) {
        rethrow(e, statement, db_ ? db_->getHandle() : nullptr);
    }
}

resultset sql::exec_query(const QString& query, const QVariantList& args)
{
    return resultset(prepare(query, args), require().getHandle());
}

QVariant sql::exec_query_single_result(const QString& query, const QVariantList& args)
{
    resultset rs = exec_query(query, args);
    if (!rs.next())
        return QString();
    return rs.value(0);
}

void sql::begin_transaction() { exec(QStringLiteral("BEGIN TRANSACTION")); }
void sql::commit() { exec(QStringLiteral("COMMIT")); }
void sql::rollback() { exec(QStringLiteral("ROLLBACK")); }

void whole(sql& db, const std::function<void()>& fn)
{
    const bool joined = db.in_transaction();
    db.exec(joined ? QStringLiteral("SAVEPOINT whole") : QStringLiteral("BEGIN TRANSACTION"));
    try {
        fn();
        db.exec(joined ? QStringLiteral("RELEASE whole") : QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            if (joined && db.in_transaction()) {
                db.exec(QStringLiteral("ROLLBACK TO whole"));
                db.exec(QStringLiteral("RELEASE whole"));
            } else if (!joined && db.in_transaction()) {
                db.rollback();
            }
        } catch (const error&) {
            // A failed COMMIT may have ended the transaction already.
        }
        throw;
    }
}

bool sql::in_transaction() const { return db_ && sqlite3_get_autocommit(db_->getHandle()) == 0; }

int sql::changes() const { return sqlite3_changes(require().getHandle()); }

}  // namespace qv::rt
