#pragma once

#include "tests/e2e/MonoSignal.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrava::e2e {

// A stretch of a clip that the room did not hear as the clip has it: a gap
// of silence that the clip does not have, or a piece of it lost.
struct Damage {
    double placeMs = 0; // into the clip, where the gap or the lost piece lies
    double lengthMs = 0;
    bool lost = false; // samples missing, rather than a gap of silence
};

// How much shorter or longer than the clip a heard clip may come out before
// its samples count as lost.
inline constexpr double lostSamplesMs = 5;

// What is damaged in `clip` as heard in `heard` (interleaved 16-bit frames
// at `rate`, from where the clip's first sample was heard up to before
// whatever was heard next). Gaps are digital silence of at least 2 ms,
// between the first and the last sound heard, where the clip itself is not
// silent (or all but: a few steps of 16 bits); a lost
// piece shows as the clip's last loud sample coming early (placed there),
// or its first late. Empty when the clip was heard whole.
std::vector<Damage> clipDamage(std::span<const std::int16_t> heard, int channels, int rate,
                               const MonoSignal& clip);

} // namespace kestrava::e2e
