#pragma once

#include "tests/e2e/MonoSignal.h"
#include "tests/e2e/SoundActivity.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace kestrava::e2e {

struct ReferenceClip {
    std::string name;
    MonoSignal sound; // at the recording's rate
};

// One clip found in a recording: where its first sample lies, how long it
// lasts and how closely the recording matched it.
struct Detection {
    std::string name;
    double startSeconds = 0;
    double durationSeconds = 0;
    float score = 0;
};

// Indices of the local maxima of `curve` at or above `threshold`, strongest
// first taken, none within `minDistance` of a stronger one; in index order.
std::vector<std::size_t> findPeaks(std::span<const float> curve, float threshold,
                                   std::size_t minDistance);

// Every occurrence of every clip in the recording (all at one rate). Where
// two different clips claim the same stretch of sound, the better match wins.
std::vector<Detection> detectClips(const MonoSignal& recording,
                                   const std::vector<ReferenceClip>& clips, float threshold);

// A clip whose output ran dry for a while is heard in pieces with digital
// silence between them, and the match of the whole clip lines up only its
// largest piece: after a gap early in the clip its start comes out late by
// the gap's length, and after a gap late in it the rest seems to outlast it.
// Follows each detection across such `gaps` (digital silences of the
// recording), each piece matching the part of the clip it continues at
// `threshold` (a gap may also have taken some of the clip, or run into one
// of its own pauses): the start moves back to where the clip's opening was
// heard and the duration spans the clip's sound with its gaps.
std::vector<Detection> followAcrossGaps(const MonoSignal& recording,
                                        const std::vector<ReferenceClip>& clips,
                                        std::vector<Detection> heard,
                                        const std::vector<Interval>& gaps, float threshold);

// A clip chopped into many pieces by gaps matches as a whole only weakly.
// Looks again, at `looseThreshold`, for clips in the stretches `unexplained`
// (sound that no detection accounts for) and keeps each one that, followed
// across the gaps with its pieces matching at `threshold`, spans a gap.
std::vector<Detection> detectChoppedClips(const MonoSignal& recording,
                                          const std::vector<ReferenceClip>& clips,
                                          const std::vector<Interval>& unexplained,
                                          const std::vector<Interval>& gaps, float threshold,
                                          float looseThreshold);

// A clip is heard from where its sound begins. When the output loses the
// first milliseconds of a clip, or a short gap breaks it, the match of the
// whole clip lines up another stretch (for the tone, another cycle of the
// same sine) and puts the start off by tens of milliseconds. Moves each
// detection so that the clip's first sample at or above `levelDbfs` falls
// where that sound begins: back through the sound at the matched place,
// bridging quiet up to `bridgeSeconds`, or, where the match lies in quiet,
// on to the sound that follows; never more than `leadSeconds`, and never
// back into the clip heard before. The end stays.
std::vector<Detection> startAtOnsets(const MonoSignal& recording,
                                     const std::vector<ReferenceClip>& clips,
                                     std::vector<Detection> heard, double levelDbfs,
                                     double bridgeSeconds, double leadSeconds);

} // namespace kestrava::e2e
