// Loaded into the sweep's session (LD_PRELOAD): counts every write-side call on the watched folders
// (open for writing, write, sync, truncate, close of a file open for writing, rename, link, unlink,
// mkdir) and every read-side call on their files (read, pread, readv, preadv), wherever in the
// process it is made, and fails the chosen one: the call returns -1 with errno set to the named
// error, as the system's would. Reads through a memory map (SQLite's shared memory index) cannot
// be caught here.
// QV_SWEEP_DIRS     the watched folders, ':' between them (absolute paths)
// QV_SWEEP_KIND     once:   the chosen write-side call fails, the rest go through
//                   onward: the chosen write-side call and every one after it but a removal fail
//                           (a disk that fills and stays full)
//                   read:   the chosen read-side call fails (always EIO: a failing disk)
// QV_SWEEP_FAIL_AT  N (unset or 0: nothing fails, the calls are only counted)
// In place of N, the chosen call is the first, whichever thread makes it, that meets each of these
// that is set:
// QV_SWEEP_FAIL_SITE    its caller is one of the file's (a file outside the watched folders): lines
//                       "frame <offset> <class> <function>" name the program's own frames by their
//                       offset in the executable (class L a layer's, skipped; T the test's own code,
//                       where the caller ends; P the program's, its function a number) and lines
//                       "caller <function> [<function>]" the callers. A call's caller is the functions
//                       of its first two P frames, counted from the call out to the first T frame or
//                       frame of the event loop (the test's waits beyond it vary with timing); a frame
//                       the file does not name is a function of its own, which no caller holds.
// QV_SWEEP_FAIL_FILE    its file, as file_key names it
// QV_SWEEP_FAIL_STEP    it comes in this step of the session (qv_sweep_step)
// QV_SWEEP_FAIL_CALLS   it is one of these calls (',' between them)
// QV_SWEEP_ERRNO    the write-side failure's errno: ENOSPC (default) or EIO. A full disk refuses no
//                   open of a file that is there (it takes no room): the next call is chosen.
// QV_SWEEP_LOG      a file (outside the watched folders) that takes one line per call counted,
//                   "w<n> <stack> <call> <path>" or "r<n> <stack> <call> <path>" (" THERE" after an
//                   open of a file that is there, which a full disk does not refuse; " FAILS" after a
//                   failing one), "site <stack> <frames>" the first time a stack is met (each frame
//                   as "module+0xoffset", or "module:symbol+0xoffset" in a library) and "count
//                   <writes> <reads>" at the end
// QV_SWEEP_KEEP     a folder (outside the watched ones) that takes a copy of each file renamed into a
//                   watched folder, as it stands after the rename, named by its call's number
//                   ("kept <n> <path>" in the log): the contents a file held during the run
// The session calls qv_sweep_step at each step, asks qv_sweep_failed whether a call failed, and
// makes its own reads and copies between qv_sweep_quiet(1) and qv_sweep_quiet(0) (not counted).
// Only the process that loaded the shim first counts: programs it starts inherit LD_PRELOAD but
// stay untouched. The shim's own work (a stack walk may open a library) is not counted.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/auxv.h>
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
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

enum class kind { once, onward, read };

struct open_file {
    std::string path;
    bool writing = false;
    dev_t dev = 0;
    ino_t ino = 0;
};

// Whether `fd` is still the file opened (a descriptor closed past close(), by fclose or dup2, may
// come back as a socket's).
bool same_file(int fd, const open_file& file)
{
    struct stat now;
    return ::fstat(fd, &now) == 0 && now.st_dev == file.dev && now.st_ino == file.ino;
}

// An own frame's class in a site's file: a layer's (skipped), the test's (the caller ends) or the
// program's with its function's number.
struct frame_class {
    char what = 'P';
    int function = -1;
};

