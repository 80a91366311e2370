#pragma once

#include "audio/ClipHandOver.h"
#include "audio/ClipPlayerStart.h"
#include "audio/ClipPlayerThread.h"
#include "windows/audio/WakeSignal.h"

#include <chrono>
#include <list>
#include <optional>
#include <thread>
#include <windows.h>

namespace kestrava {

// The player thread: one waveOut handle per clip, opened on the wave mapper,
// which is the default output device at the moment the clip starts, and
// mixed with the other clips by the system. Everything that talks to the
// audio output happens on this thread, and no call it makes waits for the
// sound, so a slow or stalled output holds up no one else. Requests arrive
// through its ClipHandOver, which wakes the thread through a WakeSignal.
class WaveOutPlayer final : public ClipPlayerThread {
public:
    // Starts the thread; throws std::system_error when it cannot, and
    // std::bad_alloc. A failed memory request of the thread stops the player
    // and goes to `onFailure` when there is one.
    explicit WaveOutPlayer(ClipPlayerFailureHandler onFailure);
    // Ends the thread first.
    ~WaveOutPlayer();
    WaveOutPlayer(const WaveOutPlayer&) = delete;
    WaveOutPlayer& operator=(const WaveOutPlayer&) = delete;

    ClipHandOver& handOver() override { return handOver_; }
    // Waits for the thread once the hand-over has been closed.
    void join() override;
    // A Windows process is never forked.
    bool runsHere() const override { return true; }

private:
    using Clock = std::chrono::steady_clock;
    struct Playback {
        ClipRequest request;
        HWAVEOUT handle = nullptr;
        WAVEHDR header{};
        Clock::duration length{};
        // Set once the output reports that the clip's first samples have
        // been played.
        std::optional<Clock::time_point> playingSince;
    };

    void run();
    void takeRequests();
    void start(Playback& playback);
    // Ends playbacks that have finished, and cuts those that missed their
    // start or have stalled; returns how long to wait before looking again.
    DWORD watch();
    void end(std::list<Playback>::iterator playback);
    void endAll();

    WakeSignal wake_;
    ClipHandOver handOver_;
    ClipPlayerFailureHandler onFailure_;
    bool closing_ = false;
    // Touched only by the player thread.
    std::list<Playback> live_;
    std::thread thread_;
};

} // namespace kestrava
