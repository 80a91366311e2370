/*
 * Keeps the thread that may show the fatal-error box, shows that box as a task-modal message, and
 * tells a failed event of the box apart from one of the program.
 */
#include "linux/app/FatalError.h"

#include "app/ProgramLife.h"
#include "linux/ui/TaskMessage.h"

#include <QApplication>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <thread>

namespace kestrava {

namespace {

// Default-made until noteFatalErrorBoxThread runs, so until then it equals no running thread's id
// and the box counts as impossible.
std::thread::id boxThread;

// Whether `receiver` is the fatal-error box that is up, or inside it.
bool insideBox(const QObject* receiver) {
    const QWidget* box = QApplication::activeModalWidget();
    // Walks up the parent chain; the box's QWindow counts as well as the widget itself.
    for (const QObject* object = receiver; object != nullptr && box != nullptr;
         object = object->parent()) {
        if (object == box || object == box->windowHandle()) {
            return true;
        }
    }
    return false;
}

} // namespace

void noteFatalErrorBoxThread() {
    boxThread = std::this_thread::get_id();
}

bool fatalErrorBoxPossibleHere() {
    return QCoreApplication::instance() != nullptr && std::this_thread::get_id() == boxThread;
}

void showFatalErrorBox(const FatalErrorText& text) {
    showTaskModalMessage(
        QStringLiteral("错误"),
        QString::fromUtf16(text.text().data(), static_cast<qsizetype>(text.text().size())),
        MessageIcon::Error);
}

void reportFailedEvent(const QObject* receiver) {
    programLife().reportFailureInFlight(insideBox(receiver) ? FailureSite::Box
                                                            : FailureSite::Program);
}

} // namespace kestrava
