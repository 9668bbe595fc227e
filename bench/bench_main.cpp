/*
 * Runs the registered benchmarks inside a QCoreApplication, with logging quiet.
 */
#include <benchmark/benchmark.h>
#include <QCoreApplication>

#include "platform/log.h"

int main(int argc, char** argv)
{
    // Keeps a reference to argc, which Initialize then changes.
    QCoreApplication app(argc, argv);
    qv::rt::set_log_quiet(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
