#pragma once

// Finding clips in a recording of the sink, for the benchmarks that measure
// the Windows players under Wine.
#include "audio/ClipCatalogue.h"
#include "audio/ClipId.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace heard {

// Louder than any silence the sink or the resamplers produce.
constexpr int loudLevel = 328;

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
        if (std::max(std::abs(int(s[frame * 2])), std::abs(int(s[frame * 2 + 1]))) > loudLevel) {
            if (!span) {
                span = {frame, frame};
            }
            span->second = frame;
        }
    }
    return span;
}

// The time from the clip's first loud sample to its last, in its own data:
// what a recording of it without gaps spans.
inline double clipLoudMs(kestrava::ClipId clip) {
    const auto image = kestrava::clipImage(clip);
    const int channels = std::to_integer<int>(image[22]);
    const int rate = std::to_integer<int>(image[24]) | std::to_integer<int>(image[25]) << 8;
    std::vector<std::int16_t> samples((image.size() - 44) / 2);
    std::memcpy(samples.data(), image.data() + 44, samples.size() * 2);
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) > loudLevel) {
            first = std::min(first, i / channels);
            last = i / channels;
        }
    }
    return 1000.0 * double(last - first) / rate;
}

} // namespace heard
