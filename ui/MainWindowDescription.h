#pragma once

#include "ui/WindowDescription.h"

#include <string_view>

namespace kestrava {

// The start-up window: the two settings, the announcer choice, the start
// button, the total and the countdown, the help text and the banner.
const WindowDescription& mainWindowDescription();

// The layout names by which the program reaches the main window's controls.
namespace mainWindowNames {
inline constexpr std::u16string_view secondsPerTable = u"编辑框1";
inline constexpr std::u16string_view tableCount = u"编辑框2";
inline constexpr std::u16string_view examTotal = u"倒计时标签";
inline constexpr std::u16string_view countdown = u"标签7";
inline constexpr std::u16string_view female = u"单选框1";
inline constexpr std::u16string_view male = u"单选框2";
inline constexpr std::u16string_view startButton = u"按钮1";
} // namespace mainWindowNames

} // namespace kestrava
