#pragma once

#include <QStringView>
#include <new>

class QObject;
class QString;

namespace kestrava {

// The text of the fatal-error box around the message, with CR LF breaks.
QString fatalErrorText(QStringView message);

// Sets memory aside for the fatal-error box, which is often needed exactly
// when memory has run out, and notes the calling thread as the one that may
// show it. Called once, at start-up, on the user-interface thread.
void prepareFatalErrorReport();

// Shows the fatal-error box, then shuts down without the shut-down list and
// ends the process with exit code -1. Where no box can be shown (off the
// user-interface thread, without an application, or when the box itself
// fails) the text goes to stderr and the process ends with -1 at once.
[[noreturn]] void reportFatalError(QStringView message);

// reportFatalError with the message of a failed memory request, its size
// taken from the failure where the failure carries it.
[[noreturn]] void reportAllocationFailure(const std::bad_alloc& failure);

// A failed memory request that has unwound out of an event sent to
// `receiver`. While the fatal-error box of an earlier report is up, a
// failure outside the box (the countdown keeps ticking behind it) is left
// there and this returns: the box already tells what went wrong and stays
// until it is read, and the process ends then. Anything else is reported
// with reportAllocationFailure.
void reportFailedEvent(const std::bad_alloc& failure, const QObject* receiver);

} // namespace kestrava
