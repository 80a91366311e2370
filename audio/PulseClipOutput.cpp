#include "audio/PulseClipOutput.h"

#include <cstdint>
#include <optional>
#include <pulse/pulseaudio.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kestrava {

namespace {

// The latency asked of the server, which sizes the sink's own buffer: short,
// so that a clip starts at once and a cut is heard at once.
constexpr pa_usec_t targetLatencyUsec = 40'000;

std::optional<pa_sample_format_t> sampleFormat(const ClipFormat& format) {
    if (format.formatTag == 1 && format.bitsPerSample == 16) {
        return PA_SAMPLE_S16LE;
    }
    return std::nullopt;
}

} // namespace

PulseClipOutput::PulseClipOutput(ClipFormat format, std::vector<std::byte> samples)
    : format_(format), samples_(std::move(samples)) {
}

PulseClipOutput::~PulseClipOutput() = default;

void PulseClipOutput::cut() {
    const std::lock_guard lock(wakeMutex_);
    cutRequested_ = true;
    if (wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
    }
}

void PulseClipOutput::play() {
    {
        const std::lock_guard lock(wakeMutex_);
        if (cutRequested_) {
            return;
        }
        wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd_ < 0) {
            return;
        }
    }
    pa_mainloop* mainloop = pa_mainloop_new();
    if (mainloop != nullptr) {
        runLoop(mainloop);
        pa_mainloop_free(mainloop);
    }
    const std::lock_guard lock(wakeMutex_);
    ::close(wakeFd_);
    wakeFd_ = -1;
}

void PulseClipOutput::runLoop(pa_mainloop* mainloop) {
    pa_mainloop_api* api = pa_mainloop_get_api(mainloop);
    // Readable means "cut": the loop below notices the flag after the poll.
    pa_io_event* wake = api->io_new(
        api, wakeFd_, PA_IO_EVENT_INPUT,
        [](pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void*) {}, nullptr);

    context_ = pa_context_new(api, "Kestrava");
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, &PulseClipOutput::onContextState, this);
        // Without NOAUTOSPAWN a missing server would be spawned, or the
        // attempt reported on stderr; a missing server must stay silent.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
            while (!finished_ && !cutRequested_) {
                if (pa_mainloop_iterate(mainloop, 1, nullptr) < 0) {
                    break;
                }
            }
        }
        // Disconnecting closes the socket at once: the server drops the
        // stream with whatever it still holds, and nothing here waits for it.
        if (stream_ != nullptr) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    api->io_free(wake);
}

void PulseClipOutput::onContextState(pa_context* context, void* self) {
    auto* output = static_cast<PulseClipOutput*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        output->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        output->finished_ = true;
        break;
    default:
        break;
    }
}

void PulseClipOutput::openStream() {
    const auto sample = sampleFormat(format_);
    const pa_sample_spec spec{
        .format = sample.value_or(PA_SAMPLE_INVALID),
        .rate = format_.sampleRate,
        .channels = static_cast<std::uint8_t>(format_.channels),
    };
    if (!sample || format_.channels > PA_CHANNELS_MAX || !pa_sample_spec_valid(&spec)) {
        finished_ = true;
        return;
    }
    // Only whole frames can be written.
    samples_.resize(samples_.size() - samples_.size() % pa_frame_size(&spec));
    stream_ = pa_stream_new(context_, "clip", &spec, nullptr);
    if (stream_ == nullptr) {
        finished_ = true;
        return;
    }
    pa_stream_set_state_callback(stream_, &PulseClipOutput::onStreamState, this);
    const auto target = static_cast<std::uint32_t>(pa_usec_to_bytes(targetLatencyUsec, &spec));
    pa_buffer_attr attr{
        .maxlength = static_cast<std::uint32_t>(-1),
        .tlength = target,
        .prebuf = static_cast<std::uint32_t>(-1),
        .minreq = static_cast<std::uint32_t>(-1),
        .fragsize = static_cast<std::uint32_t>(-1),
    };
    if (pa_stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
        finished_ = true;
    }
}

void PulseClipOutput::onStreamState(pa_stream* stream, void* self) {
    auto* output = static_cast<PulseClipOutput*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        output->queueAll();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        output->finished_ = true;
        break;
    default:
        break;
    }
}

void PulseClipOutput::queueAll() {
    // The whole clip goes to the server at once, more than it asks for:
    // a clip is at most a few tens of kilobytes, and once queued it plays to
    // the end however late this thread gets scheduled. The drain completes
    // when the server has played the last sample.
    if (pa_stream_write(stream_, samples_.data(), samples_.size(), nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
        finished_ = true;
        return;
    }
    pa_operation* drain = pa_stream_drain(stream_, &PulseClipOutput::onDrained, this);
    if (drain == nullptr) {
        finished_ = true;
        return;
    }
    pa_operation_unref(drain);
}

void PulseClipOutput::onDrained(pa_stream*, int, void* self) {
    static_cast<PulseClipOutput*>(self)->finished_ = true;
}

std::unique_ptr<ClipOutput> makeClipOutput(ClipFormat format, std::vector<std::byte> samples) {
    return std::make_unique<PulseClipOutput>(format, std::move(samples));
}

} // namespace kestrava
