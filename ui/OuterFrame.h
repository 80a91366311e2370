#pragma once

#include <QMargins>
#include <QSize>

namespace kestrava {

// The widget size that gives a top-level window the wanted outer size once
// the window manager's frame (title bar included) is around it.
constexpr QSize clientSizeFor(QSize outer, QMargins frame) {
    return {outer.width() - frame.left() - frame.right(),
            outer.height() - frame.top() - frame.bottom()};
}

} // namespace kestrava
