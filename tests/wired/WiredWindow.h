#pragma once

#include "audio/ClipId.h"
#include "exam/ExamState.h"

#include <QStringList>
#include <memory>
#include <vector>

class QWidget;
class QWindow;

namespace kestrava {

class MainWindow;
class TickTimer;

// The real main window wired to the real exam handlers, with a play
// function that records every requested clip together with the caption 标签7
// shows at that moment, so that a test sees when in the count each clip came.
class WiredWindow {
public:
    WiredWindow();
    ~WiredWindow();

    MainWindow& window() { return *m_window; }
    QWindow* handle();
    ExamState& state() { return m_state; }
    const QStringList& requests() const { return m_requests; }
    void forgetRequests() { m_requests.clear(); }
    const std::vector<int>& exitCodes() const { return m_exitCodes; }

    // A control by its layout name; aborts the test program when it is missing.
    QWidget* control(const char* name);
    TickTimer* clock();
    QString countdownCaption();
    QString totalCaption();

    // Keys as a user gives them, through the main window's handle.
    void key(int key);
    // Replaces the text of an edit box by typing, as a user would.
    void typeInto(const char* editBox, const QString& text);
    // Opens the program menu with a click on the bar and clicks `item` in
    // it. A modal item returns only once its window has been closed.
    void chooseMenuItem(const QString& item);

    // One period of 时钟1 as the timer itself delivers it: its tick, with no
    // wait. False if the timer is stopped.
    [[nodiscard]] bool tick();

    // Destroys the window with its controls and timer, as the shut-down
    // sequence does; the state and the records stay.
    void destroyWindow() { m_window.reset(); }

private:
    ExamState m_state;
    QStringList m_requests;
    std::vector<int> m_exitCodes;
    std::unique_ptr<MainWindow> m_window;
};

// How a recorded request reads: the clip's name and 标签7 at the time.
QString request(ClipId clip, const QString& countdownCaption);
// The caption a tick gives 标签7 for the count r.
QString countdownAt(int r);
// Names of the controls in `window` (and its menus) whose own enabled state
// differs between two snapshots taken with enabledControls().
using EnabledSnapshot = std::vector<std::pair<QWidget*, bool>>;
EnabledSnapshot enabledControls(QWidget* window);
QStringList changedControls(const EnabledSnapshot& before, const EnabledSnapshot& after);

} // namespace kestrava
