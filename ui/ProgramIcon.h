#pragma once

class QIcon;

namespace kestrava {

// DEFAULT_ICON, compiled into the program: 32 x 32, 16 colours.
QIcon programIcon();

} // namespace kestrava
