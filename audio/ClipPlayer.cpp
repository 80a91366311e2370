#include "audio/ClipPlayer.h"

namespace kestrava {

bool playClip(ClipId) { return true; }

void stopAllClips() {}

} // namespace kestrava
