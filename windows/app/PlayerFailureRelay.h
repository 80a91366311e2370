#pragma once

namespace kestrava {

// Starts the clip player with a failure handler that carries a failed memory
// request of the player thread over to the user-interface thread, where it
// ends in the fatal-error box and exit code -1 like any other. Called once
// at start-up, on the user-interface thread.
void startClipPlayerWithFailureRelay();

} // namespace kestrava
