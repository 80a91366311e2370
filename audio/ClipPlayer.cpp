#include "audio/ClipPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayerStart.h"
#include "audio/ClipPlayerThread.h"
#include "audio/StartDeadline.h"
#include "audio/WaveImage.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <system_error>

namespace kestrava {

namespace {

std::atomic<ClipPlayerFailureHandler> failureHandler = nullptr;
std::atomic<ClipPlayerThread*> started = nullptr;

void endClipPlayerAtExit() {
    endClipPlayer();
}

// The handler is looked up when the failure comes, not when the player is
// made: a clip may make the player before startClipPlayer has named it.
void forwardFailure(std::exception_ptr failure) noexcept {
    if (const ClipPlayerFailureHandler handler = failureHandler.load()) {
        handler(failure);
    }
}

ClipHandOver& clipPlayer() {
    static ClipPlayerThread* const player = [] {
        ClipPlayerThread* made = &makeClipPlayerThread(forwardFailure);
        started = made;
        std::atexit(endClipPlayerAtExit);
        return made;
    }();
    return player->handOver();
}

bool play(std::span<const std::byte> image, std::chrono::milliseconds deadline) {
    const auto wave = parseWaveImage(image);
    if (!wave) {
        return false;
    }
    // Without memory for the copy or a thread for the player the clip is
    // silent, as any clip that cannot be played; the next one tries again.
    try {
        clipPlayer().push(wave->format, wave->samples, deadline);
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
    } catch (const std::system_error&) {
    }
}

bool playClipImage(std::span<const std::byte> image) {
    return play(image, announcementStartDeadline);
}

bool playClip(ClipId clip) {
    return play(clipImage(clip), startDeadline(clip));
}

void stopAllClips() {
    if (ClipPlayerThread* player = started.load()) {
        player->handOver().cutAll();
    }
}

std::size_t livePlaybackCount() {
    ClipPlayerThread* player = started.load();
    return player != nullptr ? player->handOver().liveCount() : 0;
}

bool endClipPlayer() {
    ClipPlayerThread* player = started.load();
    if (player == nullptr || !player->runsHere()) {
        return true;
    }
    player->handOver().close();
    if (!player->handOver().waitUntilClosed(exitWaitLimit)) {
        return false;
    }
    player->join();
    return true;
}

} // namespace kestrava
