#include "audio/ClipPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayerStart.h"
#include "audio/WaveImage.h"
#include "windows/audio/ClipHandOver.h"
#include "windows/audio/ClipPlayerExit.h"
#include "windows/audio/WaveOutPlayer.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>

namespace kestrava {

namespace {

using namespace std::chrono_literals;

// How long after it was asked for a clip may still start. The tone belongs
// to its own second and is worthless later; an announcement still tells
// the room something true when it comes a little late, but one held up
// beyond two seconds would be heard in the middle of what followed.
constexpr auto toneStartDeadline = 300ms;
constexpr auto announcementStartDeadline = 2s;

// The samples of the longest clip: every hand-over buffer is made ready
// for it.
std::size_t longestClipSamples() {
    std::size_t longest = 0;
    for (const ClipId clip : allClipIds) {
        if (const auto wave = parseWaveImage(clipImage(clip))) {
            longest = std::max(longest, wave->samples.size());
        }
    }
    return longest;
}

// The process-wide player: the hand-over that callers give clips to and the
// thread that sounds them. Made at the first playback and never destroyed,
// since a clip may be asked for, or cut, from anywhere up to the end.
struct ClipPlayer {
    explicit ClipPlayer(ClipPlayerFailureHandler onFailure)
        : handOver(longestClipSamples()), player(handOver, onFailure) {}
    ClipHandOver handOver;
    WaveOutPlayer player;
};

std::atomic<ClipPlayer*> started = nullptr;
ClipPlayerFailureHandler failureHandler = nullptr;

// How long the exit waits for the player thread to cut its clips and end.
// A working output takes a few milliseconds per clip, even under load; a
// thread still busy after this long is held inside the audio output and
// would keep the exit waiting for as long as the output does.
constexpr auto exitWaitLimit = 1s;

// Asks the player thread to cut every clip and end, and waits for it, at
// most exitWaitLimit; false when it has not ended.
bool stopPlayer() {
    ClipPlayer* player = started.load();
    if (player == nullptr) {
        return true;
    }
    player->handOver.close();
    if (!player->handOver.waitUntilClosed(exitWaitLimit)) {
        return false;
    }
    player->player.join();
    return true;
}

// Runs at an exit that bypasses exitProcessAfterClipPlayer: every clip is
// cut and the player thread is ended and joined before the process goes, so
// no clip is left sounding and no thread is inside the audio output when it
// is torn down. A thread held inside the audio output is left to the end of
// the process: the exit code is not known here, so the process cannot be
// ended the way exitProcessAfterClipPlayer ends it.
void stopPlayerAtExit() {
    stopPlayer();
}

ClipPlayer& clipPlayer() {
    static ClipPlayer* const player = [] {
        auto* made = new ClipPlayer(failureHandler);
        started = made;
        std::atexit(stopPlayerAtExit);
        return made;
    }();
    return *player;
}

bool play(std::span<const std::byte> image, std::chrono::milliseconds startDeadline) {
    const auto wave = parseWaveImage(image);
    if (!wave) {
        return false;
    }
    ClipPlayer* player = nullptr;
    try {
        player = &clipPlayer();
        player->handOver.push(wave->format, wave->samples, startDeadline);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

} // namespace

void startClipPlayer(ClipPlayerFailureHandler onFailure) {
    failureHandler = onFailure;
    // Without memory or a thread for it there is no player yet, and the
    // first clip tries again.
    try {
        clipPlayer();
    } catch (const std::bad_alloc&) {
        return;
    } catch (const std::system_error&) {
        return;
    }
}

bool playClipImage(std::span<const std::byte> image) {
    return play(image, announcementStartDeadline);
}

bool playClip(ClipId clip) {
    return play(clipImage(clip),
                clip == ClipId::FiveSecondTone ? toneStartDeadline : announcementStartDeadline);
}

void stopAllClips() {
    if (ClipPlayer* player = started.load()) {
        player->handOver.cutAll();
    }
}

std::size_t livePlaybackCount() {
    ClipPlayer* player = started.load();
    return player != nullptr ? player->handOver.liveCount() : 0;
}

void exitProcessAfterClipPlayer(UINT exitCode) {
    if (stopPlayer()) {
        ExitProcess(exitCode);
    }
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), exitCode);
    // TerminateProcess only starts the end of the process and returns; this
    // thread does nothing more and is ended with the rest.
    for (;;) {
        Sleep(INFINITE);
    }
}

} // namespace kestrava
