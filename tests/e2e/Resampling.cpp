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
    // Along one output sample's taps the sinc's sine and the window's cosine
    // advance by fixed angles, so they are rotated rather than recomputed:
    // a whole recording is resampled in a fraction of the time.
    const double sincStep = std::numbers::pi * cutoff;
    const double windowStep = std::numbers::pi / halfWidth;
    const double sincCos = std::cos(sincStep), sincSin = std::sin(sincStep);
    const double windowCos = std::cos(windowStep), windowSin = std::sin(windowStep);
    for (std::size_t i = 0; i < count; ++i) {
        const double centre = double(i) / ratio;
        const auto first =
            std::max<std::ptrdiff_t>(0, std::ptrdiff_t(std::ceil(centre - halfWidth)));
        const auto end =
            std::min<std::ptrdiff_t>(last, std::ptrdiff_t(std::floor(centre + halfWidth)));
        double x = double(first) - centre;
        double sine = std::sin(sincStep * x), cosine = std::cos(sincStep * x);
        double windowC = std::cos(windowStep * x), windowS = std::sin(windowStep * x);
        double sum = 0;
        for (std::ptrdiff_t j = first; j <= end; ++j, x += 1) {
            const double sinc = std::abs(x) < 1e-9 ? 1.0 : sine / (sincStep * x);
            sum += signal.samples[std::size_t(j)] * cutoff * sinc * (0.5 + 0.5 * windowC);
            const double nextSine = sine * sincCos + cosine * sincSin;
            cosine = cosine * sincCos - sine * sincSin;
            sine = nextSine;
            const double nextWindowS = windowS * windowCos + windowC * windowSin;
            windowC = windowC * windowCos - windowS * windowSin;
            windowS = nextWindowS;
        }
        out.samples[i] = float(sum);
    }
    return out;
}

} // namespace kestrava::e2e
