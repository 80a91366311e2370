#pragma once

#include "ui/ColourRole.h"
#include "ui/ControlKind.h"
#include "ui/FontRole.h"
#include "ui/LayoutRect.h"

#include <string_view>

namespace kestrava {

// One control of a window as the program shows it when the window has just
// been built: visible, enabled and not checked, with this text.
struct ControlDescription {
    ControlKind kind;
    // The layout name (编辑框1, 按钮1, …), unique in its window.
    std::u16string_view name;
    // The layout name of the group box it stands in; empty for the window.
    std::u16string_view parent;
    std::u16string_view text;
    // What assistive technology calls it where the text alone does not say
    // it (or there is no text); empty where the text does.
    std::u16string_view accessibleName;
    LayoutRect place;
    FontRole font;
    ColourRole colour;
};

} // namespace kestrava
