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
    // The player clears the flag only after its wait has returned and before
    // it takes the requests: a wake that finds the flag set is answered by
    // that take.
    if (!m_pending.exchange(true)) {
        SetEvent(m_event);
    }
}

bool WakeSignal::wait(DWORD milliseconds) noexcept {
    WaitForSingleObject(m_event, milliseconds);
    return m_pending.exchange(false);
}

} // namespace kestrava
