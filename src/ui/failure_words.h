#pragma once
// The words of a person's action that failed (the last resort's box over the page), in the
// interface language: what happened and, where the exception's text is readable, why (a lock,
// a full disk, a file that can only be read, a disk that fails are said in a person's words;
// any other reason is given as it stands).
#include <QString>

#include "platform_ui/failure_notice.h"

namespace qv {

// What stopped a data file's read or write, from the failure's text (SQLite's words or the
// system's): another program holding the file, a full disk, a file that can only be read, a disk
// that fails, a damaged file, or another reason. A lock, a full disk or an I/O error is never
// taken for damage.
enum class failure_cause { held, full, read_only, disk, damaged, other };
failure_cause failure_cause_of(const QString& what);

rt::failure_notice::words failure_words(const QString& what);

}  // namespace qv
