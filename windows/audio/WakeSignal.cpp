#include "windows/audio/WakeSignal.h"

namespace kestrava {

void WakeSignal::wake() noexcept {
    AcquireSRWLockExclusive(&m_lock);
    m_pending = true;
    ReleaseSRWLockExclusive(&m_lock);
    WakeConditionVariable(&m_woken);
}

bool WakeSignal::wait(DWORD milliseconds) noexcept {
    AcquireSRWLockExclusive(&m_lock);
    if (!m_pending) {
        // A wake that comes early, or none before the time is up, is answered
        // by the check below: the player looks at its clips and waits again.
        SleepConditionVariableSRW(&m_woken, &m_lock, milliseconds, 0);
    }
    const bool woken = m_pending;
    m_pending = false;
    ReleaseSRWLockExclusive(&m_lock);
    return woken;
}

} // namespace kestrava
