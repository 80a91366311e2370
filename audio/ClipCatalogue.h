#pragma once

#include "audio/ClipId.h"

#include <cstddef>
#include <span>

namespace kestrava {

// The RIFF/WAVE image of a clip: bytes inside the executable, valid for the
// life of the program. Nothing is read from disk.
std::span<const std::byte> clipImage(ClipId clip);

// The size of the largest sample data among the clips: what a buffer made
// ready for any clip must hold.
std::size_t longestClipSamples();

} // namespace kestrava
