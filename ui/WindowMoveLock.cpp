/*
 * Takes the move function away through the platform. On X11 it interns the _MOTIF_WM_HINTS atom
 * and replaces that property with hints that allow only minimize and close. On Windows it deletes
 * the Move item from the system menu.
 */
#include "ui/WindowMoveLock.h"

#include <QGuiApplication>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace kestrava {

#if QT_CONFIG(xcb)
namespace {

// The Motif window-manager hints: flags, functions, decorations, input
// mode, status.
enum : std::uint32_t {
    // A set flag bit tells the window manager that the matching field of the hints is given.
    hintFunctions = 1u << 0,
    hintDecorations = 1u << 1,
    functionMinimize = 1u << 3,
    functionClose = 1u << 5,
    decorationBorder = 1u << 1,
    decorationTitle = 1u << 3,
    decorationMenu = 1u << 4,
    decorationMinimize = 1u << 5,
};

void removeMoveFunction(xcb_connection_t* connection, xcb_window_t window) {
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (reply == nullptr) {
        return;
    }
    const xcb_atom_t atom = reply->atom;
    // xcb allocates the reply and the caller frees it, so the atom is copied out first.
    std::free(reply);
    const std::uint32_t hints[5] = {
        hintFunctions | hintDecorations,
        functionMinimize | functionClose,
        decorationBorder | decorationTitle | decorationMenu | decorationMinimize,
        0,
        0,
    };
    // Five 32-bit values replace the whole property, typed with the atom itself, and the flush
    // sends the request without waiting.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
    xcb_flush(connection);
}

} // namespace
#endif

void preventMoving(QWidget& window) {
#if QT_CONFIG(xcb)
    // The interface is there whenever Qt was built with X11 support; only
    // the xcb platform gives it a connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Under another platform plugin the connection is null, and the window is left as it is.
    if (x11 != nullptr && x11->connection() != nullptr) {
        removeMoveFunction(x11->connection(), static_cast<xcb_window_t>(window.winId()));
    }
#elif defined(Q_OS_WIN)
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window.winId()), FALSE);
    DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
#else
    Q_UNUSED(window);
#endif
}

} // namespace kestrava
