#pragma once

#include "audio/ClipId.h"

#include <chrono>

namespace kestrava {

// How long after it was asked for a clip may still start; one that has not
// started by then is dropped and never sounds. The tone counts down to a
// table change and is only right on its own second. An announcement (start,
// table change, end, the announcer samples, the audition buttons) still
// tells the room something true half a second late, and silence is the
// failure: it waits for an output that is still starting or a device that
// is waking, but not for one frozen so long that it would be heard in the
// middle of what followed.
inline constexpr std::chrono::milliseconds toneStartDeadline{300};
inline constexpr std::chrono::milliseconds announcementStartDeadline{2000};

std::chrono::milliseconds startDeadline(ClipId clip);

} // namespace kestrava
