#pragma once

#include <string_view>
#include <windows.h>

namespace kestrava {

// A message box without an owner that disables every window of the
// program's user-interface thread while it is up (task-modal), unless
// `flags` ask for system modality; returns the button pressed. The caption
// is "信息：" when none is given.
int showTaskModalMessage(std::u16string_view caption, std::u16string_view text, UINT flags);

// Handler of 使用说明: shows the usage message and returns once it is closed.
void showUsage();

} // namespace kestrava
