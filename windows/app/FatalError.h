#pragma once

#include "app/FatalErrorText.h"

namespace kestrava {

// Notes the calling thread as the one that may show the fatal-error box.
void noteFatalErrorBoxThread();
// Whether the box can be shown from here: on that thread.
bool fatalErrorBoxPossibleHere();

// Shows the task-modal box "错误" with the error icon and `text`, with no
// owner window; returns once it has been closed, false where the system
// could not make it.
bool showFatalErrorBox(const FatalErrorText& text);

} // namespace kestrava
