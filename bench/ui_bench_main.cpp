#include "bench_run.h"

// Widget benchmarks run offscreen unless a platform is given.
int main(int argc, char** argv) { return qv::bench::run_benchmarks(argc, argv); }
