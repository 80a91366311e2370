#pragma once

#include <QPoint>
#include <QSize>

namespace kestrava {

// Top-left corner that centres a window of the given outer size on a screen:
// each half truncated toward zero, as integer division does.
constexpr QPoint centredTopLeft(QSize screen, QSize window) {
    return {(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2};
}

} // namespace kestrava
