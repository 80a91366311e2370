/*
 * Computes the normalised cross-correlation of one or more patterns against a signal by FFT. The
 * signal is zero-padded to a power of two and transformed once. Each pattern is transformed in
 * turn, multiplied by the conjugate, transformed back and scaled by 1/n. Each lag is then divided
 * by the root of the signal's energy under the pattern times the pattern's own energy. The window
 * energies come from one shared table of running sums.
 */
#include "tests/e2e/Correlation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace kestrava::e2e {
namespace {

// Complex numbers as plain pairs: std::complex multiplication goes through a
// library call for its infinity rules, which makes transforms of a whole
// recording several times slower.
struct Complex {
    double re = 0;
    double im = 0;
};

Complex times(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

class Transform {
public:
    // Twiddles are e^(-2πik/size) for k below size/2. The butterflies below assume size is a power
    // of two, which bit_ceil guarantees.
    explicit Transform(std::size_t size) : size_(size), twiddles_(size / 2) {
        for (std::size_t k = 0; k < size / 2; ++k) {
            const double angle = -2 * std::numbers::pi * double(k) / double(size);
            twiddles_[k] = {std::cos(angle), std::sin(angle)};
        }
    }

    // In place, iterative radix 2; the inverse is left unscaled.
    void run(std::vector<Complex>& data, bool inverse) const {
        // Bit-reversal permutation: j is i with its bits reversed, advanced by a reversed
        // increment. Swapping only when i < j swaps each pair once; for size 8, i=1 pairs with j=4
        // and i=3 with j=6.
        for (std::size_t i = 1, j = 0; i < size_; ++i) {
            std::size_t bit = size_ >> 1;
            for (; j & bit; bit >>= 1)
                j ^= bit;
            j ^= bit;
            if (i < j)
                std::swap(data[i], data[j]);
        }
        // At each stage, twiddles_[k * stride] equals e^(-2πik/length). The inverse conjugates it,
        // which is why the caller must divide by n.
        for (std::size_t length = 2; length <= size_; length <<= 1) {
            const std::size_t half = length / 2;
            const std::size_t stride = size_ / length;
            for (std::size_t start = 0; start < size_; start += length) {
                for (std::size_t k = 0; k < half; ++k) {
                    Complex twiddle = twiddles_[k * stride];
                    if (inverse)
                        twiddle.im = -twiddle.im;
                    const Complex even = data[start + k];
                    const Complex odd = times(data[start + k + half], twiddle);
                    data[start + k] = {even.re + odd.re, even.im + odd.im};
                    data[start + k + half] = {even.re - odd.re, even.im - odd.im};
                }
            }
        }
    }

private:
    std::size_t size_;
    std::vector<Complex> twiddles_;
};

} // namespace

std::vector<std::vector<float>>
normalizedCorrelations(std::span<const float> signal,
                       const std::vector<std::span<const float>>& patterns) {
    std::vector<std::vector<float>> curves(patterns.size(),
                                           std::vector<float>(signal.size(), 0.0f));
    std::size_t longest = 0;
    for (const auto& pattern : patterns)
        longest = std::max(longest, pattern.size());
    if (signal.empty() || longest == 0)
        return curves;

    // Padding to at least signal plus longest pattern keeps every t + k below n, so the circular
    // correlation never wraps. For example, 1000 samples and a 300-sample pattern give n = 2048.
    const std::size_t n = std::bit_ceil(signal.size() + longest);
    const Transform transform(n);
    std::vector<Complex> signalSpectrum(n);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signalSpectrum[i].re = signal[i];
    transform.run(signalSpectrum, false);

    // Energy of the signal under a pattern at each lag, from running sums.
    std::vector<double> cumulative(signal.size() + 1, 0.0);
    for (std::size_t i = 0; i < signal.size(); ++i)
        cumulative[i + 1] = cumulative[i] + double(signal[i]) * signal[i];

    std::vector<Complex> product(n);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const auto pattern = patterns[p];
        std::fill(product.begin(), product.end(), Complex{});
        double patternEnergy = 0;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            product[i].re = pattern[i];
            patternEnergy += double(pattern[i]) * pattern[i];
        }
        // A silent pattern leaves its curve all zeros instead of dividing by zero.
        if (patternEnergy <= 0)
            continue;
        transform.run(product, false);
        for (std::size_t i = 0; i < n; ++i)
            product[i] = times(signalSpectrum[i], {product[i].re, -product[i].im});
        transform.run(product, true);

        // Windows with less than 1e-9 energy per pattern sample stay 0, so near-silence cannot
        // blow up the quotient.
        const double floor = 1e-9 * double(pattern.size());
        for (std::size_t t = 0; t < signal.size(); ++t) {
            // Clipping at the signal's end counts only heard samples, matching the zero padding of
            // the spectrum.
            const std::size_t end = std::min(signal.size(), t + pattern.size());
            const double windowEnergy = cumulative[end] - cumulative[t];
            if (windowEnergy > floor)
                curves[p][t] =
                    float(product[t].re / double(n) / std::sqrt(windowEnergy * patternEnergy));
        }
    }
    return curves;
}

std::vector<float> normalizedCorrelation(std::span<const float> signal,
                                         std::span<const float> pattern) {
    // front() exists because exactly one pattern was passed.
    return std::move(normalizedCorrelations(signal, {pattern}).front());
}

} // namespace kestrava::e2e
