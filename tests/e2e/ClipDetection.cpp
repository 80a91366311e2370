#include "tests/e2e/ClipDetection.h"

#include "tests/e2e/Correlation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <utility>

namespace kestrava::e2e {
namespace {

// Too short a piece of a clip to tell it from anything else by its shape.
constexpr double shortestPiece = 0.003;
constexpr double shortestResumedPiece = 0.020;
constexpr double resumedShare = 0.05;
// How much further into a clip than where a gap began the clip may go on
// after it: Wine's lost pieces (about 20 ms), and the clips' own pauses (up
// to 36 ms) that a gap runs into.
constexpr double longestSkip = 0.050;
// Gaps crossed by two clips that differ by no more than this were crossed
// alike.
constexpr double sameCrossing = 0.002;
// The piece next to a gap that is matched to find where the clip was.
constexpr double longestMatchedPiece = 0.100;
// The root mean square below which a piece of a clip is too quiet to match.
constexpr double quietestPiece = 0.003;
// How far a gap's edges may lie from where the recording's rate puts them.
constexpr double edgeSlack = 0.0005;

// Normalised correlation of recording[from, from + length) with
// clip[offset, offset + length); 0 where either is silent or out of range.
float pieceMatch(const MonoSignal& recording, const MonoSignal& clip, std::ptrdiff_t from,
                 std::size_t offset, std::size_t length) {
    if (from < 0 || std::size_t(from) + length > recording.samples.size() ||
        offset + length > clip.samples.size())
        return 0;
    double both = 0;
    double heard = 0;
    double own = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double x = recording.samples[std::size_t(from) + i];
        const double y = clip.samples[offset + i];
        both += x * y;
        heard += x * x;
        own += y * y;
    }
    return heard > 0 && own > 0 ? float(both / std::sqrt(heard * own)) : 0.0f;
}

// The energy of the clip from `offsetSeconds` on.
double energyFrom(const MonoSignal& clip, double offsetSeconds) {
    const auto from = std::min(clip.samples.size(), std::size_t(offsetSeconds * clip.rate));
    double energy = 0;
    for (std::size_t i = from; i < clip.samples.size(); ++i)
        energy += double(clip.samples[i]) * clip.samples[i];
    return energy;
}

struct PieceMatch {
    double atSeconds = 0; // where in the recording the piece was heard
    float score = 0;
};

// Where in the recording, near `fromSeconds`, the piece of the clip that
// starts `offsetSeconds` into it and lasts `lengthSeconds` was heard, and how
// well it matched there; nothing if it does not match at `threshold` or is
// too short to tell.
std::optional<PieceMatch> matchPiece(const MonoSignal& recording, const MonoSignal& clip,
                                     double fromSeconds, double offsetSeconds, double lengthSeconds,
                                     float threshold) {
    if (lengthSeconds < shortestPiece || offsetSeconds < 0)
        return std::nullopt;
    const auto rate = double(recording.rate);
    const auto offset = std::size_t(std::lround(offsetSeconds * clip.rate));
    const auto length = std::size_t(lengthSeconds * rate);
    // A quiet stretch of the clip, such as its lead-in, matches anything.
    if (offset + length > clip.samples.size() ||
        energyFrom(clip, offsetSeconds) - energyFrom(clip, offsetSeconds + lengthSeconds) <
            double(length) * quietestPiece * quietestPiece)
        return std::nullopt;
    const auto slack = std::ptrdiff_t(std::ceil(edgeSlack * rate));
    const auto centre = std::ptrdiff_t(std::lround(fromSeconds * rate));
    std::optional<std::ptrdiff_t> best;
    float bestMatch = threshold;
    for (std::ptrdiff_t at = centre - slack; at <= centre + slack; ++at) {
        const float match = pieceMatch(recording, clip, at, offset, length);
        if (match >= bestMatch) {
            bestMatch = match;
            best = at;
        }
    }
    if (!best)
        return std::nullopt;
    return PieceMatch{double(*best) / rate, bestMatch};
}

// A match of a piece next to a gap, with the clip's offset at its start.
struct PlacedMatch {
    PieceMatch match;
    double offsetSeconds = 0;
};

// The best of `tryStep(step, threshold)` for steps 0 to `steps` by the clip's
// samples, each reaching `threshold`; the earliest step wins a tie.
template <typename TryStep>
std::optional<PlacedMatch> bestStep(std::size_t steps, float threshold, TryStep tryStep) {
    std::optional<PlacedMatch> best;
    for (std::size_t step = 0; step <= steps; ++step) {
        const auto placed =
            tryStep(step, best ? std::nextafter(best->match.score, 2.0f) : threshold);
        if (placed)
            best = placed;
    }
    return best;
}

// Where the clip's first sample would have been, for a clip heard going on
// at `resumedSeconds` after a gap that began `offsetSeconds` into it and
// heard up to `untilSeconds` at most: the clip goes on from that offset, or
// later in it where the gap took samples, quiet ones of the clip rounded to
// silence at its edges, or one of the clip's own pauses lies within it. The
// best match of the piece that follows wins; nothing if none reaches
// `threshold`.
std::optional<double> resumedLag(const MonoSignal& recording, const MonoSignal& clip,
                                 double resumedSeconds, double offsetSeconds, double untilSeconds,
                                 float threshold) {
    const auto best = bestStep(
        std::size_t(longestSkip * clip.rate), threshold,
        [&](std::size_t step, float atLeast) -> std::optional<PlacedMatch> {
            const double offset = offsetSeconds + double(step) / clip.rate;
            const double piece = std::min(
                {clip.seconds() - offset, untilSeconds - resumedSeconds, longestMatchedPiece});
            if (piece < shortestResumedPiece)
                return std::nullopt;
            const auto match = matchPiece(recording, clip, resumedSeconds, offset, piece, atLeast);
            return match ? std::optional(PlacedMatch{*match, offset}) : std::nullopt;
        });
    if (!best)
        return std::nullopt;
    return best->match.atSeconds - best->offsetSeconds;
}

// Where `detection` began if it was heard across `gap`: up to the gap's
// length earlier (less what the gap took of the clip, or one of the clip's
// own pauses within it), with the piece heard just before the gap (from the
// gap before it, if any) matching the part of the clip it should be. The
// best match wins.
std::optional<double> startBefore(const MonoSignal& recording, const MonoSignal& clip,
                                  const Detection& detection, const std::vector<Interval>& gaps,
                                  const Interval& gap, float threshold) {
    if (gap.end >= detection.startSeconds + detection.durationSeconds)
        return std::nullopt;
    const double gapLength = gap.end - gap.start;
    double pieceFrom = gap.start - longestMatchedPiece;
    for (const auto& earlier : gaps)
        if (earlier.end <= gap.start)
            pieceFrom = std::max(pieceFrom, earlier.end);
    const auto best = bestStep(
        std::size_t(std::min(longestSkip, gapLength) * clip.rate), threshold,
        [&](std::size_t step, float atLeast) -> std::optional<PlacedMatch> {
            const double start = detection.startSeconds - gapLength + double(step) / clip.rate;
            const double pieceStart = std::max(start, pieceFrom);
            const double offset = pieceStart - start;
            const auto match =
                matchPiece(recording, clip, pieceStart, offset, gap.start - pieceStart, atLeast);
            return match ? std::optional(PlacedMatch{*match, offset}) : std::nullopt;
        });
    if (!best)
        return std::nullopt;
    return best->match.atSeconds - best->offsetSeconds;
}

// Whether a detection other than `own` starts in [from, to).
bool anotherStartsWithin(const std::vector<Detection>& heard, const Detection& own, double from,
                         double to) {
    return std::any_of(heard.begin(), heard.end(), [&](const Detection& other) {
        return &other != &own && other.startSeconds >= from && other.startSeconds < to;
    });
}

} // namespace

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

