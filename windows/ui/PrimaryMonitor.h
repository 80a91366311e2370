#pragma once

#include "windows/ui/Placement.h"

namespace kestrava {

// Top-left corner that centres a window of the given outer size on the
// primary monitor, where both windows of the program open.
ScreenPoint centredOnPrimaryMonitor(int width, int height);

} // namespace kestrava
