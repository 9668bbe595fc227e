// Loaded into the program by the single-instance tests (LD_PRELOAD) to stand for a data folder whose
// locks do not work:
// QUORVEL_TEST_LOCKS=refused   every lock on a file of the data folder (QUORVEL_HOME) is refused
//                              (ENOLCK), as on a network folder without its lock service: the run's
//                              lock and note, and the stores' and the databases' locks alike;
// QUORVEL_TEST_LOCKS=unshared  every lock on the run's lock and note ("quorvel.lock", "quorvel.run",
//                              "quorvel.run.new") is granted and none is seen, as through a view of the
//                              folder that does not pass locks on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
enum class mode { real, refused, unshared };

mode mode_for(int fd)
{
    const char* m = std::getenv("QUORVEL_TEST_LOCKS");
    if (!m)
        return mode::real;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof(path) - 1);
    if (n <= 0)
        return mode::real;
    path[n] = 0;
    if (std::strcmp(m, "refused") == 0) {
        static char* home = [] {
            const char* h = std::getenv("QUORVEL_HOME");
            return h ? ::realpath(h, nullptr) : nullptr;
        }();
        const size_t length = home ? std::strlen(home) : 0;
        return home && std::strncmp(path, home, length) == 0 && path[length] == '/' ? mode::refused : mode::real;
    }
    const char* name = std::strrchr(path, '/');
    name = name ? name + 1 : path;
    if (std::strcmp(name, "quorvel.lock") != 0 && std::strncmp(name, "quorvel.run", 11) != 0)
        return mode::real;
    if (std::strcmp(m, "unshared") == 0)
        return mode::unshared;
    return mode::real;
}

bool is_lock_command(int cmd)
{
    return cmd == F_SETLK || cmd == F_SETLKW || cmd == F_GETLK || cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW ||
           cmd == F_OFD_GETLK;
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int lock_command(const char* real_name, int fd, int cmd, void* arg)
{
    using fcntl_t = int (*)(int, int, ...);
    if (is_lock_command(cmd)) {
        switch (mode_for(fd)) {
            case mode::refused:
                errno = ENOLCK;
                return -1;
            case mode::unshared:
                if (cmd == F_GETLK || cmd == F_OFD_GETLK)
                    static_cast<struct flock*>(arg)->l_type = F_UNLCK;
                return 0;
            case mode::real:
                break;
        }
    }
    return next<fcntl_t>(real_name)(fd, cmd, arg);
}
}  // namespace

extern "C" {

int flock(int fd, int operation)
{
    switch (mode_for(fd)) {
        case mode::refused:
            errno = ENOLCK;
            return -1;
        case mode::unshared:
            return 0;
        case mode::real:
            break;
    }
    return next<int (*)(int, int)>("flock")(fd, operation);
}

int fcntl(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    return lock_command("fcntl", fd, cmd, arg);
}

int fcntl64(int fd, int cmd, ...)
{
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    return lock_command("fcntl64", fd, cmd, arg);
}
}
