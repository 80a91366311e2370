#pragma once

#include <QtGlobal>

// Win32 window style bits the tests read from window-report's output.
namespace styles {
constexpr quint32 popup = 0x80000000;
constexpr quint32 caption = 0x00C00000;
constexpr quint32 sizingFrame = 0x00040000; // WS_THICKFRAME
constexpr quint32 systemMenu = 0x00080000;
constexpr quint32 minimiseBox = 0x00020000;
constexpr quint32 maximiseBox = 0x00010000;
constexpr quint32 toolWindow = 0x00000080; // extended style
} // namespace styles
