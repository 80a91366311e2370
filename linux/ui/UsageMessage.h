#pragma once

namespace kestrava {

// Handler of the menu item 使用说明: shows the usage message and returns
// once it has been closed.
void showUsage();

} // namespace kestrava
