#include "linux/audio/PulsePlayer.h"

#include "audio/ClipCatalogue.h"
#include "audio/StaleClip.h"
#include "linux/audio/PulseLibrary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <utility>

namespace kestrava {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Only called once the player thread has opened libpulse.
const PulseLibrary& pulse() {
    return *pulseLibrary();
}

// The buffer asked of the server for each stream. The whole clip is written
// at once, so a larger buffer does not delay its start; it lets PipeWire run
// its usual cycle instead of a short one while a clip plays. A cut does not
// wait for it: the stream is removed, and the server drops what it holds.
constexpr pa_usec_t targetLatencyUsec = 150'000;

// How long the player waits for the server to confirm a drain or to tell
// its timing before the clip is given up.
constexpr pa_usec_t stallLimitUsec =
    std::chrono::duration_cast<std::chrono::microseconds>(stallLimit).count();

// Added to the sink's reported latency when waiting for a clip's last
// samples to leave the device, for the report's own age.
constexpr pa_usec_t latencyMarginUsec = 10'000;

// From now until `when`, none when it has passed.
pa_usec_t usecUntil(Clock::time_point when) {
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(when - Clock::now());
    return static_cast<pa_usec_t>(std::max(left.count(), std::chrono::microseconds::rep{0}));
}

constexpr const char* programName = "Kestrava";
constexpr const char* programId = "kestrava";

// Names the program to the desktop's sound settings. No media role is set:
// desktops route the "event" role to the volume of alert sounds.
pa_proplist* programProperties() {
    pa_proplist* properties = pulse().pa_proplist_new();
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, programName);
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, programId);
    pulse().pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, programId);
    return properties;
}

bool sampleSpecOf(const ClipFormat& format, pa_sample_spec& spec) {
    if (format.formatTag != 1 || format.bitsPerSample != 16 || format.channels == 0 ||
        format.channels > PA_CHANNELS_MAX) {
        return false;
    }
    spec = pa_sample_spec{.format = PA_SAMPLE_S16LE,
                          .rate = format.sampleRate,
                          .channels = static_cast<std::uint8_t>(format.channels)};
    return pulse().pa_sample_spec_valid(&spec) != 0;
}

} // namespace

// One timer per playback, restarted at each step, ends it when it fires:
// first when it goes stale unheard (its start deadline), until the server
// reports it playing; then when it goes stale playing (its end plus the
// stall limit); then at the end of the sink's latency after the drain.
struct PulsePlayer::Playback {
    PulsePlayer* player = nullptr;
    Live::iterator self{};
    ClipRequest request;
    pa_stream* stream = nullptr;
    pa_operation* pending = nullptr;
    pa_time_event* timer = nullptr;
    pa_usec_t duration = 0;
    bool playing = false;
};

template <typename Work> void PulsePlayer::guarded(Work work) noexcept {
    try {
        work();
    } catch (const std::bad_alloc&) {
        fail();
    }
}

void PulsePlayer::fail() noexcept {
    const std::exception_ptr failure = std::current_exception();
    try {
        shutDown();
    } catch (const std::bad_alloc&) {
        pulse().pa_mainloop_quit(m_mainloop, 0);
    }
    if (m_onFailure != nullptr) {
        m_onFailure(failure);
    }
}

PulsePlayer::PulsePlayer(ClipPlayerFailureHandler onFailure, std::vector<ClipFormat> spareFormats)
    : m_handOver(longestClipSamples(), m_wake), m_onFailure(onFailure), m_process(::getpid()) {
    for (const ClipFormat& format : spareFormats) {
        m_spares.push_back(Spare{.format = format});
    }
    m_thread = std::thread([this] {
        // A batch thread does not preempt the thread that woke it: a
        // clip handed over would otherwise often make the player run
        // its whole turn on the caller's CPU before playClip returns.
        // It still gets its fair share, on the next tick at the latest.
        const sched_param batch{.sched_priority = 0};
        pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
        pthread_setname_np(pthread_self(), threadName);
        // Without libpulse or a loop of its own the player takes no clips:
        // they are silent, as without a sound server.
        if (makeMainloop()) {
            guarded([this] { connect(); });
            pulse().pa_mainloop_run(m_mainloop, nullptr);
        }
        m_handOver.closed();
    });
}

bool PulsePlayer::makeMainloop() {
    if (pulseLibrary() == nullptr) {
        return false;
    }
    m_mainloop = pulse().pa_mainloop_new();
    if (m_mainloop == nullptr) {
        return false;
    }
    m_api = pulse().pa_mainloop_get_api(m_mainloop);
    m_wakeEvent = m_api->io_new(
        m_api, m_wake.fd(), PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
            auto* player = static_cast<PulsePlayer*>(self);
            player->m_wake.clear();
            player->guarded([player] { player->takeRequests(); });
        },
        this);
    return true;
}

