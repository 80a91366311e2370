#pragma once

#include <cstddef>

class QString;

namespace kestrava {

// The text of the fatal-error box around the message, with CR LF breaks.
QString fatalErrorText(const QString& message);

// The message of a failed memory request of the given size.
QString allocationFailureMessage(std::size_t bytes);

// Shows the fatal-error box, then shuts down without the shut-down list and
// ends the process with exit code -1.
[[noreturn]] void reportFatalError(const QString& message);

} // namespace kestrava
