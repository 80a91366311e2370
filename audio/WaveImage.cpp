/*
 * Takes a RIFF/WAVE image apart without copying. It walks the chunks that follow the 12-byte RIFF
 * header, keeps the last "fmt " chunk with a body of at least 16 bytes and the last "data" chunk,
 * and returns their format and a span into the image.
 */
#include "audio/WaveImage.h"

#include <algorithm>
#include <cstring>

namespace kestrava {

namespace {

constexpr std::size_t chunkHeaderSize = 8;
constexpr std::size_t formatBodySize = 16;

// Builds a little-endian unsigned value of `width` bytes from `offset`; the callers use 2 or 4.
// For example, bytes 0x44 0xAC read with width 2 give 44100.
std::uint32_t readLe(std::span<const std::byte> bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// Compares only the four tag bytes, not the literal's terminating zero.
bool hasTag(std::span<const std::byte> bytes, std::size_t offset, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// Fields are read at their WAVE offsets within the chunk body; the 4 bytes at 8 and the 2 bytes at
// 12 are skipped.
ClipFormat readFormat(std::span<const std::byte> body) {
    return ClipFormat{
        .formatTag = static_cast<std::uint16_t>(readLe(body, 0, 2)),
        .channels = static_cast<std::uint16_t>(readLe(body, 2, 2)),
        .sampleRate = readLe(body, 4, 4),
        .bitsPerSample = static_cast<std::uint16_t>(readLe(body, 14, 2)),
    };
}

} // namespace

std::optional<WaveImage> parseWaveImage(std::span<const std::byte> image) {
    // 36 bytes cover the 12-byte RIFF header, one chunk header and a 16-byte format body, so the
    // two tag checks stay within the image.
    if (image.size() < 36 || !hasTag(image, 0, "RIFF") || !hasTag(image, 8, "WAVE")) {
        return std::nullopt;
    }
    std::optional<ClipFormat> format;
    std::optional<std::span<const std::byte>> samples;
    std::size_t offset = 12;
    // A full 8-byte chunk header must remain; trailing bytes shorter than that are ignored.
    while (image.size() - offset >= chunkHeaderSize) {
        const std::size_t declared = readLe(image, offset + 4, 4);
        const std::size_t bodyStart = offset + chunkHeaderSize;
        // A chunk that claims more than the image holds keeps what is there.
        const std::size_t bodySize = std::min(declared, image.size() - bodyStart);
        const auto body = image.subspan(bodyStart, bodySize);
        if (hasTag(image, offset, "fmt ") && bodySize >= formatBodySize) {
            format = readFormat(body);
        } else if (hasTag(image, offset, "data")) {
            samples = body;
        }
        // Chunk bodies are padded to an even length.
        const std::size_t next = bodyStart + bodySize + (bodySize % 2);
        // A chunk reaching the image's end stops the walk, which also keeps `offset` below the
        // size so the subtraction in the loop test cannot wrap.
        if (next >= image.size()) {
            break;
        }
        offset = next;
    }
    // An empty data chunk counts as no samples.
    if (!format || !samples || samples->empty()) {
        return std::nullopt;
    }
    return WaveImage{*format, *samples};
}

} // namespace kestrava
