#pragma once

#include "audio/ClipRequest.h"

#include <chrono>
#include <optional>

namespace kestrava {

// How long a clip that is playing may go on without ending beyond its own
// length before it is given up: an output stalled in the middle of a clip
// must not finish it seconds later, nor hold a place among the live clips.
// It counts from the output's report that the clip is playing, not from the
// write, since a device that is waking (USB, HDMI, Bluetooth) may take a
// second or two to start.
inline constexpr std::chrono::milliseconds stallLimit{1000};

// The moment after which a playback is stale and is dropped, however its
// output is doing: before it has been heard, its start deadline, since a
// prompt heard late misleads the room; once heard since `heardSince`, the
// end of its `length` and the stall limit.
std::chrono::steady_clock::time_point
staleAfter(const ClipRequest& request,
           std::optional<std::chrono::steady_clock::time_point> heardSince,
           std::chrono::steady_clock::duration length);

// Whether the playback is stale at `now`. Each player asks it after a stall
// of its output: at intake, when an output it waited for answers at last,
// and on every look at its live clips.
bool isStale(const ClipRequest& request,
             std::optional<std::chrono::steady_clock::time_point> heardSince,
             std::chrono::steady_clock::duration length, std::chrono::steady_clock::time_point now);

} // namespace kestrava