struct state {
    bool active = false;
    std::vector<std::string> dirs;
    kind mode = kind::once;
    long fail_at = 0;
    const void* exe = nullptr;  // the executable's load address: its frames are the program's own
    std::unordered_map<unsigned long, frame_class> frames;
    std::set<std::vector<int>> fail_callers;
    bool by_caller = false;
    std::string fail_file;
    int fail_step = -1;
    std::unordered_set<std::string> fail_calls;
    bool by_key = false;
    int step = -1;
    bool failed = false;
    int error = ENOSPC;
    int log_fd = -1;
    std::string keep;
    long writes = 0;
    long reads = 0;
    std::unordered_map<int, open_file> fds;
    std::unordered_set<std::string> sites;
    std::recursive_mutex guard;
};

state& st()
{
    static state* s = new state;  // never destroyed: calls may come during the process's end
    return *s;
}

thread_local bool in_shim = false;  // the shim's own calls go through uncounted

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

// Reads a site's file (QV_SWEEP_FAIL_SITE) with plain system calls.
void read_site(const char* path)
{
    state& s = st();
    const int fd = int(::syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC));
    if (fd < 0)
        return;
    std::string text;
    char buf[65536];
    long n = 0;
    while ((n = ::syscall(SYS_read, fd, buf, sizeof(buf))) > 0)
        text.append(buf, size_t(n));
    ::syscall(SYS_close, fd);
    for (size_t from = 0; from < text.size();) {
        const size_t to = std::min(text.find('\n', from), text.size());
        const std::string line = text.substr(from, to - from);
        from = to + 1;
        char what = 0;
        unsigned long offset = 0;
        int function = -1, second = -1;
        if (std::sscanf(line.c_str(), "frame %lx %c %d", &offset, &what, &function) == 3)
            s.frames[offset] = frame_class{what, function};
        else if (line == "caller")
            s.fail_callers.insert({});  // the test's own code made the call
        else if (const int got = std::sscanf(line.c_str(), "caller %d %d", &function, &second); got >= 1)
            s.fail_callers.insert(got == 2 ? std::vector<int>{function, second} : std::vector<int>{function});
    }
}

