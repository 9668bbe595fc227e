/*
 * Puts a thin SQLite file system in front of the default one and makes chosen calls return an
 * error code. x_open wraps each file that the base system opens, and the other functions forward
 * to that inner file unless the shared armed state says to fail. That state is read at each call,
 * so arming and disarming also act on files already open, provided they were opened after
 * install().
 */
#include "support/failing_disk.h"

#include <sqlite3.h>

#include <QByteArray>
#include <cstring>

#include "platform/sqlite_files.h"

namespace qv::test {

namespace {

// A code of SQLITE_OK means disarmed. The arm functions replace the whole state with positional
// initialisers, so nothing carries over from an earlier call, and a new field belongs at the end.
struct armed_state {
    QByteArray suffix;
    int code = SQLITE_OK;
    bool journals = false;
    bool every_file = false;
    bool reads = false;            // reads fail too
    sqlite3_int64 reads_from = 0;  // only reads at or past this offset
    bool opens = false;            // the file cannot be opened (nor made)
};
armed_state armed;
sqlite3_vfs* base = nullptr;  // the usual file system (kept: files opened through the shim still use it)
bool installed = false;
sqlite3_vfs shim;
sqlite3_io_methods methods;

// SQLite allocates this as raw memory and sees it as an sqlite3_file, so head has to come first.
// No constructor or destructor runs on it, which is why path is a pointer that x_open creates and
// x_close deletes.
struct shim_file {
    sqlite3_file head;
    sqlite3_file* real;
    bool main_file;  // the database itself, not a journal
    QByteArray* path;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<shim_file*>(f)->real; }

// Armed for "norms.db", this matches the database ".../norms.db", and with journals also
// "norms.db-journal" and "norms.db-wal". every_file is tested first because it needs neither a
// suffix nor a path.
bool failing(sqlite3_file* f)
{
    const auto* s = reinterpret_cast<shim_file*>(f);
    if (armed.code != SQLITE_OK && armed.every_file)
        return true;
    // Any path ends with an empty suffix, so an empty one has to be turned away here.
    if (armed.code == SQLITE_OK || armed.suffix.isEmpty() || !s->path)
        return false;
    if (s->main_file)
        return s->path->endsWith(armed.suffix);
    return armed.journals && (s->path->endsWith(armed.suffix + "-journal") || s->path->endsWith(armed.suffix + "-wal"));
}

int x_close(sqlite3_file* f)
{
    auto* s = reinterpret_cast<shim_file*>(f);
    const int rc = s->real->pMethods->xClose(s->real);
    delete s->path;
    s->path = nullptr;
    return rc;
}
int x_read(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    // The start of the read decides: with reads_from 4096, a read at 0 passes and one at 4096
    // fails.
    if (armed.reads && o >= armed.reads_from && failing(f))
        return armed.code;
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int x_write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    if (failing(f))
        return armed.code;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int x_truncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (failing(f))
        return armed.code;
    return real(f)->pMethods->xTruncate(real(f), size);
}
// Syncs, locks and the other calls below are forwarded even while armed.
int x_sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int x_file_size(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int x_lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int x_unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int x_check_reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int x_file_control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int x_sector_size(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int x_device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int x_shm_map(sqlite3_file* f, int i, int size, int extend, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), i, size, extend, p);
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
    auto* s = reinterpret_cast<shim_file*>(f);
    // The base system's own file object lies directly behind shim_file, in the room that szOsFile
    // reserves.
    s->real = reinterpret_cast<sqlite3_file*>(s + 1);
    s->path = nullptr;
    s->main_file = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    // Failing before the base is called also keeps a missing file from being created. Temporary
    // files can come without a name, hence the null test.
    if (armed.opens && s->main_file && name && QByteArray(name).endsWith(armed.suffix)) {
        s->head.pMethods = nullptr;
        return armed.code;
    }
    const int rc = base->xOpen(base, name, s->real, flags, out_flags);
    if (rc != SQLITE_OK || !s->real->pMethods) {
        // With null methods SQLite does not call xClose, so path is created only after this point.
        s->head.pMethods = nullptr;
        return rc;
    }
    if (name)
        s->path = new QByteArray(name);
    s->head.pMethods = &methods;
    return rc;
}

}  // namespace

void failing_disk::install()
{
    // A second pass would find the shim as the default and make it its own base, so x_open would
    // call itself without end.
    if (installed)
        return;
    installed = true;
    // Over the program's own file layer, which must stay below it when this one goes.
    qv::rt::sqlite_files::install();
    base = sqlite3_vfs_find(nullptr);
    // The copy keeps the base's other entries, such as delete and access, along with the data they
    // rely on.
    shim = *base;
    shim.zName = "failing_disk";
    shim.szOsFile = int(sizeof(shim_file)) + base->szOsFile;
    shim.pNext = nullptr;
    shim.xOpen = x_open;
    methods = sqlite3_io_methods{3,           x_close,   x_read,     x_write,          x_truncate,     x_sync,
                                 x_file_size, x_lock,    x_unlock,   x_check_reserved, x_file_control, x_sector_size,
                                 x_device,    x_shm_map, x_shm_lock, x_shm_barrier,    x_shm_unmap,    x_fetch,
                                 x_unfetch};
    sqlite3_vfs_register(&shim, 1);
}

// Files still open keep working, as shim, methods and base stay in place after the unregistering.
void failing_disk::uninstall()
{
    disarm();
    if (!installed)
        return;
    installed = false;
    sqlite3_vfs_unregister(&shim);
    sqlite3_vfs_register(base, 1);
}

void failing_disk::arm(const QString& file_suffix, int code, bool journals)
{
    armed = {file_suffix.toUtf8(), code, journals, false};
}

void failing_disk::arm_every_file(int code) { armed = {QByteArray(), code, true, true}; }

void failing_disk::arm_reads(const QString& file_suffix, int code)
{
    armed = {file_suffix.toUtf8(), code, false, false, true};
}

void failing_disk::arm_reads_past(const QString& file_suffix, int code, qint64 offset)
{
    // The offset limits reads only; writes to the file fail wherever they start.
    armed = {file_suffix.toUtf8(), code, false, false, true, offset};
}

void failing_disk::arm_opens(const QString& file_suffix, int code)
{
    // Connections already open on the file can still read, but their writes fail, since code and
    // suffix are set too.
    armed = {file_suffix.toUtf8(), code, false, false, false, 0, true};
}

void failing_disk::disarm() { armed = {}; }

}  // namespace qv::test
