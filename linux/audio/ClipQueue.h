#pragma once

#include "audio/WaveImage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

namespace kestrava {

// A clip asked for: its own copy of the samples, when it was asked for, and
// how long after that it may still start sounding.
struct ClipRequest {
    std::uint64_t serial = 0;
    std::chrono::steady_clock::time_point requested;
    std::chrono::milliseconds startDeadline{0};
    ClipFormat format;
    std::vector<std::byte> samples;
};

// The hand-over between the threads that ask for clips and the one player
// thread that sounds them. Its lock guards only the queue and the counts and
// is never held while anyone talks to the sound server, so a caller never
// waits for the server; the player thread is woken through an eventfd.
class ClipQueue {
public:
    // Plays beyond this many live ones are dropped: the program itself never
    // sounds more than three at once, and a burst of clicks must not turn
    // into a burst of streams at the server.
    static constexpr std::size_t liveBound = 16;

    // Throws std::system_error when no eventfd can be had.
    ClipQueue();
    ~ClipQueue();
    ClipQueue(const ClipQueue&) = delete;
    ClipQueue& operator=(const ClipQueue&) = delete;

    // Caller's side. push hands the request over unless the bound is reached
    // or the player has closed; only the request's list node is allocated,
    // before the lock is taken.
    void push(ClipFormat format, std::vector<std::byte> samples,
              std::chrono::milliseconds startDeadline);
    // Asks the player to cut every playback pushed so far and waits until it
    // has (at once when the player has closed).
    void cutAll();
    // Asks the player thread to end and returns at once.
    void close();
    // Playbacks pushed and not yet ended.
    std::size_t liveCount();

    // Player thread's side.
    struct Intake {
        std::list<ClipRequest> requests;
        std::uint64_t cutUpTo = 0;
        bool closing = false;
    };
    int wakeFd() const { return wakeFd_; }
    // Takes what was handed over since the last call and clears the wake-up.
    Intake take();
    // `count` playbacks have ended.
    void ended(std::size_t count);
    // Every playback up to serial `upTo` has been cut.
    void cutDone(std::uint64_t upTo);
    // The player thread has stopped for good: nothing waits for it any more.
    void closed();

private:
    void wake() const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<ClipRequest> requests_;
    std::size_t live_ = 0;
    std::uint64_t lastSerial_ = 0;
    std::uint64_t cutUpTo_ = 0;
    std::uint64_t cutDone_ = 0;
    bool closing_ = false;
    bool closed_ = false;
    int wakeFd_ = -1;
};

} // namespace kestrava
