#pragma once

#include <exception>

namespace kestrava {

// Receives a failed memory request of the player thread, on that thread,
// after the player has stopped; it must neither allocate nor throw.
using ClipPlayerFailureHandler = void (*)(std::exception_ptr failure) noexcept;

// Makes the clip player at start-up, so that it connects to the sound server
// in the background and no clip pays for the connection. Returns at once and
// prints nothing, whether or not a server is there. `onFailure` is where a
// failed memory request of the player thread goes; without it such a
// failure only ends all sound. Without this call the player is made by the
// first clip; a player made so before the call sends its failures to
// `onFailure` from the call on.
void startClipPlayer(ClipPlayerFailureHandler onFailure);

} // namespace kestrava
