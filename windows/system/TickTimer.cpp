#include "windows/system/TickTimer.h"

#include <system_error>
#include <timeapi.h>

namespace kestrava {

namespace {

constexpr UINT relayedTick = WM_USER;
constexpr wchar_t relayClassName[] = L"KestravaTickRelay";

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

std::int64_t counterNow() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

[[noreturn]] void throwLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

// The timer's due time for a wait of `counts`, in the 100 ns units of a
// relative (negative) due time, rounded up so that the wait never ends
// before the tick is due.
LONGLONG relativeDueTime(std::int64_t counts, std::int64_t countsPerSecond) {
    constexpr std::int64_t unitsPerSecond = 10'000'000;
    const std::int64_t units =
        counts / countsPerSecond * unitsPerSecond +
        (counts % countsPerSecond * unitsPerSecond + countsPerSecond - 1) / countsPerSecond;
    return -units;
}

} // namespace

TickTimer::TickTimer(HWND window, UINT message) : m_window(window), m_message(message) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    m_countsPerSecond = frequency.QuadPart;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW relayClass{};
    relayClass.cbSize = sizeof relayClass;
    relayClass.lpfnWndProc = &TickTimer::relayProcedure;
    relayClass.hInstance = instance;
    relayClass.lpszClassName = relayClassName;
    if (RegisterClassExW(&relayClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throwLastError();
    }
    m_relay = CreateWindowExW(0, relayClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              instance, nullptr);
    if (m_relay == nullptr) {
        throwLastError();
    }
    SetWindowLongPtrW(m_relay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    m_wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // A high-resolution timer ends its wait within a fraction of a
    // millisecond; where the system has none, a plain one does with the
    // system's timer resolution raised while the tick runs.
    m_timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                     TIMER_ALL_ACCESS);
    m_preciseTimer = m_timer != nullptr;
    if (m_timer == nullptr) {
        m_timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (m_wake == nullptr || m_timer == nullptr) {
        const DWORD error = GetLastError();
        if (m_wake != nullptr) {
            CloseHandle(m_wake);
        }
        DestroyWindow(m_relay);
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (...) {
        CloseHandle(m_timer);
        CloseHandle(m_wake);
        DestroyWindow(m_relay);
        throw;
    }
}

TickTimer::~TickTimer() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    SetEvent(m_wake);
    m_thread.join();
    // Destroying the relay window drops a tick still waiting in the queue.
    DestroyWindow(m_relay);
    CloseHandle(m_timer);
    CloseHandle(m_wake);
}

void TickTimer::setPeriod(int milliseconds) {
    {
        std::lock_guard lock(m_mutex);
        m_running = milliseconds > 0;
        if (m_running) {
            m_schedule = TickSchedule{counterNow(), milliseconds, m_countsPerSecond};
        }
        ++m_generation;
    }
    SetEvent(m_wake);
}

LRESULT CALLBACK TickTimer::relayProcedure(HWND relay, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != relayedTick) {
        return DefWindowProcW(relay, message, wParam, lParam);
    }
    auto* timer = reinterpret_cast<TickTimer*>(GetWindowLongPtrW(relay, GWLP_USERDATA));
    timer->m_handedOver = false;
    // Both are written only on this thread, so reading them needs no lock.
    if (timer->m_running && static_cast<std::uint32_t>(wParam) == timer->m_generation) {
        SendMessageW(timer->m_window, timer->m_message, 0, 0);
    }
    return 0;
}

void TickTimer::run() {
    // The thread only waits and posts: running it above the program's other
    // threads keeps the tick punctual on a busy machine at no cost.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    bool resolutionRaised = false;
    std::uint32_t generation = 0;
    std::int64_t index = 1;
    std::unique_lock lock(m_mutex);
    while (!m_ending) {
        if (!m_running) {
            if (resolutionRaised) {
                timeEndPeriod(1);
                resolutionRaised = false;
            }
            lock.unlock();
            WaitForSingleObject(m_wake, INFINITE);
            lock.lock();
            continue;
        }
        if (!m_preciseTimer && !resolutionRaised) {
            resolutionRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
        }
        if (generation != m_generation) {
            generation = m_generation;
            index = 1;
        }
        const TickSchedule schedule = m_schedule;
        lock.unlock();

        const std::int64_t now = counterNow();
        const TickWake wake = tickWake(schedule, index, now);
        if (wake.deliver) {
            if (!m_handedOver.exchange(true) &&
                PostMessageW(m_relay, relayedTick, generation, 0) == 0) {
                m_handedOver = false;
            }
        } else {
            waitFor(tickDueTime(schedule, index) - now);
        }
        index = wake.awaited;
        lock.lock();
    }
    if (resolutionRaised) {
        timeEndPeriod(1);
    }
}

void TickTimer::waitFor(std::int64_t counts) {
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = relativeDueTime(counts, m_countsPerSecond);
    if (SetWaitableTimer(m_timer, &dueTime, 0, nullptr, nullptr, FALSE) == 0) {
        // Without a timer the tick waits on the wake-up event alone, in
        // whole milliseconds.
        WaitForSingleObject(m_wake, static_cast<DWORD>(-dueTime.QuadPart / 10'000 + 1));
        return;
    }
    const HANDLE handles[] = {m_wake, m_timer};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
}

} // namespace kestrava
