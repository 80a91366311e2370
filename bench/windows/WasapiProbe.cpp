// The clips through WASAPI shared mode, measured against the program's
// waveOut player: one event-driven stream on the default output, kept open
// by a mixer thread that sums the live clips into the stream's own format
// (GetMixFormat), resampling each clip from its rate. The stream is opened
// again when the default output changes or the device is lost. Speaks the
// command protocol of ProbeCommands.h.
#include "audio/ClipCatalogue.h"
#include "audio/WaveImage.h"
#include "bench/windows/DeviceWatch.h"
#include "bench/windows/ProbeCommands.h"

#include <algorithm>
#include <atomic>
#include <audioclient.h>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace kestrava;

namespace {

// A sounding clip: its own copy of the 16-bit samples and how far the mix
// has read them, in frames of the clip's rate.
struct Clip {
    std::vector<std::int16_t> samples;
    std::size_t channels = 1;
    double step = 1; // clip frames per output frame
    double position = 0;

    std::size_t frames() const { return samples.size() / channels; }
    // The clip's sample for output channel `channel` at the current position,
    // interpolated between neighbouring frames; a mono clip feeds every
    // channel.
    float sample(std::size_t channel) const {
        const auto frame = static_cast<std::size_t>(position);
        const std::size_t from = std::min(channel, channels - 1);
        const float a = samples[frame * channels + from];
        const float b = frame + 1 < frames() ? samples[(frame + 1) * channels + from] : a;
        const float t = static_cast<float>(position - static_cast<double>(frame));
        return (a + (b - a) * t) / 32768.0f;
    }
};

class WasapiPlayer {
public:
    WasapiPlayer()
        : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          deviceChanged_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          bufferDue_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          stopped_(CreateEventW(nullptr, FALSE, FALSE, nullptr)), watch_(deviceChanged_),
          thread_([this] { run(); }) {}
    ~WasapiPlayer() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        SetEvent(wake_);
        thread_.join();
        for (HANDLE event : {wake_, deviceChanged_, bufferDue_, stopped_}) {
            CloseHandle(event);
        }
    }

    // On the caller: the header walk, one copy and the hand-over.
    bool play(ClipId clip) {
        const auto image = parseWaveImage(clipImage(clip));
        if (!image) {
            return false;
        }
        if (image->format.bitsPerSample != 16 || image->format.channels == 0) {
            return true;
        }
        auto sounding = std::make_unique<Clip>();
        sounding->samples.resize(image->samples.size() / 2);
        std::memcpy(sounding->samples.data(), image->samples.data(), sounding->samples.size() * 2);
        sounding->channels = image->format.channels;
        sounding->step = image->format.sampleRate;
        ++live_;
        {
            const std::lock_guard lock(mutex_);
            pending_.push_back(std::move(sounding));
        }
        SetEvent(wake_);
        return true;
    }

    void stop() {
        {
            const std::lock_guard lock(mutex_);
            stopAsked_ = true;
        }
        SetEvent(wake_);
        WaitForSingleObject(stopped_, INFINITE);
    }

    unsigned live() const { return live_.load(); }
    probe::DeviceSignals signals() const { return {watch_.defaultChanges(), deviceErrors_}; }

private:
    void run() {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        watch_.watch();
        open();
        for (;;) {
            const HANDLE events[] = {wake_, deviceChanged_, bufferDue_};
            const DWORD woken =
                WaitForMultipleObjects(client_ != nullptr ? 3 : 2, events, FALSE, INFINITE);
            if (woken == WAIT_OBJECT_0 + 1) {
                close();
                open();
            } else if (woken == WAIT_OBJECT_0 + 2) {
                fill();
                continue;
            }
            if (!takeRequests()) {
                break;
            }
            // A new clip goes into the free part of the buffer at once rather
            // than at the next period.
            fill();
        }
        close();
        CoUninitialize();
    }

    // False once the probe is ending.
    bool takeRequests() {
        std::list<std::unique_ptr<Clip>> arrived;
        bool stopAsked = false;
        bool quit = false;
        {
            const std::lock_guard lock(mutex_);
            arrived.splice(arrived.end(), pending_);
            std::swap(stopAsked, stopAsked_);
            quit = quit_;
        }
        if (client_ == nullptr) {
            // Another try at a device that may have come back.
            open();
        }
        for (auto& clip : arrived) {
            clip->step /= rate_;
        }
        mixing_.splice(mixing_.end(), arrived);
        if (stopAsked) {
            live_ -= static_cast<unsigned>(mixing_.size());
            mixing_.clear();
            if (client_ != nullptr) {
                // Drop what is queued at the output, so the sound stops now.
                client_->Stop();
                client_->Reset();
                client_->Start();
            }
            SetEvent(stopped_);
        }
        return !quit;
    }

