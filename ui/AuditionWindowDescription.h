#pragma once

#include "ui/WindowDescription.h"

#include <string_view>

namespace kestrava {

// The frameless window in which every clip can be heard on demand: the
// banner, the eight play buttons with their row captions (AuditionRow), the
// picture, the thank-you text and 返回.
const WindowDescription& auditionWindowDescription();

// The layout names by which the program reaches the audition window's
// controls.
namespace auditionWindowNames {
inline constexpr std::u16string_view backButton = u"按钮2";
inline constexpr std::u16string_view picture = u"图片框1";
inline constexpr std::u16string_view thanks = u"透明标签1";
} // namespace auditionWindowNames

} // namespace kestrava
