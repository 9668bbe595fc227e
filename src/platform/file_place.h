#pragma once
// What stands at a path where a file is expected: the rule that names a folder, a named pipe, a
// socket, a device or a link in a file's place, for every message that tells the person.
#include <QString>

namespace qv::rt::files {

enum class place { missing, file, folder, link, pipe, socket, device };
// Looked at as itself (lstat): a link to a file is a link, not a file.
place what_is_at(const QString& path);
// What stands at `path` as an open finds it (stat: a link is what it points to). `missing` only
// when nothing is there (ENOENT, ENOTDIR); a look that failed otherwise (EACCES on a folder on
// the way, EIO) is no answer: throws read_error with its errno, never "missing".
place what_opens_at(const QString& path);
// Whether a file may stand at `path` to be read: a regular file is there, or the look failed (no
// answer: the read that follows tells). False for nothing there and for a folder, a pipe, a device.
bool may_be_file(const QString& path);
// The file's system refuses locks on it (none there, or none it can give now): a lock asked for
// it would fail whoever held what. False where it answers, and where the file cannot be opened.
bool refuses_locks(const QString& path);

}  // namespace qv::rt::files
