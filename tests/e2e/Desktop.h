#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// What a user does at the X display, done through xdotool: real key presses
// and mouse clicks that go through the server and the window manager.
namespace kestrava::e2e::desktop {

// The first visible window whose title matches `titlePattern` (a regular
// expression), waiting up to `timeoutMs` for it; empty if none appeared.
QString waitForWindow(const QString& titlePattern, int timeoutMs);
QString activeWindow();
// A visible window of the process other than `known`, such as a drop-down
// menu or a dialog it has just opened; empty if there is none.
QString otherWindowOf(qint64 pid, const QString& known);
bool activate(const QString& window);
// The window's place on the screen and its size, empty if it is gone.
QRect geometry(const QString& window);

// Key names as xdotool knows them ("Tab", "shift+Tab", "ctrl+a", "space").
void pressKeys(const QStringList& keys);
void typeText(const QString& text);
// A left click at a point given relative to the window's top-left corner.
void clickAt(const QString& window, QPoint point);

} // namespace kestrava::e2e::desktop