std::vector<Detection> followAcrossGaps(const MonoSignal& recording,
                                        const std::vector<ReferenceClip>& clips,
                                        std::vector<Detection> heard,
                                        const std::vector<Interval>& gaps, float threshold) {
    for (auto& detection : heard) {
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const ReferenceClip& c) {
            return c.name == detection.name;
        });
        if (clip == clips.end())
            continue;
        const double length = clip->sound.seconds();
        // Back from the piece the whole clip matched: each step moves the
        // start back by a whole gap, one step per gap before that piece.
        const double matched = detection.startSeconds;
        bool moved = true;
        for (std::size_t step = 0; moved && step < gaps.size(); ++step) {
            moved = false;
            for (const auto& gap : gaps) {
                const auto start =
                    startBefore(recording, clip->sound, detection, gaps, gap, threshold);
                // Across one of the clip's own pauses the start stays put.
                if (start && *start < detection.startSeconds - shortestPiece) {
                    detection.durationSeconds += detection.startSeconds - *start;
                    detection.startSeconds = *start;
                    moved = true;
                    break;
                }
            }
        }
        // On from it: a gap after which the clip goes on puts the rest later
        // by its length, less what it took of the clip. (After one of the
        // clip's own pauses the rest comes on time, and nothing moves.)
        double lag = matched; // where the clip's first sample would have been
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            const Interval& gap = gaps[i];
            if (gap.start <= lag + shortestPiece || gap.start >= lag + length)
                continue;
            const double offset = gap.start - lag;
            const double next = i + 1 < gaps.size() ? gaps[i + 1].start : gap.end + length;
            const double piece = std::min(length - offset, next - gap.end);
            // The fading end of one clip would pass for the start of the
            // next one of the same kind: a gap with little of the clip still
            // to come counts only where no other clip was heard starting.
            if (piece < shortestResumedPiece ||
                (energyFrom(clip->sound, offset) < resumedShare * energyFrom(clip->sound, 0) &&
                 anotherStartsWithin(heard, detection, gap.end - edgeSlack, gap.end + piece)))
                continue;
            const auto resumed =
                resumedLag(recording, clip->sound, gap.end, offset, next, threshold);
            if (resumed)
                lag = *resumed;
        }
        detection.durationSeconds = lag + length - detection.startSeconds;
    }
    return heard;
}

