#include "platform/sqlite_files.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace qv::rt::sqlite_files {

namespace {

// A failing call: SQLite's result, the system's errno, and when it failed (on one clock with forget()).
struct failure {
    int code = SQLITE_OK;
    int error = 0;
    std::uint64_t stamp = 0;
};

std::atomic<std::uint64_t> clock{0};
thread_local std::uint64_t since = 0;  // this thread's latest forget()
thread_local failure latest;           // this thread's latest failing call, whatever its file
thread_local failure unowned;          // ... of a call no open database owns (a failed open, a temporary file)
// The first errno an open met inside the current xOpen (SQLite's retry for reading replaces errno).
thread_local int first_open_errno = 0;

// What one database of a connection keeps: the latest failing call on its files (the database, its
// journal, its WAL, its shared memory) and the errno of its refused open for writing.
struct database_record {
    failure failed;
    int refused_open_errno = 0;
};
// Keyed by the database's name as SQLite hands it to the open (one per database of a connection:
// sqlite3_db_filename gives the same pointer back); `owner_of` takes a name of its files to that key.
std::mutex records_lock;
std::unordered_map<const char*, database_record> records;
std::unordered_map<const char*, const char*> owner_of;

sqlite3_vfs* parent = nullptr;
sqlite3_vfs layer;
sqlite3_syscall_ptr system_open = nullptr;

struct layer_file {
    sqlite3_file head;
    sqlite3_file* real;
    const char* database;  // the key of the database whose file this is (nullptr: none)
    bool owns;             // the database's own file: its record goes with it
    int refused_open;      // opened for reading in place of writing: the errno of the refusal
};
sqlite3_io_methods methods[3];

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<layer_file*>(f)->real; }

int tracked_open(const char* path, int flags, int mode)
{
    const int fd = reinterpret_cast<int (*)(const char*, int, int)>(system_open)(path, flags, mode);
    if (fd < 0 && first_open_errno == 0)
        first_open_errno = errno;
    return fd;
}

// The failures an errno tells more exactly. A short read is none: SQLite fills the rest with zeros
// and goes on (a journal's or a new file's end).
bool told_by_errno(int code)
{
    const int primary = code & 0xff;
    return (primary == SQLITE_IOERR && code != SQLITE_IOERR_SHORT_READ) || primary == SQLITE_FULL ||
           primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY;
}

// What fails is kept with its errno for its database (nullptr: for no database). A passing call
// leaves what was kept: SQLite asks once the failed statement is reset, after its rollback's calls.
void keep(const char* database, int code, int error)
{
    if (!told_by_errno(code))
        return;
    const failure f{code, error, ++clock};
    latest = f;
    if (database) {
        const std::lock_guard hold(records_lock);
        if (const auto it = records.find(database); it != records.end()) {
            it->second.failed = f;
            return;
        }
    }
    unowned = f;
}

int kept(sqlite3_file* f, int rc)
{
    const int e = errno;
    if (rc == SQLITE_OK)
        return rc;
    // A write to a file opened for reading in place of writing fails for the refusal's reason.
    const auto* file = reinterpret_cast<layer_file*>(f);
    keep(file->database, rc, e == EBADF && file->refused_open != 0 ? file->refused_open : e);
    return rc;
}

int x_close(sqlite3_file* f)
{
    auto* file = reinterpret_cast<layer_file*>(f);
    const int rc = real(f)->pMethods->xClose(real(f));
    if (file->owns) {
        const std::lock_guard hold(records_lock);
        // A database closed inside a statement (VACUUM INTO's target, a detached one) leaves its
        // failure to the connection that is told of it.
        if (const auto it = records.find(file->database);
            it != records.end() && it->second.failed.stamp > unowned.stamp)
            unowned = it->second.failed;
        records.erase(file->database);
        std::erase_if(owner_of, [file](const auto& entry) { return entry.second == file->database; });
    }
    return rc;
}
int x_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    errno = 0;
    int rc = real(f)->pMethods->xRead(real(f), b, n, o);
    // A read the disk refused is the disk's failure, not damage in the file.
    if (rc == SQLITE_IOERR_CORRUPTFS)
        rc = SQLITE_IOERR_READ;
    return kept(f, rc);
}
int x_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xWrite(real(f), b, n, o));
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xTruncate(real(f), size));
}
int x_sync(sqlite3_file* f, int flags)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xSync(real(f), flags));
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xFileSize(real(f), size));
}
int x_lock(sqlite3_file* f, int l)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xLock(real(f), l));
}
int x_unlock(sqlite3_file* f, int l)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xUnlock(real(f), l));
}
int x_check_reserved(sqlite3_file* f, int* out)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xCheckReservedLock(real(f), out));
}
// Not kept: its failures are hints SQLite does without (a size hint) or answers to questions.
int x_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int x_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int x_shm_map(sqlite3_file* f, int i, int size, int extend, void volatile** p)
{
    auto* file = reinterpret_cast<layer_file*>(f);
    first_open_errno = 0;
    errno = 0;
    const int rc = real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
    const int refused = first_open_errno;
    keep(file->database, rc, refused != 0 ? refused : errno);
    // The shared memory refused for writing and opened for reading in its place: the connection's
    // writes are refused for that errno, as for its file's.
    if (refused != 0 && file->database) {
        keep(file->database, SQLITE_CANTOPEN, refused);
        const std::lock_guard hold(records_lock);
        if (const auto it = records.find(file->database); it != records.end() && it->second.refused_open_errno == 0)
            it->second.refused_open_errno = refused;
    }
    return rc;
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags)
{
    errno = 0;
    return kept(f, real(f)->pMethods->xShmLock(real(f), offset, n, flags));
}
void x_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int x_shm_unmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int x_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int x_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// A database's own file opens a record for it, under the names SQLite gives its journal and WAL.
void open_record(const char* name)
{
    const std::lock_guard hold(records_lock);
    records[name] = database_record{};
    owner_of[name] = name;
    if (const char* journal = sqlite3_filename_journal(name))
        owner_of[journal] = name;
    if (const char* wal = sqlite3_filename_wal(name))
        owner_of[wal] = name;
}

