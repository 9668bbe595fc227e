#pragma once
// Files that are there and cannot be read, for tests: while one of these lives, every read of the
// program's reader (rt::files::read_if_present and its kin) of a file whose path ends with
// `suffix` (every file for "") fails with `code` (EIO as a failing disk) once the file is open; a
// missing file stays missing. Disarmed when it goes. `failing_removals` does the same for
// rt::files::remove_checked.
#include <QString>
#include <cerrno>

#include "platform/files.h"

namespace qv::test {

class failing_reads {
public:
    explicit failing_reads(const QString& suffix = QString(), int code = EIO)
    {
        rt::files::set_read_seam({[this, suffix, code](const QString& path) {
                                      if (!path.endsWith(suffix))
                                          return 0;
                                      ++seen_;
                                      return code;
                                  },
                                  {}});
    }
    ~failing_reads() { rt::files::set_read_seam({}); }
    failing_reads(const failing_reads&) = delete;
    failing_reads& operator=(const failing_reads&) = delete;
    int seen() const { return seen_; }

private:
    int seen_ = 0;
};

class failing_removals {
public:
    explicit failing_removals(const QString& suffix = QString(), int code = EIO)
    {
        rt::files::set_read_seam(
            {{}, [suffix, code](const QString& path) { return path.endsWith(suffix) ? code : 0; }});
    }
    ~failing_removals() { rt::files::set_read_seam({}); }
    failing_removals(const failing_removals&) = delete;
    failing_removals& operator=(const failing_removals&) = delete;
};

}  // namespace qv::test
