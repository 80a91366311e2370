#pragma once

#include "tests/e2e/MonoSignal.h"

#include <cstddef>
#include <optional>
#include <span>

namespace kestrava::e2e {

// Reads a 16-bit PCM RIFF/WAVE image, any channel count, into one channel (the
// mean of all channels). Nothing when the image is not such a file.
std::optional<MonoSignal> decodeWave(std::span<const std::byte> image);

} // namespace kestrava::e2e
