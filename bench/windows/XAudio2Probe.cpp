// The clips through XAudio2, measured against the program's waveOut player:
// one engine with a mastering voice on the default output, one source voice
// per clip in the clip's own format, mixed by the engine on its own thread.
// Speaks the command protocol of ProbeCommands.h.
#include "audio/ClipCatalogue.h"
#include "audio/WaveImage.h"
#include "bench/windows/DeviceWatch.h"
#include "bench/windows/ProbeCommands.h"

#include <atomic>
#include <list>
#include <memory>
#include <vector>
#include <xaudio2.h>

using namespace kestrava;

namespace {

// Counts the engine's critical errors: on Windows, the device of the
// mastering voice was lost.
class EngineErrors final : public IXAudio2EngineCallback {
public:
    void STDMETHODCALLTYPE OnProcessingPassStart() override {}
    void STDMETHODCALLTYPE OnProcessingPassEnd() override {}
    void STDMETHODCALLTYPE OnCriticalError(HRESULT) override { ++count; }
    std::atomic<long> count{0};
};

// One sounding clip: its own copy of the samples and its source voice, which
// reports the end of the stream from the engine's thread.
class Voice final : public IXAudio2VoiceCallback {
public:
    void STDMETHODCALLTYPE OnStreamEnd() override { ended = true; }
    void STDMETHODCALLTYPE OnVoiceProcessingPassStart(UINT32) override {}
    void STDMETHODCALLTYPE OnVoiceProcessingPassEnd() override {}
    void STDMETHODCALLTYPE OnBufferStart(void*) override {}
    void STDMETHODCALLTYPE OnBufferEnd(void*) override {}
    void STDMETHODCALLTYPE OnLoopEnd(void*) override {}
    void STDMETHODCALLTYPE OnVoiceError(void*, HRESULT) override { ended = true; }

    std::vector<std::byte> samples;
    IXAudio2SourceVoice* source = nullptr;
    std::atomic<bool> ended{false};
};

class XAudio2Player {
public:
    XAudio2Player() {
        watch_.watch();
        if (FAILED(XAudio2Create(&engine_, 0, XAUDIO2_DEFAULT_PROCESSOR))) {
            engine_ = nullptr;
            return;
        }
        engine_->RegisterForCallbacks(&errors_);
        if (FAILED(engine_->CreateMasteringVoice(&master_))) {
            master_ = nullptr;
        }
    }
    ~XAudio2Player() {
        stop();
        if (master_ != nullptr) {
            master_->DestroyVoice();
        }
        if (engine_ != nullptr) {
            engine_->Release();
        }
    }

    // Everything on the caller: XAudio2's calls queue work for the engine's
    // thread and never wait for the device.
    bool play(ClipId clip) {
        const auto image = parseWaveImage(clipImage(clip));
        if (!image) {
            return false;
        }
        dropEnded();
        if (master_ == nullptr) {
            return true;
        }
        auto& voice = *voices_.emplace(voices_.end(), std::make_unique<Voice>());
        voice->samples.assign(image->samples.begin(), image->samples.end());
        WAVEFORMATEX format{};
        format.wFormatTag = image->format.formatTag;
        format.nChannels = image->format.channels;
        format.nSamplesPerSec = image->format.sampleRate;
        format.wBitsPerSample = image->format.bitsPerSample;
        format.nBlockAlign = static_cast<WORD>(format.nChannels * format.wBitsPerSample / 8);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        if (FAILED(engine_->CreateSourceVoice(&voice->source, &format, 0,
                                              XAUDIO2_DEFAULT_FREQ_RATIO, voice.get()))) {
            voices_.pop_back();
            return true;
        }
        XAUDIO2_BUFFER buffer{};
        buffer.Flags = XAUDIO2_END_OF_STREAM;
        buffer.AudioBytes = static_cast<UINT32>(voice->samples.size());
        buffer.pAudioData = reinterpret_cast<const BYTE*>(voice->samples.data());
        if (FAILED(voice->source->SubmitSourceBuffer(&buffer)) || FAILED(voice->source->Start(0))) {
            voice->ended = true;
        }
        return true;
    }

    void stop() {
        for (auto& voice : voices_) {
            // Waits until the engine no longer reads the voice's samples.
            voice->source->DestroyVoice();
        }
        voices_.clear();
    }

    unsigned live() {
        dropEnded();
        return static_cast<unsigned>(voices_.size());
    }

    probe::DeviceSignals signals() const { return {watch_.defaultChanges(), errors_.count}; }

private:
    // A voice may not be destroyed from its own callback, so ended voices
    // are collected here, on the caller.
    void dropEnded() {
        for (auto voice = voices_.begin(); voice != voices_.end();) {
            if ((*voice)->ended) {
                (*voice)->source->DestroyVoice();
                voice = voices_.erase(voice);
            } else {
                ++voice;
            }
        }
    }

    probe::DeviceWatch watch_;
    EngineErrors errors_;
    IXAudio2* engine_ = nullptr;
    IXAudio2MasteringVoice* master_ = nullptr;
    std::list<std::unique_ptr<Voice>> voices_;
};

} // namespace

int wmain() {
    return probe::runInterfaceProbe<XAudio2Player>();
}
