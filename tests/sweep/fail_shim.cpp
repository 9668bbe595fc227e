// Loaded into the sweep's session (LD_PRELOAD): counts every write-side call on the watched folders
// (open for writing, write, sync, truncate, rename, link, unlink, mkdir) wherever in the process it
// is made, and fails the N-th one.
// QV_SWEEP_DIRS     the watched folders, ':' between them (absolute paths)
// QV_SWEEP_FAIL_AT  N: the N-th call fails (unset or 0: none fails, the calls are only counted)
// QV_SWEEP_ERRNO    the failure's errno: ENOSPC (default) or EIO
// QV_SWEEP_LOG      a file (outside the watched folders) that takes one line per call counted
//                   ("<n> <call> <path>"), the failing call's backtrace, and "count <n>" at the end
// Only the process that loaded the shim first counts: programs it starts inherit LD_PRELOAD but
// stay untouched.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct state {
    bool active = false;
    std::vector<std::string> dirs;
    long fail_at = 0;
    int error = ENOSPC;
    int log_fd = -1;
    long count = 0;
    bool failed = false;
    std::unordered_map<int, std::string> fds;
    std::recursive_mutex guard;
};

state& st()
{
    static state* s = new state;  // never destroyed: calls may come during the process's end
    return *s;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void put_log(const std::string& line)
{
    state& s = st();
    if (s.log_fd < 0)
        return;
    const char* p = line.data();
    size_t left = line.size();
    while (left > 0) {
        const long n = ::syscall(SYS_write, s.log_fd, p, left);
        if (n <= 0)
            return;
        p += n;
        left -= size_t(n);
    }
}

__attribute__((constructor)) void start()
{
    state& s = st();
    const char* mine = std::getenv("QV_SWEEP_PID");
    if (mine && std::atol(mine) != long(::getpid()))
        return;  // a program the session started
    char pid[32];
    std::snprintf(pid, sizeof(pid), "%ld", long(::getpid()));
    ::setenv("QV_SWEEP_PID", pid, 1);
    const char* dirs = std::getenv("QV_SWEEP_DIRS");
    if (!dirs || !*dirs)
        return;
    std::string all = dirs;
    size_t from = 0;
    while (from <= all.size()) {
        const size_t to = all.find(':', from);
        std::string d = all.substr(from, to == std::string::npos ? std::string::npos : to - from);
        while (d.size() > 1 && d.back() == '/')
            d.pop_back();
        if (!d.empty())
            s.dirs.push_back(d);
        if (to == std::string::npos)
            break;
        from = to + 1;
    }
    if (const char* n = std::getenv("QV_SWEEP_FAIL_AT"))
        s.fail_at = std::atol(n);
    if (const char* e = std::getenv("QV_SWEEP_ERRNO"))
        s.error = std::strcmp(e, "EIO") == 0 ? EIO : std::strcmp(e, "ENOSPC") == 0 ? ENOSPC : std::atoi(e);
    if (const char* l = std::getenv("QV_SWEEP_LOG"))
        s.log_fd = int(::syscall(SYS_openat, AT_FDCWD, l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    s.active = !s.dirs.empty();
}

__attribute__((destructor)) void finish()
{
    state& s = st();
    if (!s.active)
        return;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    put_log("count " + std::to_string(s.count) + "\n");
}

bool watched(const std::string& path)
{
    for (const std::string& d : st().dirs)
        if (path.compare(0, d.size(), d) == 0 && (path.size() == d.size() || path[d.size()] == '/'))
            return true;
    return false;
}

std::string fd_path(int fd)
{
    char link[64];
    char buf[4096];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

// The absolute path of `path` as seen from the folder `dirfd`.
std::string absolute(int dirfd, const char* path)
{
    if (!path)
        return {};
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char buf[4096];
        if (!::getcwd(buf, sizeof(buf)))
            return path;
        base = buf;
    } else {
        base = fd_path(dirfd);
    }
    return base + "/" + path;
}

// Counts a write-side call on `path`; true when this one is to fail (errno is set).
bool fails(const char* call, const std::string& path)
{
    state& s = st();
    if (!s.active || !watched(path))
        return false;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    const long n = ++s.count;
    const bool fail = s.fail_at > 0 && n == s.fail_at;
    put_log(std::to_string(n) + " " + call + " " + path + (fail ? " FAILS" : "") + "\n");
    if (fail) {
        s.failed = true;
        void* frames[48];
        const int depth = ::backtrace(frames, 48);
        put_log("backtrace\n");
        if (s.log_fd >= 0)
            ::backtrace_symbols_fd(frames, depth, s.log_fd);
        put_log("end backtrace\n");
    }
    return fail;
}

bool fails_fd(const char* call, int fd)
{
    state& s = st();
    if (!s.active)
        return false;
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(s.guard);
        auto it = s.fds.find(fd);
        if (it == s.fds.end())
            return false;
        path = it->second;
    }
    return fails(call, path);
}

bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

void remember(int fd, const std::string& path)
{
    state& s = st();
    if (fd < 0 || !s.active)
        return;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    if (watched(path))
        s.fds[fd] = path;
    else
        s.fds.erase(fd);
}

mode_t mode_of(int flags, va_list& args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

int open_at(const char* call, int dirfd, const char* path, int flags, mode_t mode)
{
    const std::string full = absolute(dirfd, path);
    if (writes(flags) && fails(call, full))
        return -1;
    int fd;
    if (std::strcmp(call, "open") == 0)
        fd = real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
    else if (std::strcmp(call, "open64") == 0)
        fd = real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
    else if (std::strcmp(call, "openat") == 0)
        fd = real<int (*)(int, const char*, int, ...)>("openat")(dirfd, path, flags, mode);
    else
        fd = real<int (*)(int, const char*, int, ...)>("openat64")(dirfd, path, flags, mode);
    if (fd >= 0) {
        const int saved = errno;
        remember(fd, full);
        errno = saved;
    }
    return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_at("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_at("open64", AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_at("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_at("openat64", dirfd, path, flags, mode);
}

int close(int fd)
{
    state& s = st();
    if (s.active) {
        std::lock_guard<std::recursive_mutex> lock(s.guard);
        s.fds.erase(fd);
    }
    return real<int (*)(int)>("close")(fd);
}

ssize_t write(int fd, const void* buf, size_t n)
{
    if (fails_fd("write", fd))
        return -1;
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    if (fails_fd("pwrite", fd))
        return -1;
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at)
{
    if (fails_fd("pwrite64", fd))
        return -1;
    return real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64")(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* v, int count)
{
    if (fails_fd("writev", fd))
        return -1;
    return real<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, v, count);
}

int fsync(int fd)
{
    if (fails_fd("fsync", fd))
        return -1;
    return real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    if (fails_fd("fdatasync", fd))
        return -1;
    return real<int (*)(int)>("fdatasync")(fd);
}

int ftruncate(int fd, off_t length)
{
    if (fails_fd("ftruncate", fd))
        return -1;
    return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}

int ftruncate64(int fd, off64_t length)
{
    if (fails_fd("ftruncate64", fd))
        return -1;
    return real<int (*)(int, off64_t)>("ftruncate64")(fd, length);
}

ssize_t copy_file_range(int in, off64_t* in_at, int out, off64_t* out_at, size_t n, unsigned flags)
{
    if (fails_fd("copy_file_range", out))
        return -1;
    return real<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned)>("copy_file_range")(in, in_at, out, out_at,
                                                                                                n, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t n)
{
    if (fails_fd("sendfile", out))
        return -1;
    return real<ssize_t (*)(int, int, off_t*, size_t)>("sendfile")(out, in, at, n);
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t n)
{
    if (fails_fd("sendfile64", out))
        return -1;
    return real<ssize_t (*)(int, int, off64_t*, size_t)>("sendfile64")(out, in, at, n);
}

int rename(const char* from, const char* to)
{
    const std::string a = absolute(AT_FDCWD, from), b = absolute(AT_FDCWD, to);
    if (fails("rename", watched(b) ? b : a))
        return -1;
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int fromfd, const char* from, int tofd, const char* to)
{
    const std::string a = absolute(fromfd, from), b = absolute(tofd, to);
    if (fails("renameat", watched(b) ? b : a))
        return -1;
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromfd, from, tofd, to);
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags)
{
    const std::string a = absolute(fromfd, from), b = absolute(tofd, to);
    if (fails("renameat2", watched(b) ? b : a))
        return -1;
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromfd, from, tofd, to, flags);
}

int link(const char* from, const char* to)
{
    if (fails("link", absolute(AT_FDCWD, to)))
        return -1;
    return real<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags)
{
    if (fails("linkat", absolute(tofd, to)))
        return -1;
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromfd, from, tofd, to, flags);
}

// Only a call that would change the folder counts: a file that is not there, a folder that is.
bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

int unlink(const char* path)
{
    const std::string full = absolute(AT_FDCWD, path);
    if (exists(full) && fails("unlink", full))
        return -1;
    return real<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    const std::string full = absolute(dirfd, path);
    if (exists(full) && fails("unlinkat", full))
        return -1;
    return real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    const std::string full = absolute(AT_FDCWD, path);
    if (!exists(full) && fails("mkdir", full))
        return -1;
    return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}
}
