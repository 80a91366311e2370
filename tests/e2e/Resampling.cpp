#include "tests/e2e/Resampling.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrava::e2e {

MonoSignal resample(const MonoSignal& signal, int toRate) {
    if (signal.rate == toRate || signal.samples.empty())
        return {toRate, signal.samples};

    // Cut off a little below the lower of the two Nyquist frequencies.
    const double ratio = double(toRate) / signal.rate;
    const double cutoff = 0.95 * std::min(1.0, ratio); // in cycles per input sample * 2
    const double halfWidth = 16.0 / cutoff;            // input samples on each side
    const auto count = std::size_t(std::llround(double(signal.samples.size()) * ratio));

    MonoSignal out{toRate, std::vector<float>(count)};
    const auto last = std::ptrdiff_t(signal.samples.size()) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const double centre = double(i) / ratio;
        const auto first =
            std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::ceil(centre - halfWidth)));
        const auto end =
            std::min<std::ptrdiff_t>(last, std::ptrdiff_t(std::floor(centre + halfWidth)));
        double sum = 0;
        for (std::ptrdiff_t j = first; j <= end; ++j) {
            const double x = double(j) - centre;
            const double sinc =
                x == 0 ? 1.0
                       : std::sin(std::numbers::pi * cutoff * x) / (std::numbers::pi * cutoff * x);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * x / halfWidth);
            sum += signal.samples[std::size_t(j)] * cutoff * sinc * window;
        }
        out.samples[i] = float(sum);
    }
    return out;
}

} // namespace kestrava::e2e
