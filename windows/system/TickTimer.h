#pragma once

#include "exam/TickSchedule.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <windows.h>

namespace kestrava {

// A periodic tick for a window: sends `message` to `window` at start + k ×
// period on the performance counter, the start being the moment the period
// was set. A thread of its own waits for each due time on a waitable timer
// and hands the tick to the window's thread through a message-only window
// of that thread, so the tick is dispatched by whatever message loop runs
// there, the nested loops of message boxes and modal windows included.
// While a tick has not been dispatched yet, the ticks falling due meanwhile
// are skipped, not queued up; a tick handed over before the period was
// changed or stopped is dropped.
// Made, set and destroyed on the window's thread.
class TickTimer {
public:
    TickTimer(HWND window, UINT message);
    ~TickTimer();
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    // 0 or less stops the tick; the first tick comes one period after this.
    void setPeriod(int milliseconds);

private:
    static LRESULT CALLBACK relayProcedure(HWND relay, UINT message, WPARAM wParam, LPARAM lParam);
    void run();
    void waitFor(std::int64_t counts);

    HWND m_window;
    UINT m_message;
    HWND m_relay = nullptr;
    HANDLE m_wake = nullptr;
    HANDLE m_timer = nullptr;
    bool m_preciseTimer = false;
    std::int64_t m_countsPerSecond = 0;

    std::mutex m_mutex;
    // Guarded by m_mutex; written only on the window's thread.
    TickSchedule m_schedule;
    bool m_running = false;
    std::uint32_t m_generation = 0;
    bool m_ending = false;

    // A tick has been handed over and not yet dispatched.
    std::atomic<bool> m_handedOver = false;
    std::thread m_thread;
};

} // namespace kestrava
