#pragma once

#include "audio/ClipId.h"

namespace kestrava {

// Starts the clip and returns at once; false only when its image is refused.
// Called from the user-interface thread.
bool playClip(ClipId clip);

// Cuts every sounding clip off and returns once all playback has ended.
void stopAllClips();

} // namespace kestrava
