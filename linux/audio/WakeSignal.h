#pragma once

#include "audio/PlayerWake.h"

namespace kestrava {

// Wakes the player thread through an eventfd, which its PulseAudio mainloop
// polls beside the server's socket.
class WakeSignal final : public PlayerWake {
public:
    // Throws std::system_error when no eventfd can be had.
    WakeSignal();
    ~WakeSignal();

    void wake() noexcept override;
    // The player thread's side: readable once woken, until cleared.
    int fd() const { return m_fd; }
    void clear() noexcept;

private:
    int m_fd;
};

} // namespace kestrava
