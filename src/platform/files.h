#pragma once
// File helpers over (folder, name) pairs.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/errors.h"

namespace qv::rt::files {

QString combine(const QString& dir, const QString& name);
bool exists(const QString& dir, const QString& name);
// Copies through the writer (copy_checked), replacing an existing target. Returns false on failure.
bool copy(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name);
bool remove(const QString& dir, const QString& name);
// Removes a file; one that is not there counts as removed. Throws io_error (the errno) when it
// stays.
void remove_checked(const QString& dir, const QString& name);
QStringList list(const QString& dir);  // file and folder names, sorted
qint64 size(const QString& dir, const QString& name);
// Opens a file (a path from outside) for reading only when it is a regular file: a FIFO, a device
// or a folder is refused without waiting for a writer.
bool open_regular(QFile& file, const QString& path);
// Moves a SQLite file that cannot be read out of the way, with its journal files ("-wal",
// "-shm", "-journal"), as name + ".corrupt-<ticks>" in the same folder; nothing is deleted.
// Returns the new name, or "" when the file could not be moved (it then stays as it is).
QString move_aside(const QString& dir, const QString& name);
// A file the system refused to read or write: its path and the errno, which tells the cause.
class io_error : public error {
public:
    io_error(const QString& message, const QString& path, int code);
    const QString& path() const { return path_; }
    int code() const { return code_; }  // the errno: ENOSPC is a full disk
    bool disk_full() const;
    bool read_only() const;    // EROFS, EACCES, EPERM
    bool disk_failed() const;  // EIO

private:
    QString path_;
    int code_;
};
// A file that is there and could not be read (opened, read to its end, or it is no regular file):
// never the same as a missing or an empty one.
class read_error : public io_error {
public:
    read_error(const QString& path, int code);
};
// Whole-file reads as UTF-8. read_bytes and its kin throw read_error, for a missing file too
// (code ENOENT); read_if_present gives nothing for a missing file and throws read_error for one
// that is there and cannot be read.
QStringList read_lines(const QString& dir, const QString& name);
QString read_string(const QString& dir, const QString& name);
QByteArray read_bytes(const QString& dir, const QString& name);
std::optional<QByteArray> read_if_present(const QString& dir, const QString& name);
// The one writer of every file the program keeps outside SQLite. A whole-file write goes to a
// temporary beside the target (the target's mode when it exists, else `mode` under the umask),
// writes every byte, syncs, closes and renames it into place, then syncs the folder. A failure
// at any step removes the temporary, leaves the earlier file byte for byte and throws
// write_error; after the rename (the folder's sync) the new bytes stand.
enum class write_step { open, write, sync, close, rename, sync_folder };
class write_error : public io_error {
public:
    write_error(const QString& path, write_step step, int code);
    write_step step() const { return step_; }
    // Only the folder's sync failed, after the rename: the new bytes are in place (they may not
    // survive a crash of the machine), so this error does not mean "not written". Every catch asks
    // this first and then treats the change as made (logged, never told as lost).
    bool new_bytes_stand() const { return step_ == write_step::sync_folder; }

private:
    write_step step_;
};
void write_bytes(const QString& dir, const QString& name, const QByteArray& data, int mode = 0666);
void write_string(const QString& dir, const QString& name, const QString& text);
// The same, without waiting for the disk: the new text survives a crash of the process but not
// of the machine. For a small file rewritten often (the breadcrumb), where each flush to the
// disk would cost milliseconds. Every other step is checked.
void write_string_unsynced(const QString& dir, const QString& name, const QString& text);
// The same for bytes given piece by piece by `next` (empty at the end); an exception from `next`
// leaves the earlier file and goes on to the caller.
void write_pieces(const QString& dir, const QString& name, const std::function<QByteArray()>& next, int mode = 0666);
// Adds to the end of a file (made with `mode` when missing); a failed write cuts the file back to
// its earlier length and throws write_error. `sync`: waits for the disk.
void append_bytes(const QString& dir, const QString& name, const QByteArray& data, bool sync, int mode = 0666);
// Copies through the writer (the target gets `mode` under the umask). Throws write_error when the
// target cannot be written and rt::error when the source cannot be read.
void copy_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name,
                  int mode = 0600);

// Steps of a replacement the caller stages itself (files replaced together): rename(2) and
// link(2) throw io_error with the errno; sync_folder makes the folder's entries durable and throws
// write_error (step sync_folder: what was renamed stands).
void rename_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name);
void link_checked(const QString& dir, const QString& name, const QString& to_dir, const QString& to_name);
void sync_folder(const QString& dir);

// The writer's temporaries a write cut short by a kill left in `dir` (".<name>.<pid>-<n>.part"):
// those of a process that is no running instance of this program go, or every one when this
// process holds the lock on `lock` (a file whose holder alone writes in the folder). `names`, when
// given, keeps it to the temporaries of those files (a folder other programs write in too).
// Nothing else in the folder is touched. Returns the names removed.
QStringList remove_left_temporaries(const QString& dir, const QString& lock = {}, const QStringList& names = {});

// The writer's steps for a signal handler: async-signal-safe, no allocation, no exception.
namespace in_handler {
// Makes `temp` afresh (0600); -1 when it cannot.
int open_temporary(const char* temp);
// Writes every byte (short writes, EINTR); false when one failed.
bool write_all(int fd, const char* data, size_t size);
// Syncs and closes `fd`, then renames `temp` over `target`; on a failure removes `temp`.
bool finish(int fd, const char* temp, const char* target);
}  // namespace in_handler

// Used only by tests: called before each step of every write with that step; an errno returned
// fails the step as the system would (EINTR is retried as the system's would be). `write_limit`
// > 0 cuts each write() call short to that many bytes.
struct write_seam {
    std::function<int(write_step)> fail;
    qsizetype write_limit = 0;
};
void set_write_seam(write_seam seam);

// Used only by tests: `read` is called with the path of each file read_if_present (and its kin)
// has opened, `remove` with the path before each remove_checked; an errno returned fails that
// read or removal as the system would.
struct read_seam {
    std::function<int(const QString& path)> read;
    std::function<int(const QString& path)> remove;
};
void set_read_seam(read_seam seam);

}  // namespace qv::rt::files
