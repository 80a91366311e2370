#include "audio/ClipCatalogue.h"

namespace kestrava {

std::span<const std::byte> clipImage(ClipId) { return {}; }

} // namespace kestrava