std::vector<Detection> detectChoppedClips(const MonoSignal& recording,
                                          const std::vector<ReferenceClip>& clips,
                                          const std::vector<Interval>& unexplained,
                                          const std::vector<Interval>& gaps, float threshold,
                                          float looseThreshold) {
    // Each clip on its own: at a loose threshold a look-alike may match the
    // whole better, but only the clip itself goes on across the gaps.
    std::vector<std::pair<double, Detection>> followed; // gaps crossed, detection
    for (const auto& clip : clips) {
        std::vector<Detection> candidates;
        for (const auto& detection : detectClips(recording, {clip}, looseThreshold)) {
            const double end = detection.startSeconds + detection.durationSeconds;
            if (std::any_of(unexplained.begin(), unexplained.end(), [&](const Interval& stretch) {
                    return stretch.start < end && stretch.end > detection.startSeconds;
                }))
                candidates.push_back(detection);
        }
        for (const auto& detection :
             followAcrossGaps(recording, {clip}, std::move(candidates), gaps, threshold)) {
            const double crossed = detection.durationSeconds - clip.sound.seconds();
            if (crossed > shortestPiece)
                followed.emplace_back(crossed, detection);
        }
    }
    // The most gaps crossed wins. Clips that open alike cross a gap in that
    // opening alike, and of those the better match of the whole wins.
    std::vector<Detection> chopped;
    while (!followed.empty()) {
        const double most =
            std::max_element(followed.begin(), followed.end(), [](const auto& a, const auto& b) {
                return a.first < b.first;
            })->first;
        auto pick = followed.end();
        for (auto candidate = followed.begin(); candidate != followed.end(); ++candidate)
            if (candidate->first >= most - sameCrossing &&
                (pick == followed.end() || candidate->second.score > pick->second.score))
                pick = candidate;
        const Detection detection = pick->second;
        followed.erase(pick);
        const double end = detection.startSeconds + detection.durationSeconds;
        if (std::none_of(chopped.begin(), chopped.end(), [&](const Detection& kept) {
                return kept.startSeconds < end &&
                       kept.startSeconds + kept.durationSeconds > detection.startSeconds;
            }))
            chopped.push_back(detection);
    }
    return chopped;
}

std::vector<Detection> startAtOnsets(const MonoSignal& recording,
                                     const std::vector<ReferenceClip>& clips,
                                     std::vector<Detection> heard, double levelDbfs,
                                     double bridgeSeconds, double leadSeconds) {
    const auto level = float(std::pow(10.0, levelDbfs / 20.0));
    const auto isLoud = [level](float sample) {
        return std::abs(sample) >= level;
    };
    const auto& samples = recording.samples;
    const auto rate = double(recording.rate);
    const auto bridge = std::size_t(bridgeSeconds * rate);
    const auto lead = std::size_t(leadSeconds * rate);
    std::size_t earlierEnd = 0; // no clip reaches back into the one before it
    for (auto& detection : heard) {
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const ReferenceClip& c) {
            return c.name == detection.name;
        });
        const auto matchedEnd =
            std::size_t(std::lround((detection.startSeconds + detection.durationSeconds) * rate));
        if (clip == clips.end()) {
            earlierEnd = std::max(earlierEnd, matchedEnd);
            continue;
        }
        const auto& own = clip->sound.samples;
        const auto ownOnset =
            std::size_t(std::find_if(own.begin(), own.end(), isLoud) - own.begin());
        // Where the match puts the clip's first loud sample.
        const auto due = std::min(
            samples.size(), std::size_t(std::lround(detection.startSeconds * rate)) + ownOnset);
        const std::size_t floor = std::max(earlierEnd, due > lead ? due - lead : 0);
        // Back through the sound it lies in, bridging short quiet ...
        std::optional<std::size_t> onset;
        std::size_t quiet = 0;
        for (std::size_t i = std::min(due + 1, samples.size()); i > floor && quiet <= bridge;) {
            --i;
            if (isLoud(samples[i])) {
                onset = i;
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        // ... or, if it lies in quiet, on to the sound that follows.
        if (!onset) {
            const auto from = samples.begin() + std::ptrdiff_t(due);
            const auto to = samples.begin() + std::ptrdiff_t(std::min(samples.size(), due + lead));
            const auto next = std::find_if(from, to, isLoud);
            if (next != to)
                onset = std::size_t(next - samples.begin());
        }
        earlierEnd = std::max(earlierEnd, matchedEnd);
        if (!onset || *onset < ownOnset)
            continue;
        const double start = double(*onset - ownOnset) / rate;
        detection.durationSeconds += detection.startSeconds - start;
        detection.startSeconds = start;
    }
    return heard;
}

} // namespace kestrava::e2e
