#include "platform/sqlite_files.h"

#include <sqlite3.h>

#include <cerrno>
#include <mutex>

namespace qv::rt::sqlite_files {

namespace {

thread_local int latest = 0;
// The first errno an open met inside the current xOpen (SQLite's retry for reading replaces errno).
thread_local int first_open_errno = 0;

sqlite3_vfs* parent = nullptr;
sqlite3_vfs layer;
sqlite3_syscall_ptr system_open = nullptr;

struct layer_file {
    sqlite3_file head;
    sqlite3_file* real;
    int refused_open_errno;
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

// A failing call keeps its errno. A passing one leaves it: SQLite asks again once the failed
// statement is reset, after its rollback's calls.
int kept(int rc)
{
    const int e = errno;
    if (rc != SQLITE_OK)
        latest = e;
    return rc;
}

int x_close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int x_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    errno = 0;
    const int rc = kept(real(f)->pMethods->xRead(real(f), b, n, o));
    // A read the disk refused is the disk's failure, not damage in the file.
    return rc == SQLITE_IOERR_CORRUPTFS ? SQLITE_IOERR_READ : rc;
}
int x_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    errno = 0;
    return kept(real(f)->pMethods->xWrite(real(f), b, n, o));
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    errno = 0;
    return kept(real(f)->pMethods->xTruncate(real(f), size));
}
int x_sync(sqlite3_file* f, int flags)
{
    errno = 0;
    return kept(real(f)->pMethods->xSync(real(f), flags));
}
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int x_lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int x_unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int x_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int x_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int x_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int x_shm_map(sqlite3_file* f, int i, int size, int extend, void volatile** p)
{
    auto* file = reinterpret_cast<layer_file*>(f);
    first_open_errno = 0;
    errno = 0;
    const int rc = kept(real(f)->pMethods->xShmMap(real(f), i, size, extend, p));
    // The shared memory refused for writing and opened for reading in its place: the connection's
    // writes are refused for that errno, as for its file's.
    if (first_open_errno != 0) {
        latest = first_open_errno;
        if (file->refused_open_errno == 0)
            file->refused_open_errno = first_open_errno;
    }
    return rc;
}
int x_shm_lock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void x_shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int x_shm_unmap(sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); }
int x_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int x_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

int x_open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags)
{
    auto* file = reinterpret_cast<layer_file*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->refused_open_errno = 0;
    int opened_as = 0;
    first_open_errno = 0;
    errno = 0;
    const int rc = parent->xOpen(parent, name, file->real, flags, &opened_as);
    const int after = errno;
    const int first = first_open_errno;
    if (out_flags)
        *out_flags = opened_as;
    if (rc != SQLITE_OK || !file->real->pMethods) {
        file->head.pMethods = nullptr;
        if (rc != SQLITE_OK)
            latest = first != 0 ? first : after;
        return rc;
    }
    // Nothing since the refused open sets errno on the way to the open for reading.
    if ((flags & SQLITE_OPEN_READWRITE) && (opened_as & SQLITE_OPEN_READONLY)) {
        file->refused_open_errno = first != 0 ? first : after;
        latest = file->refused_open_errno;
    }
    const int version = file->real->pMethods->iVersion;
    file->head.pMethods = &methods[version < 1 ? 0 : version > 3 ? 2 : version - 1];
    return rc;
}

int x_delete(sqlite3_vfs*, sqlite3_filename name, int sync_dir)
{
    errno = 0;
    return kept(parent->xDelete(parent, name, sync_dir));
}

int x_last_error(sqlite3_vfs*, int, char*) { return latest; }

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

}  // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, set_up);
}

void forget() { latest = 0; }

int refused_open_errno(sqlite3* db)
{
    if (!db)
        return 0;
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f)
        return 0;
    for (const auto& m : methods)
        if (f->pMethods == &m)
            return reinterpret_cast<layer_file*>(f)->refused_open_errno;
    return 0;
}

int errno_of(sqlite3* db, int code)
{
    if (!db)
        return latest;
    if ((code & 0xff) == SQLITE_READONLY)
        return refused_open_errno(db);
    // The failing call's own, kept since the statement began; SQLite's (which it asks for only on some
    // of its ways out of a failure, not at a failed commit's) when none was kept.
    return latest != 0 ? latest : sqlite3_system_errno(db);
}

}  // namespace qv::rt::sqlite_files
