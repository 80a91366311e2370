#pragma once

// One row of the table bench/report.sh prints: a line
// "@bench<TAB>what<TAB>figure<TAB>target<TAB>verdict" among the benchmark's
// other output, which report.sh picks out.
#include "bench/Spread.h"

#include <string>
#include <string_view>

namespace bench {

// Flushed at once: a benchmark cut off by report.sh's time limit keeps the
// rows it has printed.
void printRow(std::string_view what, std::string_view figure, std::string_view target,
              std::string_view verdict);

// A row judged on this machine: "PASS" or "FAIL".
const char* passOrFail(bool pass);

// A row measured under Wine, whose target is what Windows is to meet: Wine
// is not Windows, so a miss is reported as "MISSED", not as a failure.
const char* okOrMissed(bool met);

// printf into a string, for the figure of a row.
std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// "median M / max X" with `decimals` decimals: the figure most rows start
// with.
std::string medianMax(const Spread& spread, int decimals);

} // namespace bench
