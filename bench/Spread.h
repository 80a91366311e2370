#pragma once

// How a benchmark's samples spread: the figures its rows print. Every
// benchmark takes them the same way, so a median here and a median there
// are the same statistic.
#include <cstddef>
#include <vector>

namespace bench {

struct Spread {
    std::size_t count = 0;
    double min = 0;
    double median = 0; // the upper one of an even count
    double p99 = 0;    // the sample nearest the 99th percentile
    double max = 0;
};

// All zero for no samples: a row whose samples were all lost still prints,
// with its count saying so.
Spread spreadOf(std::vector<double> samples);

} // namespace bench
