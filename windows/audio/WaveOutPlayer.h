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
// through its ClipHandOver, which wakes the thread through a WakeSignal; the
// outputs of live clips wake it through the same signal's event. Between
// those wakes the thread sleeps, with a time limit only while a clip's
// deadline is due.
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

    ClipHandOver& handOver() override { return m_handOver; }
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
        DWORD bytesPerSecond = 0;
        Clock::duration length{};
        // Set once the output's position shows that the clip is being
        // played: when its first sample was, as far as the position tells.
        std::optional<Clock::time_point> playingSince;
    };

    void run();
    void takeRequests();
    void start(Playback& playback);
    // Ends playbacks that have finished, and cuts those that missed their
    // start or have stalled; returns how long to wait, at most, before
    // looking again (INFINITE while nothing is due).
    DWORD watch();
    // Asks the output whether the playback has started.
    void lookForStart(Playback& playback, Clock::time_point now);
    void end(std::list<Playback>::iterator playback);
    void endAll();

    WakeSignal m_wake;
    ClipHandOver m_handOver;
    ClipPlayerFailureHandler m_onFailure;
    bool m_closing = false;
    // Touched only by the player thread.
    std::list<Playback> m_live;
    std::thread m_thread;
};

} // namespace kestrava
