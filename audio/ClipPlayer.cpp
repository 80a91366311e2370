#include "audio/ClipPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/ClipOutput.h"
#include "audio/WaveImage.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace kestrava {

namespace {

struct Playback {
    std::uint64_t serial = 0;
    std::unique_ptr<ClipOutput> output;
};

// The process-wide set of live playbacks. Each playback runs on a detached
// thread of its own and, when its output has finished, removes itself from
// the set, which frees everything it holds. The one lock guards the set only;
// no playback's sound ever waits for it beyond that.
class ClipPlayer {
public:
    static ClipPlayer& instance() {
        // Never destroyed: a playback thread may still be leaving the lock
        // when static destructors run at exit.
        static auto* player = new ClipPlayer;
        return *player;
    }

    bool start(const WaveImage& image) {
        try {
            auto output = makeClipOutput(
                image.format, std::vector<std::byte>(image.samples.begin(), image.samples.end()));
            const std::lock_guard lock(mutex_);
            auto playback = live_.insert(live_.end(), Playback{++lastSerial_, std::move(output)});
            try {
                std::thread([this, playback] { run(playback); }).detach();
            } catch (const std::system_error&) {
                live_.erase(playback);
                return false;
            }
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    }

    void stopAll() {
        std::unique_lock lock(mutex_);
        const std::uint64_t asked = lastSerial_;
        for (Playback& playback : live_) {
            playback.output->cut();
        }
        ended_.wait(lock, [&] {
            return std::none_of(live_.begin(), live_.end(),
                                [&](const Playback& p) { return p.serial <= asked; });
        });
    }

    std::size_t liveCount() {
        const std::lock_guard lock(mutex_);
        return live_.size();
    }

private:
    using Live = std::list<Playback>;

    void run(Live::iterator playback) {
        // Only this thread calls play(); the iterator stays valid because
        // no one but this thread erases the element.
        playback->output->play();
        bool lastOne = false;
        {
            const std::lock_guard lock(mutex_);
            live_.erase(playback);
            lastOne = live_.empty();
        }
        ended_.notify_all();
        if (lastOne) {
            // Every playback's connection allocates on its own thread, so
            // the freed memory is spread over many malloc arenas that glibc
            // would keep; once nothing sounds, hand it back to the system.
            malloc_trim(0);
        }
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    Live live_;
    std::uint64_t lastSerial_ = 0;
};

} // namespace

bool playClipImage(std::span<const std::byte> image) {
    const auto wave = parseWaveImage(image);
    return wave && ClipPlayer::instance().start(*wave);
}

bool playClip(ClipId clip) {
    return playClipImage(clipImage(clip));
}

void stopAllClips() {
    ClipPlayer::instance().stopAll();
}

std::size_t livePlaybackCount() {
    return ClipPlayer::instance().liveCount();
}

} // namespace kestrava
