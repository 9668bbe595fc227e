#pragma once
// Files that cannot be looked at, for tests: while one of these lives, every stat, lstat and statx
// of this process (the program's, Qt's, SQLite's) on a path that ends with `suffix` fails with
// `code` (EIO as a failing disk, EACCES as a folder on the way this user may not search), while an
// open of it passes: a look that fails is told apart from a file that is not there. Put back when
// it goes. The looks are replaced in the test program itself, for every test in it.
#include <QString>

namespace qv::test {

class failing_looks {
public:
    failing_looks(const QString& suffix, int code);
    ~failing_looks();
    failing_looks(const failing_looks&) = delete;
    failing_looks& operator=(const failing_looks&) = delete;
    // How many looks failed.
    int failed() const;
};

}  // namespace qv::test
