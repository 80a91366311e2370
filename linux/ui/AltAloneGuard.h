#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>

namespace kestrava {

// Keeps a window manager's Alt+drag from handing the keyboard to the menu
// bar. Qt's menu bar takes Alt pressed and released with nothing in between
// as a request for its keyboard mode, in which it keeps every key (Esc
// first, to leave the mode) from the window; it watches for that through an
// application event filter that any mouse, focus or activation event ends,
// a move of the mouse included. When the window manager takes the button
// press of an Alt+drag, the program sees none of the mouse's moves: only
// Alt pressed and, where the pointer now is, Alt released. The guard reads
// the pointer's place from the X key events themselves, and when it has
// moved between a key's press and its release it ends the menu bar's watch,
// as the moves the window manager kept would have.
class AltAloneGuard final : public QObject, public QAbstractNativeEventFilter {
public:
    // Watches the application's X events until the guard is deleted.
    explicit AltAloneGuard(QObject* parent);
    ~AltAloneGuard() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    std::int16_t m_pressX = 0;
    std::int16_t m_pressY = 0;
};

} // namespace kestrava