PulsePlayer::~PulsePlayer() {
    m_handOver.close();
    join();
    if (m_mainloop != nullptr) {
        pulse().pa_mainloop_free(m_mainloop);
    }
}

void PulsePlayer::join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool PulsePlayer::runsHere() const {
    return ::getpid() == m_process;
}

void PulsePlayer::takeRequests() {
    ClipHandOver::Intake intake = m_handOver.take();
    std::size_t dropped = 0;
    const auto now = Clock::now();
    for (ClipRequest& request : intake.requests) {
        if (intake.closing || request.serial <= intake.cutUpTo ||
            isStale(request, std::nullopt, {}, now)) {
            ++dropped;
            continue;
        }
        m_live.push_back(Playback{.player = this, .request = std::move(request)});
        Playback& playback = m_live.back();
        playback.self = std::prev(m_live.end());
        // The connection made at start-up is gone (the server went away or
        // was not there): this clip asks for a new one. A connection that
        // fails at once has ended every playback.
        if (m_context == nullptr) {
            connect();
            if (m_context == nullptr) {
                continue;
            }
        }
        setTimer(playback, usecUntil(staleAfter(playback.request, std::nullopt, {})));
        if (pulse().pa_context_get_state(m_context) == PA_CONTEXT_READY) {
            openStream(playback);
        }
    }
    m_handOver.taken(std::move(intake.requests), dropped);

    // Playbacks are kept in the order they were asked for: a cut takes
    // them from the front.
    while (!m_live.empty() && (intake.closing || m_live.front().request.serial <= intake.cutUpTo)) {
        end(m_live.front());
    }
    m_handOver.cutDone(intake.cutUpTo);

    if (intake.closing) {
        shutDown();
        return;
    }
    m_handOver.makeSpares();
}

void PulsePlayer::connect() {
    pa_proplist* properties = programProperties();
    m_context = pulse().pa_context_new_with_proplist(m_api, programName, properties);
    pulse().pa_proplist_free(properties);
    if (m_context == nullptr) {
        endAll();
        return;
    }
    pulse().pa_context_set_state_callback(m_context, &PulsePlayer::onContextState, this);
    // Without NOAUTOSPAWN a missing server would be spawned, or the attempt
    // reported on stderr; a missing server must stay silent.
    if (pulse().pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        loseConnection();
    }
}

void PulsePlayer::onContextState(pa_context* context, void* self) {
    auto* player = static_cast<PulsePlayer*>(self);
    player->guarded([&] {
        switch (pulse().pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            player->openSpares();
            // Clips asked for while connecting; those past their deadline
            // have been ended by their timers.
            for (auto playback = player->m_live.begin(); playback != player->m_live.end();) {
                Playback& current = *playback++;
                if (current.stream == nullptr) {
                    player->openStream(current);
                }
            }
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            player->loseConnection();
            break;
        default:
            break;
        }
    });
}

void PulsePlayer::loseConnection() {
    if (m_context == nullptr) {
        return;
    }
    // The server dropped its streams with the connection; what was waiting
    // for it is dropped too, and the next clip connects again.
    // Streams abandoned while the server had not yet confirmed them are
    // released by their state callbacks as the connection goes.
    endAll();
    closeSpares();
    pulse().pa_context_set_state_callback(m_context, nullptr, nullptr);
    pulse().pa_context_disconnect(m_context);
    pulse().pa_context_unref(m_context);
    m_context = nullptr;
}

void PulsePlayer::openStream(Playback& playback) {
    pa_sample_spec spec{};
    if (!sampleSpecOf(playback.request.format, spec)) {
        end(playback);
        return;
    }
    // Only whole frames can be written.
    auto& samples = playback.request.samples;
    samples.resize(samples.size() - samples.size() % pulse().pa_frame_size(&spec));
    if (pa_stream* spare = takeSpare(playback.request.format)) {
        // The samples go out once the server has answered the uncork, as
        // they go to a new stream once the server has confirmed it: a
        // frozen server must not find a clip waiting in its socket when it
        // thaws, long past the clip's deadline.
        playback.stream = spare;
        pulse().pa_stream_set_state_callback(spare, &PulsePlayer::onStreamState, &playback);
        playback.pending = pulse().pa_stream_cork(spare, 0, &PulsePlayer::onUncorked, &playback);
        if (playback.pending == nullptr) {
            end(playback);
        }
        return;
    }
    playback.stream = newStream(spec, false);
    if (playback.stream == nullptr) {
        end(playback);
        return;
    }
    pulse().pa_stream_set_state_callback(playback.stream, &PulsePlayer::onStreamState, &playback);
}

