#pragma once

#include "tests/e2e/MonoSignal.h"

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

} // namespace kestrava::e2e
