#pragma once

#include <windows.h>

namespace kestrava {

// Where the player thread reports a failure it cannot go on from (no
// memory): `message` is posted to `window`, whose thread ends the program
// through its fatal-error path. Until this is called such a failure only
// silences the player.
void setPlayerFailureMessage(HWND window, UINT message);

// Called by the player thread after it has stopped every clip.
void reportPlayerFailure();

} // namespace kestrava
