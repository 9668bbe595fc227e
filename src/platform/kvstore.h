#pragma once
// The key-value store: a SQLite file holding key -> QVariant (serialised with QDataStream),
// so values come back with the type they were stored with. Every put is in the file when
// the call returns. A file that SQLite reports as corrupt or not a database is moved aside
// and the store starts empty; a store locked by another connection is waited for (busy
// time-out) and, when the lock stays, left closed and untouched (a write it keeps out later in
// the run moves the store into memory, as a full disk does).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/failure_cause.h"

namespace SQLite {
class Database;
class Exception;
}  // namespace SQLite

namespace qv::rt {

class kvstore {
public:
    kvstore();
    ~kvstore();
    kvstore(const kvstore&) = delete;
    kvstore& operator=(const kvstore&) = delete;

    // Opens (creating when missing). Returns false when the file cannot be opened (locked past
    // the busy time-out, unreadable, or a fresh file cannot be made); the file then stays.
    // `synced` false for a store that starts empty at every start (the temporary store): its
    // writes never wait for the disk, so they would not outlive a crash of the machine.
    bool open(const QString& dir, const QString& name, bool synced = true);
    void close();
    bool is_open() const { return db_ != nullptr; }
    QString path() const { return path_; }
    // Name of the file a corrupt store was moved to at the last open (empty when none).
    QString moved_aside() const { return moved_aside_; }
    // The last open failed because another connection held the file past the busy time-out.
    bool was_busy() const { return was_busy_; }
    // Why the last open failed, in the classifier's terms (held for was_busy()); meaningful after
    // open() returned false.
    failure_cause open_failure() const { return open_failure_; }
    // Opens an empty store kept in memory only (for a run whose file cannot be used); path()
    // keeps naming the file that was meant.
    bool open_in_memory();
    bool in_memory() const { return in_memory_; }
    // Whether the store keeps its values in memory because the file refused a write, at the open
    // or later: in_use (another program's lock outlasted the busy wait), full, or read_only for
    // every other cause. Only what the start does next; the words follow refusal().
    enum class unwritable { no, read_only, full, in_use };
    unwritable refused_writes() const { return refused_writes_; }
    // The cause of that refusal in the classifier's terms (a failing disk, a file moved away, ...);
    // meaningful while refused_writes() is not `no`.
    failure_cause refusal() const { return refusal_; }
    // Called once when a write the file refuses moves the store into memory (not at the open).
    void on_refused_writes(std::function<void()> observer) { on_refused_ = std::move(observer); }
    // A store of values that only this run needs (the temporary store): a write its file does not
    // take moves it into memory as any store's does, but is not reported. Kept across opens.
    void set_run_only(bool on) { run_only_ = on; }
    bool run_only() const { return run_only_; }

    // How long a statement waits for another connection's lock before failing (ms); also for an
    // open store.
    void set_busy_timeout(int ms);
    static constexpr int default_busy_timeout_ms = 2000;

    // A write the file refuses (full, read-only, an I/O error, another connection's lock that
    // outlasts the busy wait), or one whose file is no longer at its path (moved, deleted, or
    // replaced by another file or a folder since the open), moves the store into memory for the
    // rest of the run and the value is kept there. Throws rt::error for a value that cannot be stored and a closed
    // store. A null text is stored as the empty text: no text key is ever null. A value equal to the stored one (same
    // type) writes nothing.
    void put(const QString& key, const QVariant& value);
    QVariant get(const QString& key) const;  // null when absent
    // The value as the file holds it, read back from the file itself (also while the store keeps
    // its values in memory): null when the file lacks the key or cannot be read. What a later
    // start will find.
    QVariant on_file(const QString& key) const;
    QVariant getdefault(const QString& key, const QVariant& def) const;
    bool get_bool(const QString& key, bool def) const;  // 1/0, "true"/"false", booleans
    bool containskey(const QString& key) const;
    void remove(const QString& key);
    QStringList listkeys() const;
    void remove_all();

    // Deletes a store's file and its journal files (the temporary store at start).
    static void delete_files(const QString& dir, const QString& name);

private:
    enum class open_result { opened, corrupt, busy, failed };
    open_result try_open(const QString& file, bool synced);
    // Its steps: a file that was read but refuses writes keeps its values in memory (told by
    // SQLite's code of the refusal); an open SQLite refused is told by its cause.
    void keep_refusing_file(const QString& file, const QList<std::pair<QString, QByteArray>>& rows, int sqlite_code,
                            int system_errno);
    open_result refused_at_open(const QString& file, const SQLite::Exception& e, std::unique_ptr<SQLite::Database>& db);
    void keep_in_memory(const QList<std::pair<QString, QByteArray>>& rows);
    // Reads the values of a file that failed to open for writing (not for damage) into memory;
    // false when it cannot be read either.
    bool read_refusing_writes(const QString& file, int sqlite_code, int system_errno);
    void require() const;
    // Runs a write on the file; when the file refuses it, moves the values into memory and runs
    // it there.
    void write(const QString& what, const std::function<void(SQLite::Database&)>& step);
    void move_into_memory(int sqlite_code, const QString& why, int system_errno = 0);
    // Records why the file refused a write, from SQLite's extended code.
    void refused_by(int sqlite_code, int system_errno = 0);
    std::unique_ptr<SQLite::Database> db_;
    QHash<QString, QVariant> cache_;
    QString path_;
    QString moved_aside_;
    bool was_busy_ = false;
    failure_cause open_failure_ = failure_cause::other;
    bool in_memory_ = false;
    unwritable refused_writes_ = unwritable::no;
    failure_cause refusal_ = failure_cause::other;
    int busy_timeout_ms_ = default_busy_timeout_ms;
    bool run_only_ = false;
    std::function<void()> on_refused_;
};

}  // namespace qv::rt
