#pragma once
// File helpers over (folder, name) pairs.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qv::rt::files {

QString combine(const QString& dir, const QString& name);
bool exists(const QString& dir, const QString& name);
// Copies, replacing an existing target. Returns false on failure.
bool copy(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name);
bool remove(const QString& dir, const QString& name);
QStringList list(const QString& dir);  // file and folder names, sorted
qint64 size(const QString& dir, const QString& name);
// Opens a file (a path from outside) for reading only when it is a regular file: a FIFO, a device
// or a folder is refused without waiting for a writer.
bool open_regular(QFile& file, const QString& path);
// Moves a SQLite file that cannot be read out of the way, with its journal files ("-wal",
// "-shm", "-journal"), as name + ".corrupt-<ticks>" in the same folder; nothing is deleted.
// Returns the new name, or "" when the file could not be moved (it then stays as it is).
QString move_aside(const QString& dir, const QString& name);
// Whole-file reads and writes as UTF-8; reads throw rt::error for a missing file.
QStringList read_lines(const QString& dir, const QString& name);
QString read_string(const QString& dir, const QString& name);
QByteArray read_bytes(const QString& dir, const QString& name);
// Writes through a temporary file and renames it into place. Throws rt::error on failure.
void write_string(const QString& dir, const QString& name, const QString& text);
void write_bytes(const QString& dir, const QString& name, const QByteArray& data);
// The same, without waiting for the disk: the new text survives a crash of the process but not
// of the machine. For a small file rewritten often (the breadcrumb), where each flush to the
// disk would cost milliseconds.
void write_string_unsynced(const QString& dir, const QString& name, const QString& text);

}  // namespace qv::rt::files
