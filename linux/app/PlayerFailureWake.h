#pragma once

namespace kestrava {

// The wake-up that brings a failure of the player thread to the
// user-interface thread (ProgramFace::makePlayerFailureWake): an eventfd
// watched by the event loop, and by every nested one. Throws
// std::system_error where the system will not make it.
void makePlayerFailureWake(void (*onWoken)());

// From the player thread: allocates nothing, throws nothing.
void wakeForPlayerFailure() noexcept;

} // namespace kestrava
