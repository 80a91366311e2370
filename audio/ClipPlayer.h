#pragma once

#include "audio/ClipId.h"

#include <cstddef>
#include <span>

namespace kestrava {

// Starts the clip and returns at once; false only when its image is refused.
// Called from the user-interface thread.
bool playClip(ClipId clip);

// Cuts every sounding clip off and returns once all playback has ended.
void stopAllClips();

// Plays any RIFF/WAVE image the way playClip plays a clip's image; the image
// may be freed as soon as this returns.
bool playClipImage(std::span<const std::byte> image);

// Playbacks started and not yet ended.
std::size_t livePlaybackCount();

} // namespace kestrava
