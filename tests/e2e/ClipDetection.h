#pragma once

#include "tests/e2e/MonoSignal.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kestrava::e2e {

struct ReferenceClip {
    std::string name;
    MonoSignal sound; // at the recording's rate
};

// One clip found in a recording: where its first sample lies, how long it
// lasts and how closely the recording matched it.
struct Detection {
    std::string name;
    double startSeconds = 0;
    double durationSeconds = 0;
    float score = 0;
};

// Indices of the local maxima of `curve` at or above `threshold`, strongest
// first taken, none within `minDistance` of a stronger one; in index order.
std::vector<std::size_t> findPeaks(std::span<const float> curve, float threshold,
                                   std::size_t minDistance);

// Every occurrence of every clip in the recording (all at one rate). Where
// two different clips claim the same stretch of sound, the better match wins.
std::vector<Detection> detectClips(const MonoSignal& recording,
                                   const std::vector<ReferenceClip>& clips, float threshold);

} // namespace kestrava::e2e
