#pragma once

#include "audio/WaveImage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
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

// A slim reader/writer lock taken exclusively, usable with std::lock_guard
// and std::unique_lock.
class ExclusiveLock {
public:
    void lock() { AcquireSRWLockExclusive(&native_); }
    void unlock() { ReleaseSRWLockExclusive(&native_); }
    SRWLOCK* native() { return &native_; }

private:
    SRWLOCK native_ = SRWLOCK_INIT;
};

// The hand-over between the threads that ask for clips and the player
// thread. Its lock guards only the requests and the counts and is never
// held while the player talks to the audio output, so a caller never waits
// for the device. The lock and the wake are a slim lock and condition
// variables rather than kernel objects: uncontended, neither leaves the
// process, where an event costs a system call (under Wine a round trip to
// the wineserver, which a busy audio stack keeps waiting for milliseconds).
class ClipHandOver {
public:
    // Plays beyond this many live ones are dropped: the program never
    // sounds more than three at once, and a burst of clicks must not turn
    // into a burst of streams at the audio output.
    static constexpr std::size_t liveBound = 16;

    // `sampleCapacity`: the room of each spare buffer. Throws std::bad_alloc.
    explicit ClipHandOver(std::size_t sampleCapacity) : sampleCapacity_(sampleCapacity) {
        spareSamples_.reserve(liveBound);
    }
    ClipHandOver(const ClipHandOver&) = delete;
    ClipHandOver& operator=(const ClipHandOver&) = delete;

    // Caller's side. push copies the samples into a spare request and hands
    // it over unless the bound is reached or the player has closed. The copy
    // is made outside the lock; memory is allocated only when no spare is
    // left or the samples do not fit, and std::bad_alloc from it propagates.
    void push(const ClipFormat& format, std::span<const std::byte> samples,
              std::chrono::milliseconds startDeadline);
    // Asks the player to cut every playback pushed so far and waits until it
    // has (at once when the player has stopped), at most cutWaitLimit: a
    // player held inside the audio output (an open through a frozen sound
    // server) must not freeze the window that asked. The cut still holds for
    // what that player starts afterwards: see isCut.
    void cutAll();
    static constexpr std::chrono::milliseconds cutWaitLimit{500};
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
    // Waits at most `milliseconds` (INFINITE: without a limit) until there is
    // a request, a cut or the close to take; false when there is none.
    bool waitForWork(DWORD milliseconds);
    Intake take();
    // Whether the playback with `serial` has been cut, or the player asked
    // to end, since it was taken: asked again once an open that may have
    // been held up returns, so no samples go to an output the caller has
    // stopped meanwhile.
    bool isCut(std::uint64_t serial);
    // The first time, makes ready a request and a buffer for each live clip,
    // so that a push takes nothing from the heap: the player thread frees
    // and allocates too, and a caller contending with it for the heap, or
    // touching freshly committed pages, waited up to milliseconds. Called by
    // the player thread once it has started its first clip, when the audio
    // stack and the windows are up: under Wine, bringing them up starts a
    // process, after which every page of ours written before costs a fault
    // at its next write. Throws std::bad_alloc.
    void makeSpares();
    // Taken requests come back, once their samples have been moved out or
    // when they were dropped unplayed (`dropped` of them), to be used again.
    void taken(std::list<ClipRequest> requests, std::size_t dropped) noexcept;
    // A playback has ended; its samples are kept for a later push.
    void ended(std::vector<std::byte> samples) noexcept;
    void cutDone(std::uint64_t upTo);
    // The player thread has stopped for good: every request still held is
    // dropped and nothing waits for it any more.
    void closed();

private:
    bool workPending() const;
    // Waits on `changed_`, with the lock held by the caller, until `done`
    // or for at most `limit`; what `done` says at the end.
    template <typename Done> bool waitUntil(std::chrono::milliseconds limit, Done done);
    // Keeps a request, and its buffer apart, while there are fewer than
    // liveBound spares; what is not kept is left in `request` to be freed
    // after the lock is let go.
    void keepSpare(std::list<ClipRequest>& request) noexcept;
    void keepSpare(std::vector<std::byte>& samples) noexcept;

    ExclusiveLock lock_;
    // The player thread waits on `work_`, a caller of cutAll on `changed_`.
    CONDITION_VARIABLE work_ = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
    std::list<ClipRequest> requests_;
    // Requests without samples and buffers without a request, ready for
    // push; spareSamples_ has room for liveBound from the start.
    std::list<ClipRequest> spareRequests_;
    std::vector<std::vector<std::byte>> spareSamples_;
    const std::size_t sampleCapacity_;
    bool sparesMade_ = false; // the player thread's
    std::size_t live_ = 0;
    std::uint64_t lastSerial_ = 0;
    std::uint64_t cutUpTo_ = 0;
    std::uint64_t cutDone_ = 0;
    bool closing_ = false;
    bool closed_ = false;
};

} // namespace kestrava
