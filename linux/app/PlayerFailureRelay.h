#pragma once

namespace kestrava {

// Makes the clip player at start-up (it connects to the sound server in the
// background) and carries a failed memory request of its thread over to the
// user-interface thread. There the failure unwinds out of an event like a
// handler's own, so it ends in the same fatal-error box and exit code -1
// instead of in std::terminate on the player thread. Called once, on the
// user-interface thread, once the application object exists.
void startClipPlayerWithFailureRelay();

} // namespace kestrava
