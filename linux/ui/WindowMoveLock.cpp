#include "linux/ui/WindowMoveLock.h"

#include "linux/ui/OuterFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>
#endif

namespace kestrava {

#if QT_CONFIG(xcb)
namespace {

// The Motif window-manager hints: flags, functions, decorations, input
// mode, status.
enum : std::uint32_t {
    hintFunctions = 1u << 0,
    hintDecorations = 1u << 1,
    functionMinimize = 1u << 3,
    functionClose = 1u << 5,
    decorationBorder = 1u << 1,
    decorationTitle = 1u << 3,
    decorationMenu = 1u << 4,
    decorationMinimize = 1u << 5,
};

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

void removeMoveFunction(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t atom = internAtom(connection, "_MOTIF_WM_HINTS");
    if (atom == XCB_ATOM_NONE) {
        return;
    }
    const std::uint32_t hints[5] = {
        hintFunctions | hintDecorations,
        functionMinimize | functionClose,
        decorationBorder | decorationTitle | decorationMenu | decorationMinimize,
        0,
        0,
    };
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
    xcb_flush(connection);
}

xcb_connection_t* x11Connection() {
    // The interface is there whenever Qt was built with X11 support; only
    // the xcb platform gives it a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The frame as the window manager states it (_NET_FRAME_EXTENTS: left,
// right, top, bottom), read afresh: Qt's own figure is kept from the
// first time it was asked, which can be before the window was framed.
std::optional<QMargins> frameExtents(xcb_connection_t* connection, xcb_window_t window) {
    static const xcb_atom_t atom = internAtom(connection, "_NET_FRAME_EXTENTS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    std::optional<QMargins> extents;
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 &&
        xcb_get_property_value_length(reply) == 4 * sizeof(std::uint32_t)) {
        const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // A huge value read as negative is turned away by clientRectFor.
        extents = QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]),
                           static_cast<int>(value[1]), static_cast<int>(value[3]));
    }
    std::free(reply);
    return extents;
}

} // namespace
#endif

void preventMoving(QWidget& window) {
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = x11Connection()) {
        removeMoveFunction(connection, static_cast<xcb_window_t>(window.winId()));
    }
#else
    Q_UNUSED(window);
#endif
}

namespace {
// Long enough for a window manager to finish what it does in answer to one
// request; short enough that a displaced window is back at once.
constexpr int settleMs = 200;
} // namespace

WindowMoveLock::WindowMoveLock(QWidget& window, QRect outer)
    : QObject(&window), m_window(window), m_outer(outer),
      m_placeable(!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    m_check.setSingleShot(true);
    connect(&m_check, &QTimer::timeout, this, &WindowMoveLock::hold);
    m_window.installEventFilter(this);
    // The window manager frames the window before it maps it and, keeping
    // the window's own place (static gravity), sends no move for it: the
    // first exposure is the first sign of the frame.
    if (QWindow* handle = m_window.windowHandle()) {
        handle->installEventFilter(this);
    }
}

void WindowMoveLock::hold() {
    if (m_window.windowHandle() == nullptr) {
        return;
    }
    const Qt::WindowStates states = m_window.windowState();
    // Minimising stays the user's.
    if (states & Qt::WindowMinimized) {
        return;
    }
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (states & sized) {
        m_window.setWindowState(states & ~sized);
        m_check.start(settleMs);
        return;
    }
    const std::optional<QRect> client = clientRectFor(m_outer, frame());
    if (!client) {
        m_check.start(settleMs);
        return;
    }
    bool corrected = false;
    if (m_placeable) {
        if (m_window.minimumSize() != client->size() || m_window.maximumSize() != client->size()) {
            m_window.setFixedSize(client->size());
            corrected = true;
        }
        if (m_window.geometry() != *client) {
            m_window.setGeometry(*client);
            corrected = true;
        }
    } else {
        // No maximum: a maximised configure is answered with its own size.
        if (m_window.minimumSize() != client->size()) {
            m_window.setMinimumSize(client->size());
            m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        if (m_window.size() != client->size()) {
            m_window.resize(client->size());
            corrected = true;
        }
    }
    // The window manager may still be in the middle of a move of its own,
    // and ignore the request: look again once it has settled.
    if (corrected) {
        m_check.start(settleMs);
    }
}

bool WindowMoveLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Expose:
        if (!m_check.isActive()) {
            m_check.start(0);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QMargins WindowMoveLock::frame() const {
#if QT_CONFIG(xcb)
    if (xcb_connection_t* connection = x11Connection()) {
        if (const std::optional<QMargins> extents =
                frameExtents(connection, static_cast<xcb_window_t>(m_window.winId()))) {
            // Stated in device pixels; the widget's sizes are scaled.
            const qreal ratio = m_window.devicePixelRatioF();
            return QMargins(qRound(extents->left() / ratio), qRound(extents->top() / ratio),
                            qRound(extents->right() / ratio), qRound(extents->bottom() / ratio));
        }
    }
#endif
    return m_window.windowHandle()->frameMargins();
}

} // namespace kestrava