    void open() {
        IMMDeviceEnumerator* enumerator = nullptr;
        IMMDevice* device = nullptr;
        WAVEFORMATEX* format = nullptr;
        bool opened = SUCCEEDED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                                 __uuidof(IMMDeviceEnumerator),
                                                 reinterpret_cast<void**>(&enumerator))) &&
                      SUCCEEDED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)) &&
                      SUCCEEDED(device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                                 reinterpret_cast<void**>(&client_))) &&
                      SUCCEEDED(client_->GetMixFormat(&format));
        if (opened) {
            WORD tag = format->wFormatTag;
            if (tag == WAVE_FORMAT_EXTENSIBLE) {
                tag = static_cast<WORD>(
                    reinterpret_cast<WAVEFORMATEXTENSIBLE*>(format)->SubFormat.Data1);
            }
            floatOutput_ = tag == WAVE_FORMAT_IEEE_FLOAT && format->wBitsPerSample == 32;
            channels_ = format->nChannels;
            rate_ = format->nSamplesPerSec;
            constexpr REFERENCE_TIME tenMilliseconds = 100'000;
            opened = (floatOutput_ || (tag == WAVE_FORMAT_PCM && format->wBitsPerSample == 16)) &&
                     SUCCEEDED(client_->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                                   AUDCLNT_STREAMFLAGS_EVENTCALLBACK,
                                                   tenMilliseconds, 0, format, nullptr)) &&
                     SUCCEEDED(client_->SetEventHandle(bufferDue_)) &&
                     SUCCEEDED(client_->GetBufferSize(&bufferFrames_)) &&
                     SUCCEEDED(client_->GetService(__uuidof(IAudioRenderClient),
                                                   reinterpret_cast<void**>(&render_))) &&
                     SUCCEEDED(client_->Start());
        }
        CoTaskMemFree(format);
        if (device != nullptr) {
            device->Release();
        }
        if (enumerator != nullptr) {
            enumerator->Release();
        }
        if (!opened) {
            close();
            return;
        }
        mix_.assign(std::size_t(bufferFrames_) * channels_, 0.0f);
        // A full buffer would put a new clip behind all of it (30 ms under
        // Wine); two periods ahead is enough to ride out one late wake-up.
        REFERENCE_TIME period = 0;
        client_->GetDevicePeriod(&period, nullptr);
        const auto twoPeriods = static_cast<UINT32>(2.0 * double(period) * rate_ / 1e7);
        leadFrames_ = twoPeriods > 0 ? std::min(bufferFrames_, twoPeriods) : bufferFrames_;
    }

    void close() {
        if (render_ != nullptr) {
            render_->Release();
            render_ = nullptr;
        }
        if (client_ != nullptr) {
            client_->Stop();
            client_->Release();
            client_ = nullptr;
        }
    }

    // Tops the output up to its lead with the sum of the live clips.
    void fill() {
        if (client_ == nullptr) {
            // No device: the clips end unheard.
            live_ -= static_cast<unsigned>(mixing_.size());
            mixing_.clear();
            return;
        }
        UINT32 padding = 0;
        BYTE* data = nullptr;
        HRESULT result = client_->GetCurrentPadding(&padding);
        const UINT32 frames = padding < leadFrames_ ? leadFrames_ - padding : 0;
        if (SUCCEEDED(result) && frames > 0) {
            result = render_->GetBuffer(frames, &data);
        }
        if (result == AUDCLNT_E_DEVICE_INVALIDATED) {
            ++deviceErrors_;
            close();
            open();
            return;
        }
        if (FAILED(result) || frames == 0) {
            return;
        }
        std::fill_n(mix_.begin(), std::size_t(frames) * channels_, 0.0f);
        for (auto clip = mixing_.begin(); clip != mixing_.end();) {
            Clip& c = **clip;
            for (UINT32 frame = 0; frame < frames && c.position < double(c.frames()); ++frame) {
                for (std::size_t channel = 0; channel < std::min<std::size_t>(channels_, 2);
                     ++channel) {
                    mix_[frame * channels_ + channel] += c.sample(channel);
                }
                c.position += c.step;
            }
            if (c.position >= double(c.frames())) {
                clip = mixing_.erase(clip);
                --live_;
            } else {
                ++clip;
            }
        }
        const std::size_t count = std::size_t(frames) * channels_;
        if (floatOutput_) {
            auto* out = reinterpret_cast<float*>(data);
            for (std::size_t i = 0; i < count; ++i) {
                out[i] = std::clamp(mix_[i], -1.0f, 1.0f);
            }
        } else {
            auto* out = reinterpret_cast<std::int16_t*>(data);
            for (std::size_t i = 0; i < count; ++i) {
                out[i] =
                    static_cast<std::int16_t>(std::clamp(mix_[i] * 32768.0f, -32768.0f, 32767.0f));
            }
        }
        render_->ReleaseBuffer(frames, 0);
    }

    HANDLE wake_;
    HANDLE deviceChanged_;
    HANDLE bufferDue_;
    HANDLE stopped_;
    probe::DeviceWatch watch_;

    std::mutex mutex_;
    std::list<std::unique_ptr<Clip>> pending_;
    bool stopAsked_ = false;
    bool quit_ = false;
    std::atomic<unsigned> live_{0};
    std::atomic<long> deviceErrors_{0};

    // Touched only by the mixer thread.
    IAudioClient* client_ = nullptr;
    IAudioRenderClient* render_ = nullptr;
    UINT32 bufferFrames_ = 0;
    UINT32 leadFrames_ = 0;
    std::size_t channels_ = 2;
    double rate_ = 48'000;
    bool floatOutput_ = true;
    std::vector<float> mix_;
    std::list<std::unique_ptr<Clip>> mixing_;

    std::thread thread_;
};

} // namespace

int wmain() {
    return probe::runInterfaceProbe<WasapiPlayer>();
}
