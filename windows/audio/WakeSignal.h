#pragma once

#include "audio/PlayerWake.h"

#include <windows.h>

namespace kestrava {

// Wakes the player thread, which waits for it between its looks at the
// output. A slim lock and a condition variable rather than an event: a wake
// neither leaves the process, where an event costs a system call (under
// Wine a round trip to the wineserver, which a busy audio stack keeps
// waiting for milliseconds).
class WakeSignal final : public PlayerWake {
public:
    void wake() noexcept override;
    // Waits at most `milliseconds` (INFINITE: without a limit) for a wake
    // since the last wait; false when none came.
    bool wait(DWORD milliseconds) noexcept;

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_woken = CONDITION_VARIABLE_INIT;
    bool m_pending = false;
};

} // namespace kestrava
