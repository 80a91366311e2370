#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

namespace kestrava {

// The widget size that gives a top-level window the wanted outer size once
// the window manager's frame (title bar included) is around it.
constexpr QSize clientSizeFor(QSize outer, QMargins frame) {
    return {outer.width() - frame.left() - frame.right(),
            outer.height() - frame.top() - frame.bottom()};
}

// The client rectangle that puts a window's frame exactly on `outer`. None
// where the reported frame cannot be a real one: a negative margin, or no
// room left for the client. Window managers can report such a frame while
// they are still reparenting a window, and a window fitted to it would keep
// that wrong size.
constexpr std::optional<QRect> clientRectFor(QRect outer, QMargins frame) {
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) {
        return std::nullopt;
    }
    const QSize client = clientSizeFor(outer.size(), frame);
    if (client.width() <= 0 || client.height() <= 0) {
        return std::nullopt;
    }
    return QRect(outer.topLeft() + QPoint(frame.left(), frame.top()), client);
}

} // namespace kestrava
