// Installs the crash handler in the documents folder of QUORVEL_HOME and then faults for real,
// as the first argument says: segv, abort, fpe or ill.
#include <cstdlib>
#include <cstring>

#include "crashreport/crash_reporter.h"

int main(int argc, char** argv)
{
    if (argc < 2 || !qv::crash_reporter::shared().install(QStringLiteral("helper")))
        return 2;
    const char* mode = argv[1];
    if (std::strcmp(mode, "segv") == 0) {
        volatile int* volatile nowhere = nullptr;
        *nowhere = 1;
    } else if (std::strcmp(mode, "abort") == 0) {
        std::abort();
    } else if (std::strcmp(mode, "fpe") == 0) {
        volatile int zero = 0;
        volatile int n = 7 / zero;
        (void)n;
    } else if (std::strcmp(mode, "ill") == 0) {
        __builtin_trap();
    }
    return 0;
}