// Whether a library's function runs the event loop: the caller ends there.
bool event_loop(const char* symbol)
{
    for (const char* mark : {"10QEventLoop", "16QCoreApplication13processEvents",
                             "16QCoreApplication16sendPostedEvents", "QEventDispatcher", "g_main_context_dispatch"})
        if (std::strstr(symbol, mark))
            return true;
    return false;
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
    const auto split = [](const char* text, std::unordered_set<std::string>& into) {
        std::string all = text;
        for (size_t from = 0; from <= all.size();) {
            const size_t to = std::min(all.find(',', from), all.size());
            if (to > from)
                into.insert(all.substr(from, to - from));
            from = to + 1;
        }
    };
    if (Dl_info exe{}; ::dladdr(reinterpret_cast<void*>(::getauxval(AT_ENTRY)), &exe))
        s.exe = exe.dli_fbase;
    if (const char* f = std::getenv("QV_SWEEP_FAIL_SITE"); f && *f) {
        read_site(f);
        s.by_caller = true;
        s.by_key = true;
    }
    if (const char* f = std::getenv("QV_SWEEP_FAIL_FILE"); f && *f) {
        s.fail_file = f;
        s.by_key = true;
    }
    if (const char* f = std::getenv("QV_SWEEP_FAIL_STEP"); f && *f) {
        s.fail_step = std::atoi(f);
        s.by_key = true;
    }
    if (const char* f = std::getenv("QV_SWEEP_FAIL_CALLS"); f && *f)
        split(f, s.fail_calls);
    if (const char* k = std::getenv("QV_SWEEP_KIND"))
        s.mode = std::strcmp(k, "onward") == 0 ? kind::onward : std::strcmp(k, "read") == 0 ? kind::read : kind::once;
    if (const char* e = std::getenv("QV_SWEEP_ERRNO"))
        s.error = std::strcmp(e, "EIO") == 0 ? EIO : ENOSPC;
    if (s.mode == kind::read)
        s.error = EIO;
    if (const char* l = std::getenv("QV_SWEEP_LOG"))
        s.log_fd = int(::syscall(SYS_openat, AT_FDCWD, l, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (const char* k = std::getenv("QV_SWEEP_KEEP"))
        s.keep = k;
    s.active = !s.dirs.empty();
}

__attribute__((destructor)) void finish()
{
    state& s = st();
    if (!s.active)
        return;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    put_log("count " + std::to_string(s.writes) + " " + std::to_string(s.reads) + "\n");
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

// The call's site: its stack, each frame as its module and the offset in it (the same in every
// run, whatever the load addresses), the shim's own frames left out. Logged the first time.
// `caller`: the call's caller as the site's file names it (QV_SWEEP_FAIL_SITE).
std::string site(std::string& stack, std::vector<int>& caller)
{
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    stack.clear();
    caller.clear();
    state& s = st();
    bool ended = false;
    Dl_info self{};
    ::dladdr(reinterpret_cast<void*>(&put_log), &self);
    for (int i = 0; i < depth; ++i) {
        Dl_info info{};
        // A return address points after its call: one byte back stays in the calling line.
        void* at = static_cast<char*>(frames[i]) - 1;
        if (!::dladdr(at, &info) || !info.dli_fname) {
            stack += " ?";
            continue;
        }
        if (info.dli_fbase == self.dli_fbase)
            continue;
        const char* base = std::strrchr(info.dli_fname, '/');
        char frame[512];
        const unsigned long off =
            static_cast<unsigned long>(static_cast<char*>(at) - static_cast<char*>(info.dli_fbase));
        const bool own = info.dli_fbase == s.exe;
        if (own && !ended) {
            const auto known = s.frames.find(off);
            const frame_class c = known == s.frames.end() ? frame_class{} : known->second;
            if (c.what == 'T')
                ended = true;
            else if (c.what == 'P')
                caller.push_back(c.function);
            ended = ended || caller.size() == 2;
        } else if (!own && info.dli_sname && event_loop(info.dli_sname)) {
            ended = true;
        }
        if (info.dli_sname && info.dli_saddr && !own)
            std::snprintf(frame, sizeof(frame), " %s:%s+0x%lx", base ? base + 1 : info.dli_fname, info.dli_sname,
                          static_cast<unsigned long>(static_cast<char*>(at) - static_cast<char*>(info.dli_saddr)));
        else
            std::snprintf(frame, sizeof(frame), " %s+0x%lx", base ? base + 1 : info.dli_fname, off);
        stack += frame;
    }
    char id[24];
    std::snprintf(id, sizeof(id), "%016zx", std::hash<std::string>{}(stack));
    if (s.sites.insert(id).second)
        put_log(std::string("site ") + id + stack + "\n");
    return id;
}

bool is_removal(const char* call) { return std::strncmp(call, "unlink", 6) == 0; }

// The file a call stands for: a database's journals are the database's, the writer's temporary
// (".<name>.<pid>-<n>.part") the file it replaces, a player's id (drawn afresh in every run) "ID";
// every removal is one: "(removal)".
std::string file_key(const char* call, const std::string& path)
{
    if (is_removal(call))
        return "(removal)";
    static const std::regex temporary(R"(^(.*/)\.(.+)\.[0-9]+-[0-9]+\.part$)");
    static const std::regex journal(R"(-(journal|wal|shm)$)");
    static const std::regex id(R"([0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4})");
    std::string key = std::regex_replace(path, temporary, "$1$2");
    key = std::regex_replace(key, journal, "");
    return std::regex_replace(key, id, "ID");
}

// Counts a write-side (`write_side`) or read-side call on `path`; true when this one is to fail,
// errno then set to the failure's. `allocates`: the call may take room on the disk (a full disk
// refuses only those; an open of a file that is there takes none), else it fails only for EIO.
bool fails(const char* call, const std::string& path, bool write_side, bool allocates = true)
{
    state& s = st();
    if (!s.active || in_shim || !watched(path))
        return false;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    in_shim = true;
    const long n = write_side ? ++s.writes : ++s.reads;
    std::string stack;
    std::vector<int> caller;
    const std::string id = site(stack, caller);
    bool fail = false;
    if (write_side != (s.mode == kind::read)) {
        // The chosen call: the N-th, or the first that meets the key.
        const bool chosen = s.fail_at > 0 ? n == s.fail_at
                                          : s.by_key && !s.failed && (s.fail_step < 0 || s.fail_step == s.step) &&
                                                (s.fail_calls.empty() || s.fail_calls.count(call) > 0) &&
                                                (!s.by_caller || s.fail_callers.count(caller) > 0) &&
                                                (s.fail_file.empty() || s.fail_file == file_key(call, path));
        // A full disk still lets a file go (after the chosen call, removals go through) and opens
        // a file that is there: the call after it is chosen in its place.
        const bool can_fail = allocates || s.error != ENOSPC;
        fail = can_fail && (chosen || (s.mode == kind::onward && s.failed && !is_removal(call)));
        s.failed = s.failed || (chosen && can_fail);
    }
    put_log((write_side ? "w" : "r") + std::to_string(n) + " " + id + " " + call + " " + path +
            (allocates ? "" : " THERE") + (fail ? " FAILS" : "") + "\n");
    in_shim = false;
    if (fail)
        errno = s.error;
    return fail;
}

// A copy of the file just renamed to `path` into the keep folder (plain system calls: not counted).
void keep(const std::string& path)
{
    state& s = st();
    if (s.keep.empty() || !s.active || in_shim || !watched(path))
        return;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    const int saved = errno;
    const std::string copy = s.keep + "/" + std::to_string(s.writes);
    const int from = int(::syscall(SYS_openat, AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC));
    const int to = int(::syscall(SYS_openat, AT_FDCWD, copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    char buf[65536];
    long n = 0;
    while (from >= 0 && to >= 0 && (n = ::syscall(SYS_read, from, buf, sizeof(buf))) > 0)
        ::syscall(SYS_write, to, buf, n);
    for (const int fd : {from, to})
        if (fd >= 0)
            ::syscall(SYS_close, fd);
    put_log("kept " + std::to_string(s.writes) + " " + path + "\n");
    errno = saved;
}

// The file open on `fd` when it is in a watched folder; `writing` only those open for writing.
bool tracked(int fd, open_file& file, bool writing)
{
    state& s = st();
    if (!s.active || in_shim)
        return false;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    auto it = s.fds.find(fd);
    if (it == s.fds.end())
        return false;
    if (!same_file(fd, it->second)) {
        s.fds.erase(it);
        return false;
    }
    if (writing && !it->second.writing)
        return false;
    file = it->second;
    return true;
}

bool fails_fd(const char* call, int fd, bool write_side = true)
{
    open_file file;
    return tracked(fd, file, false) && fails(call, file.path, write_side);
}

bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

void remember(int fd, const std::string& path, bool writing)
{
    state& s = st();
    if (fd < 0 || !s.active)
        return;
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    struct stat info;
    if (watched(path) && ::fstat(fd, &info) == 0)
        s.fds[fd] = open_file{path, writing, info.st_dev, info.st_ino};
    else
        s.fds.erase(fd);
}

// Only a call that would change the folder counts: a file that is not there, a folder that is.
bool exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

mode_t mode_of(int flags, va_list& args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

int open_at(const char* call, int dirfd, const char* path, int flags, mode_t mode)
{
    const std::string full = absolute(dirfd, path);
    if (writes(flags) && fails(call, full, true, !exists(full)))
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
        remember(fd, full, writes(flags));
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

// A file open for writing whose close fails: the descriptor is gone all the same (as on Linux),
// the error is the caller's to see.
int close(int fd)
{
    open_file file;
    const bool failing = tracked(fd, file, true) && fails("close", file.path, true);
    const int e = errno;
    state& s = st();
    if (s.active) {
        std::lock_guard<std::recursive_mutex> lock(s.guard);
        s.fds.erase(fd);
    }
    const int r = real<int (*)(int)>("close")(fd);
    if (failing) {
        errno = e;
        return -1;
    }
    return r;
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

ssize_t read(int fd, void* buf, size_t n)
{
    if (fails_fd("read", fd, false))
        return -1;
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, buf, n);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at)
{
    if (fails_fd("pread", fd, false))
        return -1;
    return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off64_t at)
{
    if (fails_fd("pread64", fd, false))
        return -1;
    return real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64")(fd, buf, n, at);
}

ssize_t readv(int fd, const struct iovec* v, int count)
{
    if (fails_fd("readv", fd, false))
        return -1;
    return real<ssize_t (*)(int, const struct iovec*, int)>("readv")(fd, v, count);
}

ssize_t preadv(int fd, const struct iovec* v, int count, off_t at)
{
    if (fails_fd("preadv", fd, false))
        return -1;
    return real<ssize_t (*)(int, const struct iovec*, int, off_t)>("preadv")(fd, v, count, at);
}

ssize_t preadv64(int fd, const struct iovec* v, int count, off64_t at)
{
    if (fails_fd("preadv64", fd, false))
        return -1;
    return real<ssize_t (*)(int, const struct iovec*, int, off64_t)>("preadv64")(fd, v, count, at);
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
    if (fails("rename", watched(b) ? b : a, true))
        return -1;
    const int r = real<int (*)(const char*, const char*)>("rename")(from, to);
    if (r == 0)
        keep(b);
    return r;
}

int renameat(int fromfd, const char* from, int tofd, const char* to)
{
    const std::string a = absolute(fromfd, from), b = absolute(tofd, to);
    if (fails("renameat", watched(b) ? b : a, true))
        return -1;
    const int r = real<int (*)(int, const char*, int, const char*)>("renameat")(fromfd, from, tofd, to);
    if (r == 0)
        keep(b);
    return r;
}

int renameat2(int fromfd, const char* from, int tofd, const char* to, unsigned flags)
{
    const std::string a = absolute(fromfd, from), b = absolute(tofd, to);
    if (fails("renameat2", watched(b) ? b : a, true))
        return -1;
    const int r =
        real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromfd, from, tofd, to, flags);
    if (r == 0)
        keep(b);
    return r;
}

int link(const char* from, const char* to)
{
    if (fails("link", absolute(AT_FDCWD, to), true))
        return -1;
    return real<int (*)(const char*, const char*)>("link")(from, to);
}

int linkat(int fromfd, const char* from, int tofd, const char* to, int flags)
{
    if (fails("linkat", absolute(tofd, to), true))
        return -1;
    return real<int (*)(int, const char*, int, const char*, int)>("linkat")(fromfd, from, tofd, to, flags);
}

int unlink(const char* path)
{
    const std::string full = absolute(AT_FDCWD, path);
    if (exists(full) && fails("unlink", full, true))
        return -1;
    return real<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    const std::string full = absolute(dirfd, path);
    if (exists(full) && fails("unlinkat", full, true))
        return -1;
    return real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}

int mkdir(const char* path, mode_t mode)
{
    const std::string full = absolute(AT_FDCWD, path);
    if (!exists(full) && fails("mkdir", full, true))
        return -1;
    return real<int (*)(const char*, mode_t)>("mkdir")(path, mode);
}

// The session's step (its number from 0): a key's call comes in its step.
void qv_sweep_step(int index)
{
    state& s = st();
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    s.step = index;
}

// Whether the chosen call failed.
int qv_sweep_failed()
{
    state& s = st();
    std::lock_guard<std::recursive_mutex> lock(s.guard);
    return s.failed ? 1 : 0;
}

// The calling thread's calls from 1 until 0 are the session's own: neither counted nor failed.
void qv_sweep_quiet(int on) { in_shim = on != 0; }
}
