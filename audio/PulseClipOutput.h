#pragma once

#include "audio/ClipOutput.h"

#include <atomic>
#include <mutex>

struct pa_context;
struct pa_mainloop;
struct pa_stream;

namespace kestrava {

// A clip on PulseAudio (or PipeWire's PulseAudio service). Each playback has
// its own connection and its own pa_mainloop, run by play() on the
// playback's thread, so a slow or frozen server only ever holds that thread.
class PulseClipOutput final : public ClipOutput {
public:
    PulseClipOutput(ClipFormat format, std::vector<std::byte> samples);
    ~PulseClipOutput() override;

    void play() override;
    void cut() override;

private:
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);

    void openStream();
    void queueAll();
    void runLoop(pa_mainloop* mainloop);

    ClipFormat format_;
    std::vector<std::byte> samples_;

    // Touched only by the playback's thread, inside play().
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    bool finished_ = false;

    // cut() wakes the loop through this eventfd: poll sees it readable until
    // the loop ends, so a cut can never slip between two polls unnoticed.
    std::mutex wakeMutex_;
    int wakeFd_ = -1;
    std::atomic<bool> cutRequested_ = false;
};

} // namespace kestrava
