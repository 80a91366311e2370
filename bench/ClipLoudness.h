#pragma once

// Where a clip is loud, in its own image and in a recording, for benchmarks
// that find the clip in a recording: a sample counts as loud above 1 % of
// full scale in both.
#include "audio/ClipCatalogue.h"
#include "audio/ClipId.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace clip_loudness {

constexpr int loudLevel = 328;

struct Loudness {
    double leadMs = 0; // from the first sample to the first loud one
    double loudMs = 0; // from the first loud sample to the last
};

inline Loudness of(kestrava::ClipId clip) {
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
    return {1000.0 * double(first) / rate, 1000.0 * double(last - first) / rate};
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

} // namespace clip_loudness
