#include "audio/ClipPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayerStart.h"
#include "linux/audio/ClipQueue.h"
#include "linux/audio/PulsePlayer.h"
#include "audio/WaveImage.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <system_error>
#include <unistd.h>

namespace kestrava {

namespace {

using namespace std::chrono_literals;

// How long after its request a clip may still start; one that has not
// started by then is dropped and never sounds. A tone counts down to a
// table change and is only right on its own second. An announcement
// (start, table change, end, the announcer samples, the audition buttons)
// is still right half a second late, and silence is the failure: it waits
// for a server that is still starting or a sink that is waking a device,
// but not for one frozen long enough that the room has moved on.
constexpr auto toneDeadline = 300ms;
constexpr auto announcementDeadline = 2000ms;

std::atomic<ClipPlayerFailureHandler> failureHandler = nullptr;

// The formats of the clips in the catalogue, each once.
std::vector<ClipFormat> catalogueFormats() {
    std::vector<ClipFormat> formats;
    for (const ClipId clip : allClipIds) {
        const auto wave = parseWaveImage(clipImage(clip));
        const bool known =
            wave && std::any_of(formats.begin(), formats.end(), [&](const ClipFormat& f) {
                return f.formatTag == wave->format.formatTag &&
                       f.channels == wave->format.channels &&
                       f.sampleRate == wave->format.sampleRate &&
                       f.bitsPerSample == wave->format.bitsPerSample;
            });
        if (wave && !known) {
            formats.push_back(wave->format);
        }
    }
    return formats;
}

// The process-wide player: the queue that callers hand clips to and the
// thread that sounds them. Made at the first playback and never destroyed,
// since a clip may be asked for, or cut, from anywhere up to the end.
struct ClipPlayer {
    ClipQueue queue;
    PulsePlayer player{queue, failureHandler.load(), catalogueFormats()};
};

std::atomic<ClipPlayer*> started = nullptr;
// The process that made the player: a child forked from it has no player
// thread to wait for and must not wait at its exit.
pid_t ownerProcess = 0;

// An exit that bypasses the orderly shut-down (Qt's X11 plugin calls exit()
// when the display goes away) would run libpulse's static destructors while
// the player thread may be inside libpulse. This runs before them: it cuts
// every clip, and ends and joins the player thread.
void stopPlayerAtExit() {
    ClipPlayer* player = started.load();
    if (::getpid() != ownerProcess) {
        return;
    }
    stopAllClips();
    player->queue.close();
    player->player.join();
}

ClipPlayer& clipPlayer() {
    static ClipPlayer* const player = [] {
        auto* made = new ClipPlayer;
        started = made;
        ownerProcess = ::getpid();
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
    std::vector<std::byte> samples;
    try {
        samples.assign(wave->samples.begin(), wave->samples.end());
    } catch (const std::bad_alloc&) {
        return false;
    }
    ClipPlayer* player = nullptr;
    try {
        player = &clipPlayer();
    } catch (const std::system_error&) {
        return false;
    }
    player->queue.push(wave->format, std::move(samples), startDeadline);
    return true;
}

} // namespace

void startClipPlayer(ClipPlayerFailureHandler onFailure) {
    failureHandler = onFailure;
    try {
        clipPlayer();
    } catch (const std::system_error&) {
        // No thread to be had: the first clip tries again.
    }
}

bool playClipImage(std::span<const std::byte> image) {
    return play(image, announcementDeadline);
}

bool playClip(ClipId clip) {
    return play(clipImage(clip),
                clip == ClipId::FiveSecondTone ? toneDeadline : announcementDeadline);
}

void stopAllClips() {
    if (ClipPlayer* player = started.load()) {
        player->queue.cutAll();
    }
}

std::size_t livePlaybackCount() {
    ClipPlayer* player = started.load();
    return player != nullptr ? player->queue.liveCount() : 0;
}

} // namespace kestrava
