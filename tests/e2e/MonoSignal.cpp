/*
 * Folds interleaved 16-bit frames into one float channel by averaging each frame's channels after
 * scaling by 1/32768, so -32768 becomes -1.
 */
#include "tests/e2e/MonoSignal.h"

namespace kestrava::e2e {

MonoSignal mixToMono(std::span<const std::int16_t> interleaved, int channels, int rate) {
    MonoSignal signal{rate, {}};
    if (channels < 1)
        return signal;
    // A trailing partial frame is dropped. A channel count below one gives an empty signal at
    // `rate`.
    const std::size_t frames = interleaved.size() / std::size_t(channels);
    signal.samples.reserve(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        float sum = 0;
        for (int channel = 0; channel < channels; ++channel)
            sum +=
                float(interleaved[frame * std::size_t(channels) + std::size_t(channel)]) / 32768.0f;
        signal.samples.push_back(sum / float(channels));
    }
    return signal;
}

} // namespace kestrava::e2e
