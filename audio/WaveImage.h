#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrava {

// The sample format named by a WAVE image's "fmt " chunk.
struct ClipFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bitsPerSample = 0;
};

// A WAVE image taken apart: its format and the body of its "data" chunk,
// still pointing into the image.
struct WaveImage {
    ClipFormat format;
    std::span<const std::byte> samples;
};

// Walks the RIFF chunks of an image; nothing when it is not a RIFF/WAVE image
// with a "fmt " chunk and a non-empty "data" chunk, in either order.
std::optional<WaveImage> parseWaveImage(std::span<const std::byte> image);

} // namespace kestrava
