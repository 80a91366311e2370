#pragma once

#include "audio/PlayerWake.h"

#include <atomic>
#include <windows.h>

namespace kestrava {

// Wakes the player thread, which sleeps on one auto-reset event between the
// moments it has something to do. The same event is given to every waveOut
// handle the player opens (CALLBACK_EVENT), so a request handed over and an
// output that has opened, finished a buffer or closed wake the thread alike,
// and one wait covers them all. A caller sets the event only when no wake is
// pending yet: a burst of requests costs one system call (under Wine one
// round trip to the wineserver), not one each.
class WakeSignal final : public PlayerWake {
public:
    // Throws std::system_error when the system gives no event.
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void wake() noexcept override;
    // Waits at most `milliseconds` (INFINITE: without a limit) for the event;
    // true when a wake() came since the last wait, false when only an output
    // signalled or the time ran out.
    bool wait(DWORD milliseconds) noexcept;
    // For waveOutOpen's CALLBACK_EVENT.
    HANDLE event() const { return m_event; }

private:
    HANDLE m_event;
    std::atomic<bool> m_pending{false};
};

} // namespace kestrava
