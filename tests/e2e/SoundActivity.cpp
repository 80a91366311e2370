/*
 * Finds where a signal is audible and where raw frames are exactly zero. audibleIntervals takes
 * the peak of each fixed window of a mono float signal and merges loud windows that lie close
 * together. digitalSilences scans interleaved 16-bit frames for runs in which every channel is
 * zero.
 */
#include "tests/e2e/SoundActivity.h"

#include <algorithm>
#include <cmath>

namespace kestrava::e2e {

std::vector<Interval> audibleIntervals(const MonoSignal& signal, double thresholdDbfs,
                                       double windowSeconds) {
    std::vector<Interval> intervals;
    // At 11025 Hz a 10 ms window is 110 samples. It is at least one sample, so a tiny window still
    // moves forward.
    const auto window = std::max<std::size_t>(1, std::size_t(windowSeconds * signal.rate));
    // Converts dBFS to a linear peak: -45 dBFS is about 0.0056.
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
        // Because a window of whole samples is at most windowSeconds long, one silent window
        // between loud ones is bridged. Two silent windows in a row open a new interval.
        if (!intervals.empty() && from - intervals.back().end <= windowSeconds)
            intervals.back().end = to;
        else
            intervals.push_back({from, to});
    }
    return intervals;
}

std::vector<Interval> digitalSilences(std::span<const std::int16_t> interleaved, int channels,
                                      int rate, double minSeconds) {
    std::vector<Interval> silences;
    if (channels < 1 || rate < 1)
        return silences;
    const std::size_t frames = interleaved.size() / std::size_t(channels);
    const auto isSilent = [&](std::size_t frame) {
        const auto first = interleaved.begin() + std::ptrdiff_t(frame * std::size_t(channels));
        return std::all_of(first, first + channels, [](std::int16_t s) { return s == 0; });
    };
    std::size_t frame = 0;
    while (frame < frames) {
        if (!isSilent(frame)) {
            ++frame;
            continue;
        }
        const std::size_t start = frame;
        while (frame < frames && isSilent(frame))
            ++frame;
        // At 48 kHz, 2 ms needs 96 zero frames. A run that reaches the end of the data is reported
        // as well.
        if (double(frame - start) >= minSeconds * rate)
            silences.push_back({double(start) / rate, double(frame) / rate});
    }
    return silences;
}

} // namespace kestrava::e2e
