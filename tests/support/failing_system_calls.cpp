/*
 * Swaps eight entries in the system call table of SQLite's "unix" VFS for wrappers that either
 * answer -1 with a chosen errno or pass the call on to the function that stood there before. The
 * armed suffix, kind, code, count and saved pointers are file-level variables shared by the
 * wrappers, because a plain C function pointer carries no object. The constructor sets them and
 * then installs the wrappers; the destructor puts the saved functions back. One object may live at
 * a time: a second would save the first one's wrappers as the functions to pass on to, and they
 * would call themselves.
 */
#include "support/failing_system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/sqlite_files.h"

namespace qv::test {

namespace {
QByteArray armed_suffix;
failing_system_calls::fails armed_what = failing_system_calls::fails::reads;
int armed_code = 0;
int failures = 0;
// A null pointer here means that the VFS offers no such call: nothing was replaced, and there is
// nothing to put back.
sqlite3_syscall_ptr put_back_open = nullptr, put_back_pread = nullptr, put_back_pread64 = nullptr,
                    put_back_read = nullptr, put_back_pwrite = nullptr, put_back_pwrite64 = nullptr,
                    put_back_write = nullptr, put_back_ftruncate = nullptr;

sqlite3_vfs* system_layer() { return sqlite3_vfs_find("unix"); }

bool names_armed(const char* path) { return path && QByteArray(path).endsWith(armed_suffix); }
// A read or write gets a descriptor and no path, so the path is looked up in the link that Linux
// keeps for each open descriptor.
bool fd_armed(int fd)
{
    char link[PATH_MAX] = {};
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
    // readlink writes no closing zero; the byte held back keeps the last one of the zeroed array
    // as the end.
    const ssize_t n = readlink(proc.constData(), link, sizeof link - 1);
    return n > 0 && names_armed(link);
}
// Gives what a refused system call gives, -1 with errno set; the wrappers that return ssize_t
// widen the same -1.
int fail()
{
    ++failures;
    errno = armed_code;
    return -1;
}

int on_open(const char* path, int flags, int mode)
{
    // The access mode is a field and not a bit (O_RDONLY is 0), so it is masked out first: O_RDWR
    // | O_CREAT leaves O_RDWR and fails, O_RDONLY passes.
    if (armed_what == failing_system_calls::fails::opens_for_writing && (flags & O_ACCMODE) != O_RDONLY &&
        names_armed(path))
        return fail();
    // The table holds one generic pointer type; the call must go through the function's real
    // signature.
    return reinterpret_cast<int (*)(const char*, int, int)>(put_back_open)(path, flags, mode);
}
ssize_t on_pread(int fd, void* b, size_t n, off_t o)
{
    if (armed_what == failing_system_calls::fails::reads && fd_armed(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off_t)>(put_back_pread)(fd, b, n, o);
}
ssize_t on_pread64(int fd, void* b, size_t n, off64_t o)
{
    if (armed_what == failing_system_calls::fails::reads && fd_armed(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, void*, size_t, off64_t)>(put_back_pread64)(fd, b, n, o);
}
ssize_t on_read(int fd, void* b, size_t n)
{
    if (armed_what == failing_system_calls::fails::reads && fd_armed(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, void*, size_t)>(put_back_read)(fd, b, n);
}

bool fails_writes(int fd) { return armed_what == failing_system_calls::fails::writes && fd_armed(fd); }
ssize_t on_pwrite(int fd, const void* b, size_t n, off_t o)
{
    if (fails_writes(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(put_back_pwrite)(fd, b, n, o);
}
ssize_t on_pwrite64(int fd, const void* b, size_t n, off64_t o)
{
    if (fails_writes(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(put_back_pwrite64)(fd, b, n, o);
}
ssize_t on_write(int fd, const void* b, size_t n)
{
    if (fails_writes(fd))
        return fail();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(put_back_write)(fd, b, n);
}

// A file's growth on a full disk (a shared memory file's set-up) fails as its writes do.
int on_ftruncate(int fd, off_t size)
{
    if (fails_writes(fd))
        return fail();
    return reinterpret_cast<int (*)(int, off_t)>(put_back_ftruncate)(fd, size);
}

// The old function is saved before the new one is set, since the wrapper needs it from its first
// call on.
void replace(const char* name, sqlite3_syscall_ptr& put_back, sqlite3_syscall_ptr with)
{
    sqlite3_vfs* v = system_layer();
    put_back = v->xGetSystemCall(v, name);
    if (put_back)
        v->xSetSystemCall(v, name, with);
}
}  // namespace

failing_system_calls::failing_system_calls(const QString& suffix, fails what, int code)
{
    // Below the program's file layer, which takes the system's open as it stands when it comes.
    rt::sqlite_files::install();
    // The whole state is in place before the first replace, as a wrapper may be called as soon as
    // it is in the table.
    armed_suffix = suffix.toUtf8();
    armed_what = what;
    armed_code = code;
    failures = 0;
    replace("open", put_back_open, reinterpret_cast<sqlite3_syscall_ptr>(&on_open));
    replace("pread", put_back_pread, reinterpret_cast<sqlite3_syscall_ptr>(&on_pread));
    replace("pread64", put_back_pread64, reinterpret_cast<sqlite3_syscall_ptr>(&on_pread64));
    replace("read", put_back_read, reinterpret_cast<sqlite3_syscall_ptr>(&on_read));
    replace("pwrite", put_back_pwrite, reinterpret_cast<sqlite3_syscall_ptr>(&on_pwrite));
    replace("pwrite64", put_back_pwrite64, reinterpret_cast<sqlite3_syscall_ptr>(&on_pwrite64));
    replace("write", put_back_write, reinterpret_cast<sqlite3_syscall_ptr>(&on_write));
    replace("ftruncate", put_back_ftruncate, reinterpret_cast<sqlite3_syscall_ptr>(&on_ftruncate));
}

failing_system_calls::~failing_system_calls()
{
    // Each saved pointer goes back under its own name, so this list must match the constructor's.
    sqlite3_vfs* v = system_layer();
    for (auto [name, ptr] : {std::pair{"open", put_back_open}, std::pair{"pread", put_back_pread},
                             std::pair{"pread64", put_back_pread64}, std::pair{"read", put_back_read},
                             std::pair{"pwrite", put_back_pwrite}, std::pair{"pwrite64", put_back_pwrite64},
                             std::pair{"write", put_back_write}, std::pair{"ftruncate", put_back_ftruncate}})
        if (ptr)
            v->xSetSystemCall(v, name, ptr);
    armed_code = 0;
}

int failing_system_calls::failed() const { return failures; }

}  // namespace qv::test
