#pragma once

class QIcon;

namespace kestrava {

// The program's own icon for the window: the stopwatch of
// assets/icon/kestrava.svg, compiled in as renders of 16 to 64 px.
QIcon programIcon();

} // namespace kestrava
