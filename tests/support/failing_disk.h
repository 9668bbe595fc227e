#pragma once
// A disk that fails on demand, for tests: an SQLite file system over the usual one that, while
// armed, answers every write to the chosen database file (and, if asked, to its journals) with
// the given SQLite error, as a full disk or a failing one would. Installed as the default for
// the connections opened after install().
#include <QString>

namespace qv::test {

class failing_disk {
public:
    static void install();
    static void uninstall();
    // Writes to files whose path ends with file_suffix fail with code (SQLITE_FULL,
    // SQLITE_IOERR_WRITE...); with journals, writes to "<file>-journal" and "<file>-wal" too.
    static void arm(const QString& file_suffix, int code, bool journals);
    // Writes to every file opened through it fail with code, as on a disk that is full as a whole.
    static void arm_every_file(int code);
    // Reads and writes of the database file fail with code (SQLITE_IOERR_READ...), as on a disk that
    // cannot be read.
    static void arm_reads(const QString& file_suffix, int code);
    // Reads of the database file at or past the offset fail with code: its first pages read, the
    // others not, as on a disk failing in places.
    static void arm_reads_past(const QString& file_suffix, int code, qint64 offset);
    // Opens of the database file fail with code: a file that cannot be opened, nor made where it is
    // missing (a disk that stays full, a failing one).
    static void arm_opens(const QString& file_suffix, int code);
    static void disarm();
};

}  // namespace qv::test
