#include "support/failing_looks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

namespace qv::test {

namespace {
std::mutex armed_mutex;
std::string armed_suffix;
std::atomic<int> armed_code{0};
std::atomic<int> failures{0};

// Whether a look at `path` fails now; errno is set when it does.
bool fails(const char* path)
{
    if (armed_code.load() == 0 || !path)
        return false;
    std::lock_guard<std::mutex> lock(armed_mutex);
    const size_t n = std::strlen(path);
    if (armed_suffix.empty() || n < armed_suffix.size() ||
        std::memcmp(path + n - armed_suffix.size(), armed_suffix.data(), armed_suffix.size()) != 0)
        return false;
    ++failures;
    errno = armed_code.load();
    return true;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

failing_looks::failing_looks(const QString& suffix, int code)
{
    std::lock_guard<std::mutex> lock(armed_mutex);
    armed_suffix = suffix.toStdString();
    failures = 0;
    armed_code = code;
}

failing_looks::~failing_looks() { armed_code = 0; }

int failing_looks::failed() const { return failures.load(); }

}  // namespace qv::test

// The looks of the whole process, the test program's own taking the place of the C library's.
extern "C" {
int stat(const char* path, struct stat* buf) noexcept
{
    static const auto next = qv::test::real<int (*)(const char*, struct stat*)>("stat");
    return qv::test::fails(path) ? -1 : next(path, buf);
}
int stat64(const char* path, struct stat64* buf) noexcept
{
    static const auto next = qv::test::real<int (*)(const char*, struct stat64*)>("stat64");
    return qv::test::fails(path) ? -1 : next(path, buf);
}
int lstat(const char* path, struct stat* buf) noexcept
{
    static const auto next = qv::test::real<int (*)(const char*, struct stat*)>("lstat");
    return qv::test::fails(path) ? -1 : next(path, buf);
}
int lstat64(const char* path, struct stat64* buf) noexcept
{
    static const auto next = qv::test::real<int (*)(const char*, struct stat64*)>("lstat64");
    return qv::test::fails(path) ? -1 : next(path, buf);
}
int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buf) noexcept
{
    static const auto next = qv::test::real<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    // A look at an open file (an empty path) is no look at a path.
    return path[0] != 0 && qv::test::fails(path) ? -1 : next(dirfd, path, flags, mask, buf);
}
}
