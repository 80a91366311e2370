#pragma once

#include "audio/WaveImage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>
#include <windows.h>

namespace kestrava {

// A clip asked for: its own copy of the samples, when it was asked for and
// how long it may take to start before it is dropped.
struct ClipRequest {
    std::uint64_t serial = 0;
    std::chrono::steady_clock::time_point requested;
    std::chrono::milliseconds startDeadline{};
    ClipFormat format;
    std::vector<std::byte> samples;
};

// The hand-over between the threads that ask for clips and the player
// thread. Its lock guards only the requests and the counts and is never
// held while the player talks to the audio output, so a caller never waits
// for the device; the player thread is woken through an event.
class ClipHandOver {
public:
    // Plays beyond this many live ones are dropped: the program never
    // sounds more than three at once, and a burst of clicks must not turn
    // into a burst of streams at the audio output.
    static constexpr std::size_t liveBound = 16;

    // Throws std::system_error when no event can be had.
    ClipHandOver();
    ~ClipHandOver();
    ClipHandOver(const ClipHandOver&) = delete;
    ClipHandOver& operator=(const ClipHandOver&) = delete;

    // Caller's side. push hands the request over unless the bound is reached
    // or the player has closed; only the request's list node is allocated,
    // before the lock is taken, and std::bad_alloc from it propagates.
    void push(ClipRequest request);
    // Asks the player to cut every playback pushed so far and waits until it
    // has (at once when the player has stopped).
    void cutAll();
    // Asks the player thread to end and returns at once.
    void close();
    // Waits until the player thread has stopped, at most `limit`; false when
    // it has not, which means it is held inside the audio output.
    bool waitUntilClosed(std::chrono::milliseconds limit);
    std::size_t liveCount();

    // Player thread's side.
    struct Intake {
        std::list<ClipRequest> requests;
        std::uint64_t cutUpTo = 0;
        bool closing = false;
    };
    HANDLE wakeEvent() const { return wake_; }
    Intake take();
    void ended(std::size_t count);
    void cutDone(std::uint64_t upTo);
    // The player thread has stopped for good: every request still held is
    // dropped and nothing waits for it any more.
    void closed();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<ClipRequest> requests_;
    std::size_t live_ = 0;
    std::uint64_t lastSerial_ = 0;
    std::uint64_t cutUpTo_ = 0;
    std::uint64_t cutDone_ = 0;
    bool closing_ = false;
    bool closed_ = false;
    HANDLE wake_ = nullptr;
};

} // namespace kestrava
