#pragma once
#include <QtGlobal>

namespace qv::rt {

// Real milliseconds since the system started this process's main thread: the time it has run
// and waited to run (/proc/self/schedstat, in ns), so loading the libraries counts. Time spent
// blocked (reading a cold disk) is not counted. -1 when it cannot be read.
qint64 process_age_ms();

}  // namespace qv::rt
