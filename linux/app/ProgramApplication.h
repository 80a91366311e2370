#pragma once

#include <QApplication>

namespace kestrava {

// The program's application object. Every handler runs from an event that
// passes through notify, so notify is where a failed memory request of any
// handler ends, and whatever else a handler throws with it: the failure has
// left the handler and whatever locks it took on the way, and is reported
// there with the fatal-error box.
class ProgramApplication : public QApplication {
public:
    ProgramApplication(int& argumentCount, char** arguments);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kestrava
