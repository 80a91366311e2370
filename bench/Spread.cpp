/*
 * Sorts its copy of the samples and reads from it the count, minimum, upper median, nearest-rank
 * 99th percentile and maximum.
 */
#include "bench/Spread.h"

#include <algorithm>
#include <cmath>

namespace bench {

Spread spreadOf(std::vector<double> samples) {
    if (samples.empty()) {
        return {};
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t last = samples.size() - 1;
    // For example, 10 samples give last = 9, and 0.99 × 9 = 8.91 rounds to index 9, which is the
    // maximum.
    const auto p99 = static_cast<std::size_t>(std::lround(0.99 * static_cast<double>(last)));
    return {samples.size(), samples.front(), samples[samples.size() / 2], samples[p99],
            samples.back()};
}

} // namespace bench
