#pragma once

#include "tests/e2e/MonoSignal.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrava::e2e {

struct Interval {
    double start = 0;
    double end = 0;
};

// The stretches in which the signal is audible: its level, measured over
// consecutive windows of `windowSeconds`, reaches `thresholdDbfs`. Gaps
// shorter than a window are bridged.
std::vector<Interval> audibleIntervals(const MonoSignal& signal, double thresholdDbfs,
                                       double windowSeconds);

// The stretches of at least `minSeconds` in which every sample of the
// interleaved 16-bit signal is exactly zero: digital silence, as a sink
// plays it between clips, or inside one whose output ran dry for a while.
std::vector<Interval> digitalSilences(std::span<const std::int16_t> interleaved, int channels,
                                      int rate, double minSeconds);

} // namespace kestrava::e2e
