#pragma once

class QWidget;

namespace kestrava {

// Asks the platform not to let the user move the top-level window. On X11
// the window's _MOTIF_WM_HINTS lose the move function (window managers that
// honour the hint leave it in place); on Windows the Move item leaves the
// system menu. Elsewhere nothing changes. Call it after the last change of
// window flags, which rewrites the hint.
void preventMoving(QWidget& window);

} // namespace kestrava
