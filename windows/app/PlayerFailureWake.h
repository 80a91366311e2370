#pragma once

namespace kestrava {

// The wake-up that brings a failure of the player thread to the
// user-interface thread (ProgramFace::makePlayerFailureWake): a message
// posted to a message-only window, which every loop of the thread delivers,
// the main loop, a message box's and the audition window's. Throws
// std::system_error where the system will not make the window.
void makePlayerFailureWake(void (*onWoken)());

// From the player thread: allocates nothing, throws nothing.
void wakeForPlayerFailure() noexcept;

} // namespace kestrava
