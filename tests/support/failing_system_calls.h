#pragma once
// The system's answers under SQLite, for tests: while one of these lives, SQLite's own calls on a
// file whose path ends with `suffix` fail as a disk would answer them (errno set): every read
// (EIO: a failing disk), every write or growth (ENOSPC, EDQUOT, EIO), or every open for writing (ENOSPC, EIO,
// EACCES), an open for reading passing. Through SQLite's replaceable system calls, below the program's file layer, as
// the system's own refusals come. Put back when it goes.
#include <sqlite3.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

namespace qv::test {

class failing_system_calls {
public:
    enum class fails { reads, writes, opens_for_writing };
    failing_system_calls(const QString& suffix, fails what, int code);
    ~failing_system_calls();
    failing_system_calls(const failing_system_calls&) = delete;
    failing_system_calls& operator=(const failing_system_calls&) = delete;
    // How many calls failed.
    int failed() const;
};

}  // namespace qv::test
