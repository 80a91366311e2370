#pragma once

// Finding clips in a recording of the sink, and the spread of what was
// measured, for bench/win-api-compare.
#include "bench/ClipLoudness.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace heard {

struct Spread {
    double median = 0;
    double max = 0;
};

inline Spread spreadOf(std::vector<double> values) {
    if (values.empty()) {
        return {};
    }
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

// First and last loud frame of interleaved stereo.
inline std::optional<std::pair<std::size_t, std::size_t>>
loudSpan(const std::vector<std::int16_t>& s) {
    std::optional<std::pair<std::size_t, std::size_t>> span;
    for (std::size_t frame = 0; frame * 2 + 1 < s.size(); ++frame) {
        if (std::max(std::abs(int(s[frame * 2])), std::abs(int(s[frame * 2 + 1]))) >
            clip_loudness::loudLevel) {
            if (!span) {
                span = {frame, frame};
            }
            span->second = frame;
        }
    }
    return span;
}

} // namespace heard
