#include "windows/audio/WakeSignal.h"

#include <system_error>

namespace kestrava {

WakeSignal::WakeSignal() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (m_event == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "CreateEventW");
    }
}

WakeSignal::~WakeSignal() {
    CloseHandle(m_event);
}

void WakeSignal::wake() noexcept {
    AcquireSRWLockExclusive(&m_lock);
    // A wake already pending is answered by the player's next look.
    const bool first = !m_pending;
    m_pending = true;
    const bool onEvent = m_onEvent;
    ReleaseSRWLockExclusive(&m_lock);
    if (!first) {
        return;
    }
    if (onEvent) {
        SetEvent(m_event);
    } else {
        WakeConditionVariable(&m_woken);
    }
}

bool WakeSignal::wait(DWORD milliseconds, bool outputsLive) noexcept {
    AcquireSRWLockExclusive(&m_lock);
    if (!m_pending) {
        if (outputsLive) {
            m_onEvent = true;
            ReleaseSRWLockExclusive(&m_lock);
            WaitForSingleObject(m_event, milliseconds);
            AcquireSRWLockExclusive(&m_lock);
            m_onEvent = false;
        } else {
            // A wake that comes early, or none before the time is up, is
            // answered by the player's look at its clips.
            SleepConditionVariableSRW(&m_woken, &m_lock, milliseconds, 0);
        }
    }
    const bool woken = m_pending;
    m_pending = false;
    ReleaseSRWLockExclusive(&m_lock);
    return woken;
}

} // namespace kestrava
