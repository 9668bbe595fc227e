#pragma once
// Helpers of the tests that start the built program as a process of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "platform/kvstore.h"
#include "support/unwritable_file.h"

namespace qv::test {

// The state letter of a running process ('T' stopped), or 0 when it has none.
inline char process_state(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const auto at = line.lastIndexOf(')');  // the name in parentheses may hold blanks
    return at >= 0 && at + 2 < line.size() ? line[at + 2] : 0;
}

// A data folder an earlier run left: a player chosen, the account page skipped.
inline void prepare_started_folder(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    rt::kvstore kvs;
    ASSERT_TRUE(kvs.open(folder, QStringLiteral("qvsettings.txt")));
    kvs.put(QStringLiteral("AccountSkip"), 1);
    kvs.put(QStringLiteral("playername"), QStringLiteral("Ann"));
    kvs.put(QStringLiteral("uniqueid"), QStringLiteral("ID-1"));
    kvs.put(QStringLiteral("age"), QStringLiteral("25-30"));
    kvs.put(QStringLiteral("yob"), 1999);
    kvs.close();
}

}  // namespace qv::test
