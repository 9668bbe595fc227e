#pragma once
// The mean, standard deviation and largest magnitude of a benchmark's samples.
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

}  // namespace qv::bench
