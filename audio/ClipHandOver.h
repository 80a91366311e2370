#pragma once

#include "audio/ClipRequest.h"
#include "audio/PlayerWake.h"
#include "audio/WaveImage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <span>
#include <vector>

namespace kestrava {

// The hand-over between the threads that ask for clips and the one player
// thread that sounds them. Its lock guards only the requests and the counts
// and is never held while the player talks to the audio output, so a caller
// never waits for the output. The player thread is woken through the
// program's PlayerWake.
//
// Once the player has made its spares, a push takes nothing from the heap:
// the player thread frees and allocates too, and a caller contending with it
// for the heap, or touching freshly committed pages, waited up to
// milliseconds.
class ClipHandOver {
public:
    // Plays beyond this many live ones are dropped: the program itself never
    // sounds more than three at once, and a burst of clicks must not turn
    // into a burst of streams at the audio output.
    static constexpr std::size_t liveBound = 16;
    // How long cutAll waits for the player at most: a player held inside the
    // audio output must not freeze the window that asked. The cut still holds
    // for what that player starts afterwards: see isCut.
    static constexpr std::chrono::milliseconds cutWaitLimit{500};

    // `sampleCapacity`: the room of each spare buffer, the samples of the
    // longest clip. Throws std::bad_alloc.
    ClipHandOver(std::size_t sampleCapacity, PlayerWake& wake);
    ClipHandOver(const ClipHandOver&) = delete;
    ClipHandOver& operator=(const ClipHandOver&) = delete;

    // Caller's side. push copies the samples into a spare request and hands
    // it over unless the bound is reached or the player has closed. The copy
    // is made outside the lock; memory is asked for only when no spare is
    // left or the samples do not fit, and std::bad_alloc from it propagates.
    void push(const ClipFormat& format, std::span<const std::byte> samples,
              std::chrono::milliseconds startDeadline);
    // Asks the player to cut every playback pushed so far and waits until it
    // has, at most cutWaitLimit (at once when the player has stopped).
    void cutAll();
    // Asks the player thread to end and returns at once.
    void close();
    // Waits until the player thread has stopped, at most `limit`; false when
    // it has not, which means it is held inside the audio output.
    bool waitUntilClosed(std::chrono::milliseconds limit);
    // Playbacks pushed and not yet ended.
    std::size_t liveCount();

    // Player thread's side.
    struct Intake {
        std::list<ClipRequest> requests;
        std::uint64_t cutUpTo = 0;
        bool closing = false;
    };
    // What was handed over since the last call.
    Intake take();
    // Whether the playback with `serial` has been cut, or the player asked
    // to end, since it was taken: asked again once an output that may have
    // held the player answers, so that no samples go to an output the caller
    // has stopped meanwhile.
    bool isCut(std::uint64_t serial);
    // The first time, makes ready a request and a buffer for each live clip.
    // Called by the player thread once it has taken its first clips, when
    // the audio output is up: some outputs bring up more of the system when
    // first used, after which every page of ours written before costs a
    // fault at its next write. Throws std::bad_alloc.
    void makeSpares();
    // Taken requests come back, once their samples have been moved out or
    // when they were dropped unplayed (`dropped` of them), to be used again.
    void taken(std::list<ClipRequest> requests, std::size_t dropped) noexcept;
    // A playback has ended; its samples are kept for a later push.
    void ended(std::vector<std::byte> samples) noexcept;
    // Every playback up to serial `upTo` has been cut.
    void cutDone(std::uint64_t upTo);
    // The player thread has stopped for good: every request still held is
    // dropped and nothing waits for it any more.
    void closed();

private:
    // Keeps a request, and its buffer apart, while there are fewer than
    // liveBound spares; what is not kept is left in `requests` to be freed
    // after the lock is let go.
    void keepSpare(std::list<ClipRequest>& requests) noexcept;
    void keepSpare(std::vector<std::byte>& samples) noexcept;
    bool refuses() const { return m_closing || m_closed || m_live >= liveBound; }

    PlayerWake& m_wake;
    std::mutex m_mutex;
    // A caller of cutAll or waitUntilClosed waits on it.
    std::condition_variable m_changed;
    std::list<ClipRequest> m_requests;
    // Requests without samples and buffers without a request, ready for
    // push; m_spareSamples has room for liveBound from the start.
    std::list<ClipRequest> m_spareRequests;
    std::vector<std::vector<std::byte>> m_spareSamples;
    const std::size_t m_sampleCapacity;
    bool m_sparesMade = false; // the player thread's
    std::size_t m_live = 0;
    std::uint64_t m_lastSerial = 0;
    std::uint64_t m_cutUpTo = 0;
    std::uint64_t m_cutDone = 0;
    bool m_closing = false;
    bool m_closed = false;
};

} // namespace kestrava
