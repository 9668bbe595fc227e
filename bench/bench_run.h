#pragma once
// The main of the widget benchmarks: offscreen unless a platform is given, the log quiet.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/log.h"

namespace qv::bench {

// Runs the benchmarks named on the command line; before runs once the application exists.
inline int run_benchmarks(int argc, char** argv, void (*before)() = nullptr)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    rt::set_log_quiet(true);
    if (before)
        before();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qv::bench
