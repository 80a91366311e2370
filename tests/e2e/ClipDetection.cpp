#include "tests/e2e/ClipDetection.h"

#include "tests/e2e/Correlation.h"

#include <algorithm>
#include <numeric>

namespace kestrava::e2e {

std::vector<std::size_t> findPeaks(std::span<const float> curve, float threshold,
                                   std::size_t minDistance) {
    std::vector<std::size_t> candidates;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        const bool risesHere = i == 0 || curve[i] > curve[i - 1];
        const bool fallsAfter = i + 1 == curve.size() || curve[i] >= curve[i + 1];
        if (curve[i] >= threshold && risesHere && fallsAfter)
            candidates.push_back(i);
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](std::size_t a, std::size_t b) { return curve[a] > curve[b]; });
    std::vector<std::size_t> peaks;
    for (std::size_t candidate : candidates) {
        const bool nearStronger = std::any_of(peaks.begin(), peaks.end(), [&](std::size_t p) {
            return (candidate > p ? candidate - p : p - candidate) < minDistance;
        });
        if (!nearStronger)
            peaks.push_back(candidate);
    }
    std::sort(peaks.begin(), peaks.end());
    return peaks;
}

std::vector<Detection> detectClips(const MonoSignal& recording,
                                   const std::vector<ReferenceClip>& clips, float threshold) {
    std::vector<Detection> all;
    for (const auto& clip : clips) {
        const auto curve = normalizedCorrelation(recording.samples, clip.sound.samples);
        for (std::size_t at : findPeaks(curve, threshold, clip.sound.samples.size()))
            all.push_back(
                {clip.name, double(at) / recording.rate, clip.sound.seconds(), curve[at]});
    }

    // A stretch of sound is one clip: a weaker match of another clip that
    // shares more than half of the shorter one's length with a stronger match
    // is a look-alike, not a second sound.
    std::stable_sort(all.begin(), all.end(),
                     [](const Detection& a, const Detection& b) { return a.score > b.score; });
    std::vector<Detection> kept;
    for (const auto& candidate : all) {
        const bool shadowed = std::any_of(kept.begin(), kept.end(), [&](const Detection& k) {
            const double overlap = std::min(k.startSeconds + k.durationSeconds,
                                            candidate.startSeconds + candidate.durationSeconds) -
                                   std::max(k.startSeconds, candidate.startSeconds);
            return k.name != candidate.name &&
                   overlap > 0.5 * std::min(k.durationSeconds, candidate.durationSeconds);
        });
        if (!shadowed)
            kept.push_back(candidate);
    }
    std::sort(kept.begin(), kept.end(), [](const Detection& a, const Detection& b) {
        return a.startSeconds < b.startSeconds;
    });
    return kept;
}

} // namespace kestrava::e2e
