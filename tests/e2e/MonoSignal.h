#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kestrava::e2e {

// One channel of sound as floats in [-1, 1] at a known sample rate.
struct MonoSignal {
    int rate = 0;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0.0; }
};

// Interleaved 16-bit frames folded into one channel, the mean of all.
MonoSignal mixToMono(std::span<const std::int16_t> interleaved, int channels, int rate);

} // namespace kestrava::e2e
