#include "tests/e2e/SoundActivity.h"

#include <algorithm>
#include <cmath>

namespace kestrava::e2e {

std::vector<Interval> audibleIntervals(const MonoSignal& signal, double thresholdDbfs,
                                       double windowSeconds) {
    std::vector<Interval> intervals;
    const auto window = std::max<std::size_t>(1, std::size_t(windowSeconds * signal.rate));
    const double threshold = std::pow(10.0, thresholdDbfs / 20.0);
    for (std::size_t start = 0; start < signal.samples.size(); start += window) {
        const std::size_t end = std::min(signal.samples.size(), start + window);
        float peak = 0;
        for (std::size_t i = start; i < end; ++i)
            peak = std::max(peak, std::abs(signal.samples[i]));
        if (peak < threshold)
            continue;
        const double from = double(start) / signal.rate;
        const double to = double(end) / signal.rate;
        if (!intervals.empty() && from - intervals.back().end <= windowSeconds)
            intervals.back().end = to;
        else
            intervals.push_back({from, to});
    }
    return intervals;
}

} // namespace kestrava::e2e