const char* owner(const char* name)
{
    if (!name)
        return nullptr;
    const std::lock_guard hold(records_lock);
    const auto it = owner_of.find(name);
    return it == owner_of.end() ? nullptr : it->second;
}

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags)
{
    auto* file = reinterpret_cast<layer_file*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->owns = (flags & SQLITE_OPEN_MAIN_DB) && name && *name;
    file->database = file->owns ? name : owner(name);
    file->refused_open = 0;
    int opened_as = 0;
    first_open_errno = 0;
    errno = 0;
    const int rc = parent->xOpen(parent, name, file->real, flags, &opened_as);
    const int after = errno;
    const int refused = first_open_errno != 0 ? first_open_errno : after;
    if (out_flags)
        *out_flags = opened_as;
    if (rc != SQLITE_OK || !file->real->pMethods) {
        file->head.pMethods = nullptr;
        if (rc != SQLITE_OK)
            keep(file->owns ? nullptr : file->database, rc, refused);
        return rc;
    }
    if (file->owns)
        open_record(name);
    // Opened for reading in place of writing: nothing since the refused open sets errno on the way.
    if ((flags & SQLITE_OPEN_READWRITE) && (opened_as & SQLITE_OPEN_READONLY)) {
        file->refused_open = refused;
        keep(file->database, SQLITE_CANTOPEN, refused);
        if (file->owns) {
            const std::lock_guard hold(records_lock);
            records[name].refused_open_errno = refused;
        }
    }
    const int version = file->real->pMethods->iVersion;
    file->head.pMethods = &methods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    return rc;
}

int x_delete(sqlite3_vfs*, sqlite3_filename name, int sync_dir)
{
    errno = 0;
    const int rc = parent->xDelete(parent, name, sync_dir);
    if (rc != SQLITE_OK)
        keep(owner(name), rc, errno);
    return rc;
}

bool since_forget(const failure& f) { return f.stamp > since; }

// SQLite asks as it meets a failure, on the thread that met it.
int x_last_error(sqlite3_vfs*, int, char*) { return since_forget(latest) ? latest.error : 0; }

void set_up()
{
    parent = sqlite3_vfs_find(nullptr);
    if (!parent)
        return;
    layer = *parent;
    layer.zName = "qv";
    layer.szOsFile = int(sizeof(layer_file)) + parent->szOsFile;
    layer.pNext = nullptr;
    layer.pAppData = nullptr;
    layer.xOpen = x_open;
    layer.xDelete = x_delete;
    layer.xGetLastError = x_last_error;
    // The calls that are SQLite's own overrides go to the system's layer as they are.
    layer.xSetSystemCall = nullptr;
    layer.xGetSystemCall = nullptr;
    layer.xNextSystemCall = nullptr;
    if (layer.iVersion > 2)
        layer.iVersion = 2;
    for (int v = 1; v <= 3; ++v)
        methods[v - 1] = sqlite3_io_methods{
            v,          x_close,       x_read,           x_write,        x_truncate,    x_sync,   x_file_size,
            x_lock,     x_unlock,      x_check_reserved, x_file_control, x_sector_size, x_device, x_shm_map,
            x_shm_lock, x_shm_barrier, x_shm_unmap,      x_fetch,        x_unfetch};
    // The open's own errno, before SQLite retries it for reading only.
    sqlite3_vfs* system = sqlite3_vfs_find("unix");
    if (system && system->iVersion >= 3 && system->xGetSystemCall && system->xSetSystemCall) {
        system_open = system->xGetSystemCall(system, "open");
        if (system_open)
            system->xSetSystemCall(system, "open", reinterpret_cast<sqlite3_syscall_ptr>(&tracked_open));
    }
    sqlite3_vfs_register(&layer, 1);
}

// The record of each database of `db` (its main one, the attached ones).
template <class F>
void for_each_record(sqlite3* db, F&& f)
{
    const std::lock_guard hold(records_lock);
    for (int i = 0;; ++i) {
        const char* schema = sqlite3_db_name(db, i);
        if (!schema)
            return;
        const char* name = sqlite3_db_filename(db, schema);
        if (const auto it = name ? records.find(name) : records.end(); it != records.end())
            f(schema, it->second);
    }
}

}  // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, set_up);
}

void forget() { since = ++clock; }

int refused_open_errno(sqlite3* db)
{
    if (!db)
        return 0;
    int refused = 0;
    for_each_record(db, [&refused](const char* schema, const database_record& r) {
        if (std::string_view(schema) == "main")
            refused = r.refused_open_errno;
    });
    return refused;
}

int errno_of(sqlite3* db, int code)
{
    if (db && (code & 0xff) == SQLITE_READONLY)
        return refused_open_errno(db);
    if (!told_by_errno(code))
        return 0;
    // The latest failure of the code's kind since forget(): a failure SQLite did without, or one of
    // another connection, names no other.
    const auto of_kind = [code](const failure& f) { return since_forget(f) && (f.code & 0xff) == (code & 0xff); };
    failure found;
    if (db)
        for_each_record(db, [&](const char*, const database_record& r) {
            if (of_kind(r.failed) && r.failed.stamp > found.stamp)
                found = r.failed;
        });
    if (found.stamp == 0 && of_kind(unowned))
        found = unowned;
    return found.error;
}

}  // namespace qv::rt::sqlite_files