pa_stream* PulsePlayer::newStream(const pa_sample_spec& spec, bool corked) {
    pa_proplist* properties = programProperties();
    pa_stream* stream =
        pulse().pa_stream_new_with_proplist(m_context, "clip", &spec, nullptr, properties);
    pulse().pa_proplist_free(properties);
    if (stream == nullptr) {
        return nullptr;
    }
    const pa_buffer_attr attr{
        .maxlength = static_cast<std::uint32_t>(-1),
        .tlength = static_cast<std::uint32_t>(pulse().pa_usec_to_bytes(targetLatencyUsec, &spec)),
        .prebuf = static_cast<std::uint32_t>(-1),
        .minreq = static_cast<std::uint32_t>(-1),
        .fragsize = static_cast<std::uint32_t>(-1),
    };
    const auto flags = static_cast<pa_stream_flags_t>(
        PA_STREAM_ADJUST_LATENCY | (corked ? PA_STREAM_START_CORKED : PA_STREAM_NOFLAGS));
    if (pulse().pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        pulse().pa_stream_unref(stream);
        return nullptr;
    }
    return stream;
}

void PulsePlayer::openSpares() {
    for (Spare& spare : m_spares) {
        if (spare.stream == nullptr) {
            openSpare(spare);
        }
    }
}

void PulsePlayer::openSpare(Spare& spare) {
    pa_sample_spec spec{};
    if (!sampleSpecOf(spare.format, spec)) {
        return;
    }
    spare.stream = newStream(spec, true);
    if (spare.stream != nullptr) {
        pulse().pa_stream_set_state_callback(spare.stream, &PulsePlayer::onSpareState, this);
    }
}

void PulsePlayer::onSpareState(pa_stream* stream, void* self) {
    auto* player = static_cast<PulsePlayer*>(self);
    const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
    if (state != PA_STREAM_FAILED && state != PA_STREAM_TERMINATED) {
        return;
    }
    // Not opened again until the next clip or connection: a server that
    // refuses it would otherwise be asked in a loop.
    for (Spare& spare : player->m_spares) {
        if (spare.stream == stream) {
            spare.stream = nullptr;
        }
    }
    pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
    pulse().pa_stream_unref(stream);
}

pa_stream* PulsePlayer::takeSpare(const ClipFormat& format) {
    for (Spare& spare : m_spares) {
        if (spare.format.formatTag != format.formatTag ||
            spare.format.channels != format.channels ||
            spare.format.sampleRate != format.sampleRate ||
            spare.format.bitsPerSample != format.bitsPerSample) {
            continue;
        }
        pa_stream* taken = nullptr;
        if (spare.stream != nullptr &&
            pulse().pa_stream_get_state(spare.stream) == PA_STREAM_READY) {
            taken = std::exchange(spare.stream, nullptr);
            pulse().pa_stream_set_state_callback(taken, nullptr, nullptr);
        }
        if (spare.stream == nullptr) {
            openSpare(spare);
        }
        return taken;
    }
    return nullptr;
}

void PulsePlayer::closeSpares() {
    for (Spare& spare : m_spares) {
        if (pa_stream* stream = std::exchange(spare.stream, nullptr)) {
            pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
            if (pulse().pa_stream_get_state(stream) == PA_STREAM_READY) {
                pulse().pa_stream_disconnect(stream);
            }
            pulse().pa_stream_unref(stream);
        }
    }
}

void PulsePlayer::onStreamState(pa_stream* stream, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    playback.player->guarded([&] {
        switch (pulse().pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            playback.player->startPlaying(playback);
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            playback.player->end(playback);
            break;
        default:
            break;
        }
    });
}

void PulsePlayer::startPlaying(Playback& playback) {
    // A stream confirmed after the deadline (a server that was frozen and
    // has resumed answers everything at once) gets no data, so nothing of
    // the clip can ever be heard. The deadline's timer may not have run
    // yet when the confirmation comes in the same turn of the loop.
    if (isStale(playback.request, std::nullopt, {}, Clock::now())) {
        end(playback);
        return;
    }
    auto& samples = playback.request.samples;
    if (pulse().pa_stream_write(playback.stream, samples.data(), samples.size(), nullptr, 0,
                                PA_SEEK_RELATIVE) < 0) {
        end(playback);
        return;
    }
    // The server has its own copy now; the buffer goes back to the hand-over
    // when the playback ends, for a later clip.
    playback.duration = pulse().pa_bytes_to_usec(
        samples.size(), pulse().pa_stream_get_sample_spec(playback.stream));
    // The deadline's timer goes on running until the server reports the
    // clip playing: a clip that the server took but cannot start in time
    // (a sink that does not wake) is still dropped.
    pulse().pa_stream_set_started_callback(playback.stream, &PulsePlayer::onStarted, &playback);
    // The drain also starts a clip shorter than the stream's prebuffer.
    playback.pending = pulse().pa_stream_drain(playback.stream, &PulsePlayer::onDrained, &playback);
    if (playback.pending == nullptr) {
        end(playback);
    }
}

