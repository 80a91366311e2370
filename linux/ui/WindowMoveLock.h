#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

namespace kestrava {

// Asks the platform not to let the user move the top-level window. On X11
// the window's _MOTIF_WM_HINTS lose the move function (window managers that
// honour the hint leave it in place); on Windows the Move item leaves the
// system menu. Elsewhere nothing changes. Call it after the last change of
// window flags, which rewrites the hint.
void preventMoving(QWidget& window);

// Keeps a top-level window with its frame on one outer rectangle. Window
// managers that ignore the hints move, maximise or make it full screen
// anyway; each time, the window is put back, out of those states, to its
// place and its size. The window is fitted to its frame as soon as the
// window manager has framed it, and again whenever the frame changes.
// Where a client cannot place its windows (Wayland) only the size is held,
// and the size may be left for a moment: a maximised window must take the
// size the compositor gives it before it asks to be normal again.
class WindowMoveLock : public QObject {
    Q_OBJECT
public:
    WindowMoveLock(QWidget& window, QRect outer);

    // Fits the window to its frame now. The window's native window must
    // exist.
    void hold();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMargins frame() const;

    QWidget& m_window;
    const QRect m_outer;
    const bool m_placeable;
    QTimer m_check;
};

} // namespace kestrava
