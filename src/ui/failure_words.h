#pragma once
// The words of a person's action that failed (the last resort's box over the page), in the
// interface language: what happened and, where the exception's text is readable, why (a lock,
// a full disk, a file that can only be read, a disk that fails, damage and a file moved away are
// told in the cause's words of cause_words; any other reason is given as it stands).
#include <QString>

#include "platform_ui/failure_notice.h"

namespace qv {

rt::failure_notice::words failure_words(const QString& what);

}  // namespace qv
