#pragma once

#include "app/FatalErrorText.h"

class QObject;

namespace kestrava {

// Notes the calling thread as the one that may show the fatal-error box.
void noteFatalErrorBoxThread();
// Whether the box can be shown from here: on that thread, with the
// application object made.
bool fatalErrorBoxPossibleHere();

// Shows the task-modal box "错误" with the error icon and `text`; returns
// once it has been closed. Throws where the box cannot be built.
void showFatalErrorBox(const FatalErrorText& text);

// Inside the catch handler of a failure that has unwound out of an event
// sent to `receiver`: taken by the program's life, a failure of the box's
// own events as the box failing.
void reportFailedEvent(const QObject* receiver);

} // namespace kestrava
