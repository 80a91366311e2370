#include "tests/e2e/Correlation.h"

#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

namespace kestrava::e2e {
namespace {

using Spectrum = std::vector<std::complex<double>>;

// In-place iterative radix-2 transform; data.size() must be a power of two.
void fourierTransform(Spectrum& data, bool inverse) {
    const std::size_t n = data.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = 2 * std::numbers::pi / double(length) * (inverse ? 1 : -1);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> twiddle(1);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * twiddle;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                twiddle *= step;
            }
        }
    }
    if (inverse)
        for (auto& value : data)
            value /= double(n);
}

} // namespace

std::vector<float> normalizedCorrelation(std::span<const float> signal,
                                         std::span<const float> pattern) {
    std::vector<float> result(signal.size(), 0.0f);
    if (signal.empty() || pattern.empty())
        return result;

    const std::size_t n = std::bit_ceil(signal.size() + pattern.size());
    Spectrum a(n), b(n);
    for (std::size_t i = 0; i < signal.size(); ++i)
        a[i] = signal[i];
    double patternEnergy = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        b[i] = pattern[i];
        patternEnergy += double(pattern[i]) * pattern[i];
    }
    fourierTransform(a, false);
    fourierTransform(b, false);
    for (std::size_t i = 0; i < n; ++i)
        a[i] *= std::conj(b[i]);
    fourierTransform(a, true);

    // Energy of the signal under the pattern at each lag, from running sums.
    std::vector<double> cumulative(signal.size() + 1, 0.0);
    for (std::size_t i = 0; i < signal.size(); ++i)
        cumulative[i + 1] = cumulative[i] + double(signal[i]) * signal[i];
    const double floor = 1e-9 * double(pattern.size());
    for (std::size_t t = 0; t < signal.size(); ++t) {
        const std::size_t end = std::min(signal.size(), t + pattern.size());
        const double windowEnergy = cumulative[end] - cumulative[t];
        if (windowEnergy > floor && patternEnergy > 0)
            result[t] = float(a[t].real() / std::sqrt(windowEnergy * patternEnergy));
    }
    return result;
}

} // namespace kestrava::e2e
