#pragma once

// Finding a clip in what a private sound server recorded, for the
// benchmarks that time sound against events on this process's steady clock.
#include "audio/ClipId.h"
#include "tests/support/SoundServer.h"

#include <chrono>
#include <cstddef>
#include <optional>

namespace heard_clip {

using Clock = kestrava::test::SoundServer::Clock;

// The least normalised correlation with a clip that counts as hearing it.
// A gap inside a clip lowers the match of the whole; unrelated sound and
// silence stay near 0.
constexpr float minimumMatch = 0.4f;

// The first frame that passed the sink at or after `time`.
std::size_t frameAt(const kestrava::test::SoundServer& server, Clock::time_point time);

struct Found {
    Clock::time_point firstSample; // when the clip's first sample passed the sink
    float match = 0;
};

// The clip starting within [from, from + span), placed where the recording
// matches the whole clip best, so a clip whose head was lost is still
// placed by where its first sample belongs. Nothing when no place matches
// by minimumMatch; `best` then holds the best match found.
std::optional<Found> find(const kestrava::test::SoundServer& server, kestrava::ClipId clip,
                          Clock::time_point from, std::chrono::milliseconds span,
                          float* best = nullptr);

// Whether the clip heard from `firstSample` on is damaged, a gap or a piece
// lost (tests/e2e/ClipDamage.h), each piece printed after `event`; the
// stretch looked at ends at `until`, where the next clip may begin.
bool damaged(const kestrava::test::SoundServer& server, kestrava::ClipId clip,
             Clock::time_point firstSample, Clock::time_point until, const char* event);

} // namespace heard_clip
