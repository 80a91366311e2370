#include "linux/ui/TaskbarHint.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace kestrava {

#if QT_CONFIG(xcb)
namespace {
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers for X11 too, without a connection.
    return x11 != nullptr ? x11->connection() : nullptr;
}
} // namespace
#endif

void keepOffTaskbar(QWindow& window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // An unmapped window carries its initial state in _NET_WM_STATE; Qt keeps
    // atoms it does not know when it maps the window.
    const std::array states{internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                            internAtom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window.winId()),
                        internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

void showNoTitle(QWindow& window) {
#if QT_CONFIG(xcb)
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return;
    }
    // Qt hands the window manager the application's name in place of an
    // empty title; both title properties are emptied after it.
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id,
                        internAtom(connection, "_NET_WM_NAME"),
                        internAtom(connection, "UTF8_STRING"), 8, 0, nullptr);
    xcb_flush(connection);
#else
    Q_UNUSED(window);
#endif
}

} // namespace kestrava
