#pragma once

#include <span>
#include <vector>

namespace kestrava::e2e {

// For every lag t of `signal`, the normalised cross-correlation of `pattern`
// with signal[t, t + pattern.size()): 1 where the signal holds a scaled copy
// of the pattern, near 0 where it holds something unrelated or silence. The
// signal counts as silent past its end, so a pattern cut off by the end of
// the recording still scores by the part that was heard.
std::vector<float> normalizedCorrelation(std::span<const float> signal,
                                         std::span<const float> pattern);

// The same for several patterns at once; the signal is transformed only once.
std::vector<std::vector<float>>
normalizedCorrelations(std::span<const float> signal,
                       const std::vector<std::span<const float>>& patterns);

} // namespace kestrava::e2e
