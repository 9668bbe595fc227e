#pragma once
// The key-value store: a SQLite file holding key -> QVariant (serialised with QDataStream),
// so values come back with the type they were stored with. Every put is in the file when
// the call returns. A file that SQLite reports as corrupt or not a database is moved aside
// and the store starts empty; a store locked by another connection is waited for (busy
// time-out) and, when the lock stays, left closed and untouched.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace SQLite {
class Database;
}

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
    // Opens an empty store kept in memory only (for a run whose file cannot be used); path()
    // keeps naming the file that was meant.
    bool open_in_memory();
    bool in_memory() const { return in_memory_; }
    // Why the last open kept a readable file's values in memory: the file refused a write.
    enum class unwritable { no, read_only, full };
    unwritable refused_writes() const { return refused_writes_; }

    // How long a statement waits for another connection's lock before failing (ms).
    void set_busy_timeout(int ms) { busy_timeout_ms_ = ms; }
    static constexpr int default_busy_timeout_ms = 2000;

    // Throws rt::error on failure. A null text is stored as the empty text: no text key is ever null.
    // A value equal to the stored one (same type) writes nothing.
    void put(const QString& key, const QVariant& value);
    QVariant get(const QString& key) const;  // null when absent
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
    void keep_in_memory(const QList<std::pair<QString, QByteArray>>& rows);
    void require() const;
    std::unique_ptr<SQLite::Database> db_;
    QHash<QString, QVariant> cache_;
    QString path_;
    QString moved_aside_;
    bool was_busy_ = false;
    bool in_memory_ = false;
    unwritable refused_writes_ = unwritable::no;
    int busy_timeout_ms_ = default_busy_timeout_ms;
};

}  // namespace qv::rt
