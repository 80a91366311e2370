/*
 * Decodes an in-memory RIFF/WAVE image into a mono signal. It checks the RIFF and WAVE tags, then
 * walks the chunks after the 12-byte header, taking the format fields from the "fmt " chunk and
 * the sample bytes from the "data" chunk. Once the format is 16-bit PCM and some samples were
 * found, it turns the little-endian bytes into signed samples and hands them, with the channel
 * count and rate, to mixToMono.
 */
#include "tests/e2e/WaveDecoding.h"

#include <cstdint>
#include <cstring>

namespace kestrava::e2e {
namespace {

// Builds a little-endian value of `width` bytes by shifting bytes in from the last one down to the
// first, so the bytes {0x34, 0x12} at width 2 give 0x1234; the caller keeps at + width inside
// `bytes`.
std::uint32_t readLe(std::span<const std::byte> bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | std::to_integer<std::uint32_t>(bytes[at + i]);
    return value;
}

// The size test comes first, so a tag asked for near the end of the image is a plain mismatch and
// memcmp never reads past it.
bool hasTag(std::span<const std::byte> bytes, std::size_t at, const char* tag) {
    return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

} // namespace

std::optional<MonoSignal> decodeWave(std::span<const std::byte> image) {
    if (image.size() < 12 || !hasTag(image, 0, "RIFF") || !hasTag(image, 8, "WAVE"))
        return std::nullopt;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::span<const std::byte> data;
    // A chunk header needs 8 bytes (id and size), so a shorter tail ends the walk instead of being
    // read.
    for (std::size_t at = 12; at + 8 <= image.size();) {
        const std::size_t size = readLe(image, at + 4, 4);
        const std::size_t body = at + 8;
        // The comparison is written as a subtraction because body never exceeds the image size
        // here, so a huge declared size cannot wrap around as body + size could.
        if (size > image.size() - body)
            return std::nullopt;
        if (hasTag(image, at, "fmt ") && size >= 16) {
            // Format code 1 is integer PCM; any other code refuses the image even if the bit depth
            // is 16.
            if (readLe(image, body, 2) != 1)
                return std::nullopt;
            channels = int(readLe(image, body + 2, 2));
            rate = int(readLe(image, body + 4, 4));
            // Offset 14 of the fmt body comes after format (2), channels (2), rate (4), byte rate
            // (4) and block align (2).
            bits = int(readLe(image, body + 14, 2));
        } else if (hasTag(image, at, "data")) {
            data = image.subspan(body, size);
        }
        // Odd-sized chunks are followed by a pad byte, so a chunk of size 3 puts the next one at
        // body + 4.
        at = body + size + (size & 1);
    }
    if (channels < 1 || rate < 1 || bits != 16 || data.empty())
        return std::nullopt;

    // An odd trailing byte of the data chunk is dropped by the halving.
    std::vector<std::int16_t> interleaved(data.size() / 2);
    for (std::size_t i = 0; i < interleaved.size(); ++i)
        interleaved[i] = std::int16_t(std::uint16_t(readLe(data, 2 * i, 2)));
    return mixToMono(interleaved, channels, rate);
}

} // namespace kestrava::e2e
