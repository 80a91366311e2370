#pragma once

#include "audio/PlayerWake.h"

#include <windows.h>

namespace kestrava {

// Wakes the player thread, which sleeps between the moments it has
// something to do. While no clip is live it sleeps on a slim lock's
// condition variable, whose wake never leaves the process: a kernel object
// costs the caller a system call, under Wine a round trip to the wineserver,
// which a busy audio stack keeps waiting for milliseconds. While clips are
// live it sleeps on one auto-reset event instead, which every waveOut handle
// it opens also signals (CALLBACK_EVENT: opened, buffer done, closed), so
// that one wait covers the requests and the outputs; a wake then sets the
// event.
class WakeSignal final : public PlayerWake {
public:
    // Throws std::system_error when the system gives no event.
    WakeSignal();
    ~WakeSignal();

    void wake() noexcept override;
    // Waits at most `milliseconds` (INFINITE: without a limit) for a wake,
    // and while `outputsLive` for the event too; true when a wake() came
    // since the last wait, false when only an output signalled or the time
    // ran out.
    bool wait(DWORD milliseconds, bool outputsLive) noexcept;
    // For waveOutOpen's CALLBACK_EVENT.
    HANDLE event() const { return m_event; }

private:
    HANDLE m_event;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_woken = CONDITION_VARIABLE_INIT;
    bool m_pending = false;
    bool m_onEvent = false; // the player sleeps on the event
};

} // namespace kestrava
