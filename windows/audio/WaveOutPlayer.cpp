#include "windows/audio/WaveOutPlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/StaleClip.h"
#include "windows/system/SystemApi.h"

#include <algorithm>
#include <mmsystem.h>
#include <new>

namespace kestrava {

namespace {

using namespace std::chrono_literals;

DWORD millisecondsUntil(std::chrono::steady_clock::time_point when) {
    const auto left = when - std::chrono::steady_clock::now();
    if (left <= 0ms) {
        return 0;
    }
    return static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

} // namespace

WaveOutPlayer::WaveOutPlayer(ClipPlayerFailureHandler onFailure)
    : m_handOver(longestClipSamples(), m_wake), m_onFailure(onFailure),
      m_thread([this] { run(); }) {
}

WaveOutPlayer::~WaveOutPlayer() {
    m_handOver.close();
    join();
}

void WaveOutPlayer::join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void WaveOutPlayer::run() {
    // A clip is due on its second: the thread does little and is woken
    // only when there is something to start, end or look at, so running it above
    // normal costs nothing and keeps the onset short on a busy machine.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
    // Named for debuggers, crash dumps and profilers, which tell it from
    // the audio stack's own threads by it; Windows before 10 1607 names no
    // thread.
    if (const auto name = systemApi().setThreadDescription) {
        name(GetCurrentThread(), L"Kestrava clip player");
    }
    // Asking for the devices loads the audio stack now, while nothing is
    // due, rather than at the first clip (a few hundred milliseconds under
    // Wine).
    waveOutGetNumDevs();
    try {
        DWORD wait = INFINITE;
        while (!m_closing) {
            if (m_wake.wait(wait, !m_live.empty())) {
                takeRequests();
                if (!m_closing) {
                    m_handOver.makeSpares();
                }
            }
            wait = m_closing ? 0 : watch();
        }
    } catch (const std::bad_alloc&) {
        endAll();
        m_handOver.closed();
        if (m_onFailure != nullptr) {
            m_onFailure(std::current_exception());
        }
        return;
    }
    m_handOver.closed();
}

void WaveOutPlayer::takeRequests() {
    ClipHandOver::Intake intake = m_handOver.take();
    std::size_t dropped = 0;
    for (ClipRequest& request : intake.requests) {
        if (intake.closing || request.serial <= intake.cutUpTo ||
            isStale(request, std::nullopt, {}, Clock::now())) {
            ++dropped;
            continue;
        }
        m_live.emplace_back().request = std::move(request);
        start(m_live.back());
    }
    m_handOver.taken(std::move(intake.requests), dropped);

    // Playbacks are kept in the order they were asked for: a cut takes them
    // from the front.
    while (!m_live.empty() && (intake.closing || m_live.front().request.serial <= intake.cutUpTo)) {
        end(m_live.begin());
    }
    m_handOver.cutDone(intake.cutUpTo);
    m_closing = intake.closing;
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
    // The output signals the player's event when it has opened, when the
    // buffer is done and when it has closed: the thread sleeps meanwhile.
    if (waveOutOpen(&playback.handle, WAVE_MAPPER, &format,
                    reinterpret_cast<DWORD_PTR>(m_wake.event()), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        playback.handle = nullptr;
        return;
    }
    // The open can take as long as the audio stack is stalled (a frozen
    // sound server holds it for as long as the freeze lasts): a clip whose
    // start deadline passed meanwhile, or that was stopped meanwhile, gets
    // no samples and is never heard.
    if (isStale(playback.request, std::nullopt, {}, Clock::now()) ||
        m_handOver.isCut(playback.request.serial)) {
        waveOutClose(playback.handle);
        playback.handle = nullptr;
        return;
    }
    playback.header.lpData = reinterpret_cast<LPSTR>(samples.data());
    playback.header.dwBufferLength = static_cast<DWORD>(samples.size());
    playback.bytesPerSecond = format.nAvgBytesPerSec;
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
    for (auto playback = m_live.begin(); playback != m_live.end();) {
        const auto current = playback++;
        if (current->handle == nullptr || (current->header.dwFlags & WHDR_PREPARED) == 0 ||
            (current->header.dwFlags & WHDR_DONE) != 0) {
            end(current);
            continue;
        }
        // The output reports when a buffer is done, but not when it starts
        // to be played, which the stale rule needs. Rather than ask every
        // few milliseconds, the player asks once, at the clip's start
        // deadline: a clip heard whole has reported done well before (every
        // clip's deadline is more than twice its length), so it costs no
        // look and no wake-up at all.
        if (!current->playingSince &&
            now >= staleAfter(current->request, std::nullopt, current->length)) {
            lookForStart(*current, now);
        }
        const auto staleAt = staleAfter(current->request, current->playingSince, current->length);
        if (now > staleAt) {
            end(current);
            continue;
        }
        wait = std::min(wait, millisecondsUntil(staleAt));
    }
    return wait;
}

void WaveOutPlayer::lookForStart(Playback& playback, Clock::time_point now) {
    MMTIME position{};
    position.wType = TIME_BYTES;
    if (waveOutGetPosition(playback.handle, &position, sizeof position) != MMSYSERR_NOERROR ||
        position.wType != TIME_BYTES || position.u.cb == 0) {
        return;
    }
    // Dated as if it had played on without a break since its first sample:
    // an output that stalled before the look gets the time it lost on top
    // of the stall limit, never less, so a stalled clip is cut at the latest
    // its start deadline, its length and the stall limit after it was asked
    // for.
    playback.playingSince =
        now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                  static_cast<double>(position.u.cb) / playback.bytesPerSecond));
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
    m_live.erase(playback);
    m_handOver.ended(std::move(samples));
}

void WaveOutPlayer::endAll() {
    while (!m_live.empty()) {
        end(m_live.begin());
    }
}

} // namespace kestrava
