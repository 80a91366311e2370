#pragma once

#include "audio/WaveImage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrava {

// A clip asked for: its own copy of the samples, when it was asked for, and
// how long after that it may still start sounding.
struct ClipRequest {
    std::uint64_t serial = 0;
    std::chrono::steady_clock::time_point requested;
    std::chrono::milliseconds startDeadline{0};
    ClipFormat format;
    std::vector<std::byte> samples;
};

} // namespace kestrava
