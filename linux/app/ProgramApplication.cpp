#include "linux/app/ProgramApplication.h"

#include "linux/app/FatalError.h"

namespace kestrava {

ProgramApplication::ProgramApplication(int& argumentCount, char** arguments)
    : QApplication(argumentCount, arguments) {
}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    // Caught here, before it can unwind through the event loop's own frames,
    // which are not built to pass exceptions on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailedEvent(receiver);
    }
    return false;
}

} // namespace kestrava
