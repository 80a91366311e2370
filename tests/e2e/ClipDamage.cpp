#include "tests/e2e/ClipDamage.h"

#include "tests/e2e/SoundActivity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace kestrava::e2e {
namespace {

constexpr double shortestGap = 0.002;
// The quietest samples of a clip's pauses (a few steps of 16 bits) come out
// of the sound server's resampling as exact zeros: they count as silence.
constexpr float silentLevel = 4.0f / 32768;
constexpr int loudLevel = 328; // 1 % of full scale

// Seconds of silence in the clip from `seconds` on, where a pause of its
// own lies. Looked for a little further in: where a heard gap is placed in
// the clip is known to a sample or so, and the pause must not be missed by
// one.
double clipSilenceFrom(const MonoSignal& clip, double seconds) {
    constexpr double placing = 0.001;
    std::size_t i = std::size_t(std::max(0.0, seconds + placing) * clip.rate);
    if (i >= clip.samples.size() || std::abs(clip.samples[i]) >= silentLevel)
        return 0;
    while (i < clip.samples.size() && std::abs(clip.samples[i]) < silentLevel)
        ++i;
    return std::max(0.0, double(i) / clip.rate - seconds);
}

// First and last loud frame, in seconds.
std::optional<Interval> loudSpan(std::span<const std::int16_t> frames, int channels, int rate) {
    std::optional<std::size_t> first;
    std::size_t last = 0;
    for (std::size_t frame = 0; frame < frames.size() / std::size_t(channels); ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            if (std::abs(int(frames[frame * channels + channel])) > loudLevel) {
                first = first.value_or(frame);
                last = frame;
            }
        }
    }
    if (!first)
        return std::nullopt;
    return Interval{double(*first) / rate, double(last) / rate};
}

} // namespace

std::vector<Damage> clipDamage(std::span<const std::int16_t> heard, int channels, int rate,
                               const MonoSignal& clip) {
    std::vector<Damage> damage;
    std::vector<std::int16_t> own(clip.samples.size());
    std::transform(clip.samples.begin(), clip.samples.end(), own.begin(),
                   [](float s) { return std::int16_t(std::lround(s * 32767)); });
    const auto ownSpan = loudSpan(own, 1, clip.rate);
    const auto heardSpan = loudSpan(heard, channels, rate);
    if (!ownSpan)
        return damage;
    if (!heardSpan)
        return {{0, clip.seconds() * 1000, true}};
    double delay = 0; // the gaps heard so far put the rest of the clip later
    for (const Interval& gap : digitalSilences(heard, channels, rate, shortestGap)) {
        double at = gap.start - delay; // where in the clip it falls
        // The quiet after the last sound heard is the end, not a gap; quiet
        // before the first is a late start.
        if (at >= clip.seconds() || gap.start >= heardSpan->end)
            break;
        if (gap.end <= heardSpan->start)
            continue;
        double own = clipSilenceFrom(clip, at);
        // Gaps before may have taken the place of samples rather than put
        // the rest later: a pause of the clip where it lies without them
        // says so.
        if (const double aligned = clipSilenceFrom(clip, gap.start); aligned > own) {
            at = gap.start;
            own = aligned;
            delay = 0;
        }
        const double extra = (gap.end - gap.start) - own;
        if (extra >= shortestGap) {
            damage.push_back({at * 1000, extra * 1000, false});
            delay += extra;
        }
    }
    const double lateStart = (heardSpan->start - ownSpan->start) * 1000;
    if (lateStart > lostSamplesMs)
        damage.insert(damage.begin(), {0, lateStart, true});
    const double earlyEnd = (ownSpan->end + delay - heardSpan->end) * 1000;
    if (earlyEnd > lostSamplesMs)
        damage.push_back({ownSpan->end * 1000 - earlyEnd, earlyEnd, true});
    return damage;
}

} // namespace kestrava::e2e
