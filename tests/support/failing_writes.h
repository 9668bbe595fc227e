#pragma once
// Files that fail to be written, for tests: while one of these lives, every write of the
// program's one writer (rt::files) whose step is `step` fails with `code` from the `from`-th
// such step on (ENOSPC as a full disk, EIO as a failing one). Disarmed when it goes.
#include <cerrno>

#include "platform/files.h"

namespace qv::test {

class failing_writes {
public:
    explicit failing_writes(rt::files::write_step step = rt::files::write_step::write, int code = ENOSPC, int from = 1)
    {
        rt::files::set_write_seam(
            {[this, step, code, from](rt::files::write_step s) { return s == step && ++seen_ >= from ? code : 0; }});
    }
    ~failing_writes() { rt::files::set_write_seam({}); }
    failing_writes(const failing_writes&) = delete;
    failing_writes& operator=(const failing_writes&) = delete;
    int seen() const { return seen_; }

private:
    int seen_ = 0;
};

}  // namespace qv::test
