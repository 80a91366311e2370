#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The windows of a program running under Wine as Win32 reports them, read by
// the window-report probe of the Windows build.

struct ReportedControl {
    QString handle;
    QString parent;
    QString windowClass;
    QString text;
    QRect place; // screen pixels
    bool enabled = false;
    bool focused = false;
    // A checked button; for an icon control, one that holds an icon.
    bool checked = false;
    quint32 style = 0;
};

struct ReportedWindow {
    QString handle;
    QString title;
    QString windowClass;
    QRect outer;  // screen pixels, frame included
    QRect client; // screen pixels
    quint32 style = 0;
    quint32 extendedStyle = 0;
    bool enabled = false;
    bool active = false;
    int dpi = 0;
    QList<ReportedControl> controls;

    // The first control of the class whose text is `text`.
    std::optional<ReportedControl> control(const QString& windowClass, const QString& text) const;
    // The control that has the keyboard focus.
    std::optional<ReportedControl> focused() const;
};

// The visible top-level windows of the thread that owns the window titled
// `title`; empty when there is no such window.
QList<ReportedWindow> reportWindows(const QString& title);

// The window titled `title` out of reportWindows(title).
std::optional<ReportedWindow> reportWindow(const QString& title);

// Polls `condition` until it holds or `timeoutMs` has passed.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

// One run of a program of the Windows build under Wine.
class WineProgram {
public:
    // Starts `wine <build file>`; a .bat file runs through Wine's cmd.
    explicit WineProgram(const QString& buildFile);
    ~WineProgram();

    // Waits for the main window "Kestrava" to be shown.
    bool waitForMainWindow(int timeoutMs = 60000);
    // Waits for the program to end; its exit code as wine returns it (the
    // low 8 bits of the Windows one), or nothing if it is still running.
    std::optional<int> waitForExit(int timeoutMs = 30000);
    QByteArray output();
    // The Unix process of the program itself: wine becomes it.
    qint64 processId() const { return m_wine.processId(); }

private:
    QProcess m_wine;
};

// Keys and clicks through xdotool, to whichever window has the X focus.
void pressKeys(const QStringList& keys);
void clickAt(QPoint point);
void clickControl(const ReportedControl& control);
// Types `text` into the control after removing what it holds.
void replaceText(const ReportedControl& edit, const QString& text);
// Types `text` where the keyboard focus is.
void typeText(const QString& text);
// Opens the program menu of the main window `main` by a click on its title
// and picks its item `index` (0 试听效果, 1 使用说明, 2 退出程序).
void chooseMenuItem(const ReportedWindow& main, int index);
// Presses, drags and releases the mouse button from `from` to `to`.
void dragMouse(QPoint from, QPoint to);

// The root window's size.
QSize screenSize();
// The values of an X property of the X window whose title is `title`, as
// xprop prints them.
QString xProperty(const QString& title, const QString& property);
// The place of the X window whose title is `title` (its client area as the
// window manager sees it).
QRect xWindowPlace(const QString& title);
// The root window as a picture.
QImage screenshot();
