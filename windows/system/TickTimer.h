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

    HWND window_;
    UINT message_;
    HWND relay_ = nullptr;
    HANDLE wake_ = nullptr;
    HANDLE timer_ = nullptr;
    bool preciseTimer_ = false;
    std::int64_t countsPerSecond_ = 0;

    std::mutex mutex_;
    // Guarded by mutex_; written only on the window's thread.
    TickSchedule schedule_;
    bool running_ = false;
    std::uint32_t generation_ = 0;
    bool ending_ = false;

    // A tick has been handed over and not yet dispatched.
    std::atomic<bool> handedOver_ = false;
    std::thread thread_;
};

} // namespace kestrava
