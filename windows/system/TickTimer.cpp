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

TickTimer::TickTimer(HWND window, UINT message) : window_(window), message_(message) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    countsPerSecond_ = frequency.QuadPart;

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW relayClass{};
    relayClass.cbSize = sizeof relayClass;
    relayClass.lpfnWndProc = &TickTimer::relayProcedure;
    relayClass.hInstance = instance;
    relayClass.lpszClassName = relayClassName;
    if (RegisterClassExW(&relayClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throwLastError();
    }
    relay_ = CreateWindowExW(0, relayClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                             nullptr);
    if (relay_ == nullptr) {
        throwLastError();
    }
    SetWindowLongPtrW(relay_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // A high-resolution timer ends its wait within a fraction of a
    // millisecond; where the system has none, a plain one does with the
    // system's timer resolution raised while the tick runs.
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                    TIMER_ALL_ACCESS);
    preciseTimer_ = timer_ != nullptr;
    if (timer_ == nullptr) {
        timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    if (wake_ == nullptr || timer_ == nullptr) {
        const DWORD error = GetLastError();
        if (wake_ != nullptr) {
            CloseHandle(wake_);
        }
        DestroyWindow(relay_);
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        CloseHandle(timer_);
        CloseHandle(wake_);
        DestroyWindow(relay_);
        throw;
    }
}

TickTimer::~TickTimer() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    SetEvent(wake_);
    thread_.join();
    // Destroying the relay window drops a tick still waiting in the queue.
    DestroyWindow(relay_);
    CloseHandle(timer_);
    CloseHandle(wake_);
}

void TickTimer::setPeriod(int milliseconds) {
    {
        std::lock_guard lock(mutex_);
        running_ = milliseconds > 0;
        if (running_) {
            schedule_ = TickSchedule{counterNow(), milliseconds, countsPerSecond_};
        }
        ++generation_;
    }
    SetEvent(wake_);
}

LRESULT CALLBACK TickTimer::relayProcedure(HWND relay, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != relayedTick) {
        return DefWindowProcW(relay, message, wParam, lParam);
    }
    auto* timer = reinterpret_cast<TickTimer*>(GetWindowLongPtrW(relay, GWLP_USERDATA));
    timer->handedOver_ = false;
    // Both are written only on this thread, so reading them needs no lock.
    if (timer->running_ && static_cast<std::uint32_t>(wParam) == timer->generation_) {
        SendMessageW(timer->window_, timer->message_, 0, 0);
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
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (!running_) {
            if (resolutionRaised) {
                timeEndPeriod(1);
                resolutionRaised = false;
            }
            lock.unlock();
            WaitForSingleObject(wake_, INFINITE);
            lock.lock();
            continue;
        }
        if (!preciseTimer_ && !resolutionRaised) {
            resolutionRaised = timeBeginPeriod(1) == TIMERR_NOERROR;
        }
        if (generation != generation_) {
            generation = generation_;
            index = 1;
        }
        const TickSchedule schedule = schedule_;
        lock.unlock();

        const std::int64_t now = counterNow();
        const std::int64_t due = tickDueTime(schedule, index);
        if (now < due) {
            waitFor(due - now);
        } else {
            if (!handedOver_.exchange(true) &&
                PostMessageW(relay_, relayedTick, generation, 0) == 0) {
                handedOver_ = false;
            }
            index = nextTickIndex(schedule, now);
        }
        lock.lock();
    }
    if (resolutionRaised) {
        timeEndPeriod(1);
    }
}

void TickTimer::waitFor(std::int64_t counts) {
    LARGE_INTEGER dueTime;
    dueTime.QuadPart = relativeDueTime(counts, countsPerSecond_);
    if (SetWaitableTimer(timer_, &dueTime, 0, nullptr, nullptr, FALSE) == 0) {
        // Without a timer the tick waits on the wake-up event alone, in
        // whole milliseconds.
        WaitForSingleObject(wake_, static_cast<DWORD>(-dueTime.QuadPart / 10'000 + 1));
        return;
    }
    const HANDLE handles[] = {wake_, timer_};
    WaitForMultipleObjects(2, handles, FALSE, INFINITE);
}

} // namespace kestrava
