#pragma once

#include <cstddef>
#include <span>
#include <windows.h>

namespace kestrava {

// Decodes a PNG image into a top-down 32-bit device-independent bitmap;
// null when the bytes are not a PNG image libpng can read. The caller
// deletes the bitmap.
HBITMAP decodePng(std::span<const std::byte> image);

// The bytes of an RCDATA resource of the program's own file; empty when
// there is none. They live as long as the program.
std::span<const std::byte> programResource(int id);

} // namespace kestrava