void PulsePlayer::onUncorked(pa_stream*, int success, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    pulse().pa_operation_unref(playback.pending);
    playback.pending = nullptr;
    if (success == 0) {
        playback.player->end(playback);
        return;
    }
    playback.player->startPlaying(playback);
}

void PulsePlayer::onStarted(pa_stream*, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    if (playback.playing) {
        return; // sounding again after an underrun
    }
    playback.playing = true;
    playback.player->setTimer(playback,
                              usecUntil(staleAfter(playback.request, Clock::now(),
                                                   std::chrono::microseconds(playback.duration))));
}

void PulsePlayer::onDrained(pa_stream* stream, int success, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    // A server that does not report the start has played the clip all the
    // same once it has drained it.
    playback.playing = true;
    pulse().pa_operation_unref(playback.pending);
    playback.pending = nullptr;
    if (success == 0) {
        playback.player->end(playback);
        return;
    }
    // The server confirms a drain once the clip has left the stream's queue
    // for the sink; on a real device its last samples can still be in the
    // device's buffer, and removing the stream now would rewind the sink and
    // cut them. So the stream stays until the sink's reported latency has
    // passed after the drain: then the last sample has been played, whatever
    // the device, and the clip's own samples stay as they are.
    playback.pending =
        pulse().pa_stream_update_timing_info(stream, &PulsePlayer::onTiming, &playback);
    if (playback.pending == nullptr) {
        playback.player->end(playback);
        return;
    }
    playback.player->setTimer(playback, stallLimitUsec);
}

void PulsePlayer::onTiming(pa_stream* stream, int success, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    pulse().pa_operation_unref(playback.pending);
    playback.pending = nullptr;
    const pa_timing_info* timing =
        success != 0 ? pulse().pa_stream_get_timing_info(stream) : nullptr;
    if (timing == nullptr) {
        playback.player->end(playback);
        return;
    }
    playback.player->setTimer(playback, timing->sink_usec + latencyMarginUsec);
}

void PulsePlayer::setTimer(Playback& playback, unsigned long long usecFromNow) {
    const pa_usec_t at = pulse().pa_rtclock_now() + usecFromNow;
    if (playback.timer == nullptr) {
        playback.timer =
            pulse().pa_context_rttime_new(m_context, at, &PulsePlayer::onTimer, &playback);
    } else {
        pulse().pa_context_rttime_restart(m_context, playback.timer, at);
    }
}

void PulsePlayer::onTimer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data) {
    auto& playback = *static_cast<Playback*>(data);
    playback.player->end(playback);
}

void PulsePlayer::end(Playback& playback) {
    if (playback.pending != nullptr) {
        pulse().pa_operation_cancel(playback.pending);
        pulse().pa_operation_unref(playback.pending);
    }
    if (playback.timer != nullptr) {
        m_api->time_free(playback.timer);
    }
    if (pa_stream* stream = playback.stream) {
        pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
        pulse().pa_stream_set_started_callback(stream, nullptr, nullptr);
        switch (pulse().pa_stream_get_state(stream)) {
        case PA_STREAM_READY:
            // Removing the stream is the cut: the server drops what it still
            // holds of the clip at once.
            pulse().pa_stream_disconnect(stream);
            pulse().pa_stream_unref(stream);
            break;
        case PA_STREAM_CREATING:
            // Not yet confirmed, so it cannot be removed yet; it gets no
            // data and goes as soon as the server answers.
            pulse().pa_stream_set_state_callback(stream, &PulsePlayer::onAbandonedStreamState,
                                                 nullptr);
            break;
        default:
            pulse().pa_stream_unref(stream);
            break;
        }
    }
    std::vector<std::byte> samples = std::move(playback.request.samples);
    m_live.erase(playback.self);
    m_handOver.ended(std::move(samples));
}

void PulsePlayer::onAbandonedStreamState(pa_stream* stream, void*) {
    const pa_stream_state_t state = pulse().pa_stream_get_state(stream);
    if (state == PA_STREAM_CREATING) {
        return;
    }
    if (state == PA_STREAM_READY) {
        pulse().pa_stream_disconnect(stream);
    }
    pulse().pa_stream_set_state_callback(stream, nullptr, nullptr);
    pulse().pa_stream_unref(stream);
}

void PulsePlayer::endAll() {
    while (!m_live.empty()) {
        end(m_live.front());
    }
}

void PulsePlayer::shutDown() {
    endAll();
    loseConnection();
    m_api->io_free(m_wakeEvent);
    m_wakeEvent = nullptr;
    pulse().pa_mainloop_quit(m_mainloop, 0);
}

} // namespace kestrava
