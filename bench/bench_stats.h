#pragma once
// The mean, standard deviation and largest magnitude of a benchmark's samples, and the reaction
// time benchmarks' error figures.
#include <benchmark/benchmark.h>

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::bench {

struct stats {
    double mean = 0, sd = 0, max_abs = 0;
};

inline stats stats_of(const std::vector<double>& v)
{
    stats s;
    if (v.empty())
        return s;
    for (double x : v) {
        s.mean += x;
        s.max_abs = std::max(s.max_abs, std::fabs(x));
    }
    s.mean /= double(v.size());
    for (double x : v)
        s.sd += (x - s.mean) * (x - s.mean);
    s.sd = std::sqrt(s.sd / double(v.size()));
    return s;
}

// A reaction time as it was pressed (expected) and as the engine recorded it, in its microseconds
// and its whole milliseconds; the stimulus's recorded onset against its first drawing.
struct reaction_sample {
    qint64 expected_us, recorded_us, recorded_ms, onset_err_us;
};

// The counters of the recorded reaction times' errors, in ms: "err" for the engine's
// microseconds, "stored_err" for the whole milliseconds it stores, "onset_offset" for the onset.
inline void count_reaction_errors(benchmark::State& state, const std::vector<reaction_sample>& samples)
{
    std::vector<double> err, err_ms, onset;
    for (const reaction_sample& s : samples) {
        err.push_back(double(s.recorded_us - s.expected_us) / 1000.0);
        err_ms.push_back(double(s.recorded_ms) - double(s.expected_us) / 1000.0);
        onset.push_back(double(s.onset_err_us) / 1000.0);
    }
    const stats a = stats_of(err), b = stats_of(err_ms), o = stats_of(onset);
    state.counters["trials"] = double(samples.size());
    state.counters["err_mean_ms"] = a.mean;
    state.counters["err_sd_ms"] = a.sd;
    state.counters["err_max_ms"] = a.max_abs;
    state.counters["stored_err_mean_ms"] = b.mean;
    state.counters["stored_err_sd_ms"] = b.sd;
    state.counters["stored_err_max_ms"] = b.max_abs;
    state.counters["onset_offset_mean_ms"] = o.mean;
    state.counters["onset_offset_max_ms"] = o.max_abs;
}

}  // namespace qv::bench
