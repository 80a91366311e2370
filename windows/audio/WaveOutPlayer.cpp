#include "windows/audio/WaveOutPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/StaleClip.h"

#include <algorithm>
#include <mmsystem.h>
#include <new>

namespace kestrava {

namespace {

using namespace std::chrono_literals;

// How often the player asks the output whether a clip written to it has
// started, while one has not, and whether it has handed the buffer back,
// once the clip's own length has gone by. The output signals neither: the
// player thread waits only on its WakeSignal, whose wake costs a caller no
// kernel object.
constexpr DWORD pollMilliseconds = 10;

DWORD millisecondsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = when - std::chrono::steady_clock::now();
    if (left <= 0ms) {
        return 0;
    }
    return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

WaveOutPlayer::WaveOutPlayer(ClipPlayerFailureHandler onFailure)
    : handOver_(longestClipSamples(), wake_), onFailure_(onFailure), thread_([this] { run(); }) {
}

WaveOutPlayer::~WaveOutPlayer() {
    handOver_.close();
    join();
}

void WaveOutPlayer::join() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void WaveOutPlayer::run() {
    // A clip is due on its second: the thread does little and is woken
    // only when there is something to start or end, so running it above
    // normal costs nothing and keeps the onset short on a busy machine.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    // Asking for the devices loads the audio stack now, while nothing is
    // due, rather than at the first clip (a few hundred milliseconds under
    // Wine).
    waveOutGetNumDevs();
    try {
        DWORD wait = INFINITE;
        while (!closing_) {
            if (wake_.wait(wait)) {
                takeRequests();
                if (!closing_) {
                    handOver_.makeSpares();
                }
            }
            wait = closing_ ? 0 : watch();
        }
    } catch (const std::bad_alloc&) {
        endAll();
        handOver_.closed();
        if (onFailure_ != nullptr) {
            onFailure_(std::current_exception());
        }
        return;
    }
    handOver_.closed();
}

void WaveOutPlayer::takeRequests() {
    ClipHandOver::Intake intake = handOver_.take();
    std::size_t dropped = 0;
    for (ClipRequest& request : intake.requests) {
        if (intake.closing || request.serial <= intake.cutUpTo ||
            isStale(request, std::nullopt, {}, Clock::now())) {
            ++dropped;
            continue;
        }
        live_.emplace_back().request = std::move(request);
        start(live_.back());
    }
    handOver_.taken(std::move(intake.requests), dropped);

    // Playbacks are kept in the order they were asked for: a cut takes them
    // from the front.
    while (!live_.empty() && (intake.closing || live_.front().request.serial <= intake.cutUpTo)) {
        end(live_.begin());
    }
    handOver_.cutDone(intake.cutUpTo);
    closing_ = intake.closing;
}

void WaveOutPlayer::start(Playback& playback) {
    const ClipFormat& clip = playback.request.format;
    if (clip.formatTag != WAVE_FORMAT_PCM || clip.channels == 0 || clip.bitsPerSample % 8 != 0 ||
        clip.bitsPerSample == 0 || clip.sampleRate == 0) {
        return; // never opened: watch() ends it
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = clip.channels;
    format.nSamplesPerSec = clip.sampleRate;
    format.wBitsPerSample = clip.bitsPerSample;
    format.nBlockAlign = static_cast<WORD>(clip.channels * clip.bitsPerSample / 8);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;

    auto& samples = playback.request.samples;
    samples.resize(samples.size() - samples.size() % format.nBlockAlign);
    if (samples.empty()) {
        return;
    }
    // No device, or a device that refuses the format: the clip is silent.
    // The wave mapper is looked up afresh for every clip, so a device that
    // comes back or a new default device is used from the next clip on.
    if (waveOutOpen(&playback.handle, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) !=
        MMSYSERR_NOERROR) {
        playback.handle = nullptr;
        return;
    }
    // The open can take as long as the audio stack is stalled (a frozen
    // sound server holds it for as long as the freeze lasts): a clip whose
    // start deadline passed meanwhile, or that was stopped meanwhile, gets
    // no samples and is never heard.
    if (isStale(playback.request, std::nullopt, {}, Clock::now()) ||
        handOver_.isCut(playback.request.serial)) {
        waveOutClose(playback.handle);
        playback.handle = nullptr;
        return;
    }
    playback.header.lpData = reinterpret_cast<LPSTR>(samples.data());
    playback.header.dwBufferLength = static_cast<DWORD>(samples.size());
    playback.length = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
        static_cast<double>(samples.size()) / format.nAvgBytesPerSec));
    if (waveOutPrepareHeader(playback.handle, &playback.header, sizeof playback.header) !=
        MMSYSERR_NOERROR) {
        playback.header.dwFlags = 0;
        return;
    }
    if (waveOutWrite(playback.handle, &playback.header, sizeof playback.header) !=
        MMSYSERR_NOERROR) {
        // Marked done so that watch() ends it.
        playback.header.dwFlags |= WHDR_DONE;
    }
}

DWORD WaveOutPlayer::watch() {
    DWORD wait = INFINITE;
    const auto now = Clock::now();
    for (auto playback = live_.begin(); playback != live_.end();) {
        const auto current = playback++;
        if (current->handle == nullptr || (current->header.dwFlags & WHDR_PREPARED) == 0 ||
            (current->header.dwFlags & WHDR_DONE) != 0) {
            end(current);
            continue;
        }
        if (!current->playingSince) {
            MMTIME position{};
            position.wType = TIME_BYTES;
            if (waveOutGetPosition(current->handle, &position, sizeof position) ==
                    MMSYSERR_NOERROR &&
                position.wType == TIME_BYTES && position.u.cb > 0) {
                current->playingSince = now;
            }
        }
        const auto staleAt = staleAfter(current->request, current->playingSince, current->length);
        if (now > staleAt) {
            end(current);
            continue;
        }
        if (current->playingSince) {
            const auto endsAt = *current->playingSince + current->length;
            wait = std::min({wait, millisecondsUntil(staleAt),
                             std::max(pollMilliseconds, millisecondsUntil(endsAt))});
        } else {
            wait = std::min({wait, pollMilliseconds, millisecondsUntil(staleAt)});
        }
    }
    return wait;
}

void WaveOutPlayer::end(std::list<Playback>::iterator playback) {
    if (playback->handle != nullptr) {
        // The reset is the cut: the output drops what it still holds and
        // hands the buffer back at once.
        waveOutReset(playback->handle);
        if ((playback->header.dwFlags & WHDR_PREPARED) != 0) {
            waveOutUnprepareHeader(playback->handle, &playback->header, sizeof playback->header);
        }
        waveOutClose(playback->handle);
    }
    std::vector<std::byte> samples = std::move(playback->request.samples);
    live_.erase(playback);
    handOver_.ended(std::move(samples));
}

void WaveOutPlayer::endAll() {
    while (!live_.empty()) {
        end(live_.begin());
    }
}

} // namespace kestrava
