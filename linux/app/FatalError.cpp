#include "linux/app/FatalError.h"

#include "app/EndWithoutBox.h"
#include "app/FailureMessage.h"
#include "app/FatalReport.h"
#include "app/ShutdownList.h"
#include "app/Program.h"
#include "linux/ui/TaskMessage.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <new>
#include <thread>

namespace kestrava {

namespace {

// Enough for the box, its icon and its nested event loop, freed just before
// the box is built. Left untouched, it costs address space, not memory.
constexpr std::size_t reserveSize = 512 * 1024;
std::thread::id boxThread;

bool boxPossibleHere() {
    return QCoreApplication::instance() != nullptr && std::this_thread::get_id() == boxThread;
}

// Whether `receiver` is the fatal-error box that is up, or inside it.
bool insideBox(const QObject* receiver) {
    const QWidget* box = QApplication::activeModalWidget();
    for (const QObject* object = receiver; object != nullptr && box != nullptr;
         object = object->parent()) {
        if (object == box || object == box->windowHandle()) {
            return true;
        }
    }
    return false;
}

// Shows the box of the first failure; never returns.
[[noreturn]] void showBoxAndExit() {
    const FatalErrorText& text = fatalReport().boxText();
    try {
        showTaskModalMessage(
            QStringLiteral("错误"),
            QString::fromUtf16(text.text().data(), static_cast<qsizetype>(text.text().size())),
            MessageIcon::Error);
    } catch (const std::exception&) {
        // The box failing to be built is the report failing.
        endWithoutBox(text.text());
    }
    try {
        shutdownList().clear();
        exitProgram(-1);
    } catch (const std::exception&) {
        // The box has been read; the process ends all the same.
        std::_Exit(-1);
    }
}

} // namespace

void prepareFatalErrorReport() {
    fatalReport().prepare(reserveSize);
    boxThread = std::this_thread::get_id();
}

void reportFatalError(std::u16string_view message) {
    const FailureSite site = boxPossibleHere() ? FailureSite::Program : FailureSite::NoBox;
    takeFailureWithoutReturn(message, site);
    showBoxAndExit();
}

void reportFailure(const std::exception& failure) {
    const FailureMessage message(failure);
    reportFatalError(message.text());
}

void reportFailedEvent(const std::exception& failure, const QObject* receiver) {
    const FailureMessage message(failure);
    const FailureSite site = !boxPossibleHere()    ? FailureSite::NoBox
                             : insideBox(receiver) ? FailureSite::Box
                                                   : FailureSite::Program;
    if (takeFailure(message.text(), site)) {
        showBoxAndExit();
    }
}

} // namespace kestrava
