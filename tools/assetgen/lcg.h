#pragma once
// A small fixed-seed generator, so that every build draws the same pictures.
#include <cstdint>

namespace qv::tools {

class lcg {
public:
    explicit lcg(uint32_t seed) : state_(seed) {}
    // The next number in [0, 1).
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return double(state_ >> 8) / double(1u << 24);
    }

private:
    uint32_t state_;
};

}  // namespace qv::tools
