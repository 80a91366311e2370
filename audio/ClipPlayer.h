#pragma once

#include "audio/ClipId.h"

#include <cstddef>
#include <span>

namespace kestrava {

// Copies the clip's samples, hands them to the player thread and returns at
// once, never waiting for the sound output; false when the image is refused,
// or there is no memory or no thread for the player. Once the player has
// taken its first clips, this takes nothing from the heap. Whether the clip
// is then heard (an output, a free stream, in time) is never reported.
// Called from the user-interface thread.
bool playClip(ClipId clip);

// Cuts every clip asked for so far off and returns once all of them have
// ended, or after half a second when the player is held inside the audio
// output; what that player starts afterwards is cut all the same.
void stopAllClips();

// Plays any RIFF/WAVE image the way playClip plays an announcement; the image
// may be freed as soon as this returns.
bool playClipImage(std::span<const std::byte> image);

// Clips handed over and not yet ended.
std::size_t livePlaybackCount();

} // namespace kestrava
