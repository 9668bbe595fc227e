#include "platform/kvstore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/errors.h"
#include "platform/file_place.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/sql.h"
#include "platform/sqlite_files.h"
#include "platform/values.h"

namespace qv::rt {

static QByteArray serialise(const QVariant& v)
{
    QByteArray out;
    QDataStream ds(&out, QIODevice::WriteOnly);
    ds.setVersion(QDataStream::Qt_6_4);
    ds << v;
    return out;
}

static QVariant deserialise(const QByteArray& data)
{
    QDataStream ds(data);
    ds.setVersion(QDataStream::Qt_6_4);
    QVariant v;
    ds >> v;
    return ds.status() == QDataStream::Ok ? v : QVariant();
}

kvstore::kvstore() { register_value_types(); }
kvstore::~kvstore() = default;

void kvstore::delete_files(const QString& dir, const QString& name)
{
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(files::combine(dir, name + QLatin1String(suffix)));
}

namespace {
const char* const create_table = "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB)";

// Whether the file takes a write: a row written and taken out again in one committed
// transaction, so a read-only file or folder and a full disk show here and not at the first put.
// 0 when it does, else SQLite's extended code of the refusal (and `system_errno` the failing call's).
int refuses_writes(SQLite::Database& db, int& system_errno)
{
    system_errno = 0;
    if (sqlite3_db_readonly(db.getHandle(), "main") == 1) {
        system_errno = sqlite_files::refused_open_errno(db.getHandle());
        return SQLITE_READONLY;
    }
    try {
        db.exec("BEGIN IMMEDIATE");
        db.exec("INSERT OR REPLACE INTO kv (key, value) VALUES (' write probe ', NULL)");
        db.exec("DELETE FROM kv WHERE key = ' write probe '");
        db.exec("COMMIT");
        return 0;
    } catch (const SQLite::Exception& e) {
        try {
            if (!sqlite3_get_autocommit(db.getHandle()))
                db.exec("ROLLBACK");
        } catch (const SQLite::Exception&) {
        }
        if (cause_of_sqlite(e.getExtendedErrorCode()) == failure_cause::held)
            throw;  // another connection holds it: told as a store in use
        system_errno = sqlite_files::errno_of(db.getHandle(), e.getExtendedErrorCode());
        return e.getExtendedErrorCode();
    }
}

// Whether the file the connection holds is no longer the one at its path: moved, deleted, or
// replaced by another file or a folder since the open. A write would go into a file that no start
// reads again.
bool file_replaced(SQLite::Database& db)
{
    int moved = 0;
    return sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

// The stored values, read whole: the cache's and, as stored, the rows for a copy in memory.
struct stored_values {
    QHash<QString, QVariant> cache;
    QList<std::pair<QString, QByteArray>> rows;
};
stored_values read_values(SQLite::Database& db)
{
    stored_values out;
    SQLite::Statement q(db, "SELECT key, value FROM kv");
    while (q.executeStep()) {
        const auto col = q.getColumn(1);
        const QByteArray blob(static_cast<const char*>(col.getBlob()), col.getBytes());
        const QString key = QString::fromStdString(q.getColumn(0).getString());
        out.cache.insert(key, deserialise(blob));
        out.rows.append({key, blob});
    }
    return out;
}
}  // namespace

namespace {
// The file opened for writing (made when missing) into `db`, its journal set up for the store. The
// connection is kept before its set-up, whose failures (its log, its shared memory) it names.
void open_for_writing(std::unique_ptr<SQLite::Database>& db, const QString& file, bool synced, int busy_ms)
{
    db = std::make_unique<SQLite::Database>(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->setBusyTimeout(busy_ms);
    // Unsynced before the switch to WAL, which in a fresh file would flush it several times.
    if (!synced)
        db->exec("PRAGMA synchronous=OFF");
    db->exec("PRAGMA journal_mode=WAL");
    if (synced)
        db->exec("PRAGMA synchronous=NORMAL");
}

// The values of a file that passed its check. A read-only file that lacks the table has none.
stored_values read_store(SQLite::Database& db)
{
    const bool has_table = db.tableExists("kv");
    if (!has_table && sqlite3_db_readonly(db.getHandle(), "main") != 1)
        db.exec(create_table);
    return has_table ? read_values(db) : stored_values{};
}
}  // namespace

kvstore::open_result kvstore::try_open(const QString& file, bool synced)
{
    sqlite_files::install();
    sqlite_files::forget();
    std::unique_ptr<SQLite::Database> db;
    try {
        open_for_writing(db, file, synced, busy_timeout_ms_);
        if (!passes_quick_check(*db)) {
            log(2101, QStringLiteral("Key-value store %1 failed its integrity check").arg(file), 0xFFFF0000);
            return open_result::corrupt;
        }
        stored_values stored = read_store(*db);
        int refused_errno = 0;
        const int refused = file == QLatin1String(":memory:") ? 0 : refuses_writes(*db, refused_errno);
        cache_ = std::move(stored.cache);
        if (refused == 0) {
            db_ = std::move(db);
            return open_result::opened;
        }
        db.reset();
        keep_refusing_file(file, stored.rows, refused, refused_errno);
        return open_result::opened;
    } catch (const SQLite::Exception& e) {
        return refused_at_open(file, e, db);
    } catch (const std::exception& e) {
        log(2101, QStringLiteral("Key-value store %1 cannot be read: %2").arg(file, QString::fromUtf8(e.what())),
            0xFFFF0000);
        open_failure_ = cause_of(e);
        return open_result::failed;
    }
}

void kvstore::keep_refusing_file(const QString& file, const QList<std::pair<QString, QByteArray>>& rows,
                                 int sqlite_code, int system_errno)
{
    log(2105,
        QStringLiteral("Key-value store %1 refuses writes (%2): its values are kept in memory this run")
            .arg(file, QString::fromUtf8(sqlite3_errstr(sqlite_code))),
        0xFFFF0000);
    keep_in_memory(rows);
    refused_by(sqlite_code, system_errno);
}

kvstore::open_result kvstore::refused_at_open(const QString& file, const SQLite::Exception& e,
                                              std::unique_ptr<SQLite::Database>& db)
{
    log(2101, QStringLiteral("Key-value store %1 cannot be read: %2").arg(file, QString::fromUtf8(e.what())),
        0xFFFF0000);
    const int code = e.getExtendedErrorCode();
    const int system_errno = sqlite_files::errno_of(db ? db->getHandle() : nullptr, code);
    db.reset();
    const failure_cause cause = cause_of_sqlite(code, system_errno);
    // Only damage costs the stored values (the file is set aside); anything else never does.
    if (cause == failure_cause::damaged)
        return open_result::corrupt;
    if (cause == failure_cause::held)
        return open_result::busy;
    open_failure_ = cause;
    // A full disk or an I/O error while the file is set up for writing (its journal, its shared
    // memory) is no damage: what the file holds is read and kept in memory for the run.
    if (file != QLatin1String(":memory:") && read_refusing_writes(file, code, system_errno))
        return open_result::opened;
    return open_result::failed;
}

namespace {
// Runs `read` on the file without writing to it: first as SQLite reads it (it sees the write-ahead
// log through its shared memory); then, when there is a log, with the log's index in this
// connection's memory, for shared memory that cannot be set up (a full disk, a failing disk); else
// as the file stands. False when it cannot be read any way.
bool read_read_only(const QString& file, const std::function<void(SQLite::Database&)>& read)
{
    enum class way { shared_index, own_index, immutable };
    // A log that could not be looked at may hold what the last run left: it is read with its own index.
    const QString log_file = file + QStringLiteral("-wal");
    bool has_log = true;
    try {
        has_log = files::what_opens_at(log_file) == files::place::file && QFileInfo(log_file).size() > 0;
    } catch (const files::read_error&) {
    }
    for (const way w : {way::shared_index, has_log ? way::own_index : way::immutable}) {
        QUrl uri = QUrl::fromLocalFile(file);
        uri.setQuery(w == way::shared_index ? QStringLiteral("mode=ro")
                     : w == way::immutable  ? QStringLiteral("immutable=1")
                                            : QString());
        try {
            // The log's own index needs the file's locks for this connection alone, which a
            // descriptor opened for reading cannot take: the connection is opened for writing, made
            // to write nothing, and never checkpoints at its close.
            SQLite::Database db(
                uri.toString(QUrl::FullyEncoded).toStdString(),
                (w == way::own_index ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY) | SQLite::OPEN_URI);
            if (w == way::own_index) {
                sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                db.exec("PRAGMA query_only=1");
                db.exec("PRAGMA locking_mode=EXCLUSIVE");
            }
            read(db);
            return true;
        } catch (const SQLite::Exception&) {
        }
    }
    return false;
}
}  // namespace

bool kvstore::read_refusing_writes(const QString& file, int sqlite_code, int system_errno)
{
    if (!files::may_be_file(file))
        return false;
    bool sound = false;
    stored_values stored;
    const auto read = [&](SQLite::Database& db) {
        sound = passes_quick_check(db);
        if (sound && db.tableExists("kv"))
            stored = read_values(db);
    };
    if (!read_read_only(file, read) || !sound)
        return false;
    keep_in_memory(stored.rows);
    cache_ = std::move(stored.cache);
    refused_by(sqlite_code, system_errno);
    log(2105,
        QStringLiteral("Key-value store %1 refuses writes (%2): its values are kept in memory this run")
            .arg(file, QString::fromUtf8(sqlite3_errstr(sqlite_code))),
        0xFFFF0000);
    return true;
}

QVariant kvstore::on_file(const QString& key) const
{
    QVariant value;
    const auto read = [&](SQLite::Database& db) {
        if (!db.tableExists("kv"))
            return;
        SQLite::Statement q(db, "SELECT value FROM kv WHERE key = ?");
        q.bind(1, key.toStdString());
        if (q.executeStep()) {
            const auto col = q.getColumn(0);
            value = deserialise(QByteArray(static_cast<const char*>(col.getBlob()), col.getBytes()));
        }
    };
    try {
        if (db_ && !in_memory_)
            read(*db_);
        else if (!path_.isEmpty() && files::may_be_file(path_))
            read_read_only(path_, read);
    } catch (const std::exception& e) {
        log(2107,
            QStringLiteral("Key-value store %1: %2 not read back: %3").arg(path_, key, QString::fromUtf8(e.what())),
            0xFFFF0000);
        return {};
    }
    return value;
}

void kvstore::keep_in_memory(const QList<std::pair<QString, QByteArray>>& rows)
{
    auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db->exec(create_table);
    SQLite::Statement q(*db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)");
    for (const auto& [key, blob] : rows) {
        q.reset();
        q.bind(1, key.toStdString());
        q.bind(2, blob.constData(), int(blob.size()));
        q.exec();
    }
    db_ = std::move(db);
    in_memory_ = true;
}

bool kvstore::open(const QString& dir, const QString& name, bool synced)
{
    close();
    moved_aside_.clear();
    was_busy_ = false;
    open_failure_ = failure_cause::other;
    path_ = files::combine(dir, name);
    const open_result first = try_open(path_, synced);
    if (first == open_result::opened)
        return true;
    was_busy_ = first == open_result::busy;
    if (was_busy_)
        open_failure_ = failure_cause::held;
    if (first != open_result::corrupt || !QFile::exists(path_)) {
        log(2104, QStringLiteral("Key-value store %1 stays closed; its file is left as it is.").arg(path_), 0xFFFF0000);
        return false;
    }
    // Keep the bad file for inspection and start with an empty store. A file that cannot be
    // moved is never deleted: the store then stays closed.
    const QString aside = files::move_aside(dir, name);
    if (aside.isEmpty()) {
        log(2103, QStringLiteral("Cannot move the unreadable store %1 aside; it stays closed.").arg(path_), 0xFFFF0000);
        return false;
    }
    moved_aside_ = aside;
    log(2102, QStringLiteral("Moved the unreadable store aside as %1; starting empty.").arg(aside), 0xFFFF8C00);
    return try_open(path_, synced) == open_result::opened;
}

bool kvstore::open_in_memory()
{
    const QString meant = path_;
    close();
    in_memory_ = try_open(QStringLiteral(":memory:"), false) == open_result::opened;
    path_ = meant;
    return in_memory_;
}

void kvstore::close()
{
    db_.reset();
    cache_.clear();
    in_memory_ = false;
    refused_writes_ = unwritable::no;
    refusal_ = failure_cause::other;
}

void kvstore::refused_by(int sqlite_code, int system_errno)
{
    refusal_ = cause_of_sqlite(sqlite_code, system_errno);
    refused_writes_ = refusal_ == failure_cause::held   ? unwritable::in_use
                      : refusal_ == failure_cause::full ? unwritable::full
                                                        : unwritable::read_only;
}

void kvstore::require() const
{
    if (!db_)
        throw error(QStringLiteral("Key-value store is not open."));
}

void kvstore::put(const QString& key, const QVariant& given)
{
    require();
    // A text is never stored as null: a null text is kept as the empty text.
    const QVariant value =
        given.typeId() == QMetaType::QString && given.toString().isNull() ? QVariant(QStringLiteral("")) : given;
    const auto stored = cache_.constFind(key);
    if (stored != cache_.constEnd() && stored->typeId() == value.typeId() && *stored == value)
        return;
    const QByteArray blob = serialise(value);
    // QDataStream reports no error for a type it cannot write: read the value back to be sure.
    if (!is_null(value) && !deserialise(blob).isValid())
        throw error(QStringLiteral("Cannot store key %1: a value of type %2 cannot be stored")
                        .arg(key, QString::fromLatin1(value.typeName())));
    write(QStringLiteral("store key ") + key, [&](SQLite::Database& db) {
        SQLite::Statement q(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)");
        q.bind(1, key.toStdString());
        q.bind(2, blob.constData(), int(blob.size()));
        q.exec();
    });
    cache_.insert(key, value);
}

void kvstore::write(const QString& what, const std::function<void(SQLite::Database&)>& step)
{
    if (!in_memory_ && file_replaced(*db_)) {
        // SQLite would go on writing into the file it holds open, which its path no longer names.
        move_into_memory(SQLITE_READONLY_DBMOVED, QStringLiteral("its file was moved, replaced or deleted"));
    } else {
        try {
            sqlite_files::forget();
            step(*db_);
            return;
        } catch (const SQLite::Exception& e) {
            // A lock that outlasts the busy wait is refused as a full disk is: the file keeps what it
            // held and the run's values go on in memory. Memory that refuses a write has nowhere else to go.
            if (in_memory_)
                throw error(QStringLiteral("Cannot %1: %2").arg(what, QString::fromUtf8(e.what())));
            move_into_memory(e.getExtendedErrorCode(), QString::fromUtf8(e.what()),
                             sqlite_files::errno_of(db_->getHandle(), e.getExtendedErrorCode()));
        } catch (const std::exception& e) {
            throw error(QStringLiteral("Cannot %1: %2").arg(what, QString::fromUtf8(e.what())));
        }
    }
    try {
        step(*db_);
    } catch (const std::exception& e) {
        throw error(QStringLiteral("Cannot %1: %2").arg(what, QString::fromUtf8(e.what())));
    }
    // The temporary store's values are this run's only: nothing is lost, nothing is told.
    if (on_refused_ && !run_only_)
        on_refused_();
}

void kvstore::set_busy_timeout(int ms)
{
    busy_timeout_ms_ = ms;
    if (db_ && !in_memory_)
        db_->setBusyTimeout(ms);
}

void kvstore::move_into_memory(int sqlite_code, const QString& why, int system_errno)
{
    QList<std::pair<QString, QByteArray>> rows;
    for (auto it = cache_.constBegin(); it != cache_.constEnd(); ++it)
        rows.append({it.key(), serialise(it.value())});
    refused_by(sqlite_code, system_errno);
    log(2106,
        QStringLiteral("Key-value store %1 refused a write (%2): its values are kept in memory this run")
            .arg(path_, why),
        0xFFFF0000);
    // The file's connection ends here; what the file holds stays as it was.
    keep_in_memory(rows);
}

QVariant kvstore::get(const QString& key) const { return cache_.value(key); }

QVariant kvstore::getdefault(const QString& key, const QVariant& def) const
{
    auto it = cache_.constFind(key);
    if (it == cache_.constEnd() || is_null(*it))
        return def;
    return *it;
}

bool kvstore::get_bool(const QString& key, bool def) const { return read_bool(get(key), def); }

bool kvstore::containskey(const QString& key) const { return cache_.contains(key); }

void kvstore::remove(const QString& key)
{
    require();
    if (!cache_.contains(key))
        return;
    write(QStringLiteral("remove key ") + key, [&](SQLite::Database& db) {
        SQLite::Statement q(db, "DELETE FROM kv WHERE key = ?");
        q.bind(1, key.toStdString());
        q.exec();
    });
    cache_.remove(key);
}

QStringList kvstore::listkeys() const
{
    QStringList keys = cache_.keys();
    keys.sort();
    return keys;
}

void kvstore::remove_all()
{
    require();
    write(QStringLiteral("empty the store"), [](SQLite::Database& db) { db.exec("DELETE FROM kv"); });
    cache_.clear();
}

}  // namespace qv::rt
