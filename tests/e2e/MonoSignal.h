#pragma once

#include <vector>

namespace kestrava::e2e {

// One channel of sound as floats in [-1, 1] at a known sample rate.
struct MonoSignal {
    int rate = 0;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

} // namespace kestrava::e2e
