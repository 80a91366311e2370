#pragma once

#include "audio/WaveImage.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kestrava {

// One clip sounding on the platform's default audio output. The player runs
// play() on the playback's own thread; cut() may come from any thread.
class ClipOutput {
public:
    virtual ~ClipOutput() = default;

    // Connects, plays every sample and returns once the output has played the
    // last one, or at once when the output fails or the clip has been cut.
    virtual void play() = 0;

    // Makes play() drop whatever is queued and return without waiting for
    // the audio server. Safe before, during and after play().
    virtual void cut() = 0;
};

// Cheap enough for the user-interface thread: nothing is opened until play().
std::unique_ptr<ClipOutput> makeClipOutput(ClipFormat format, std::vector<std::byte> samples);

} // namespace kestrava
