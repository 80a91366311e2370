#pragma once

#include "ui/ControlDescription.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace kestrava {

// One of the program's windows as it is built: its controls in the order
// they are made (a group box before what stands in it), the keyboard's
// fixed Tab cycle and the state its first moment gives it.
struct WindowDescription {
    // The text of its title bar; empty for a window without one.
    std::u16string_view title;
    // What assistive technology calls the window.
    std::u16string_view accessibleName;
    // The outer size at 96 dots per inch, frame, title bar and menu bar
    // included.
    int width = 0;
    int height = 0;
    std::span<const ControlDescription> controls;
    // Tab moves forwards through these layout names, Shift+Tab backwards,
    // past those that are hidden or disabled.
    std::span<const std::u16string_view> tabCycle;
    // The control that has the keyboard focus once the window is up.
    std::u16string_view firstFocus;
    // The radio button that is checked once the window is up; empty for
    // none.
    std::u16string_view firstChecked;

    // The position of the control named `name` in `controls`; throws
    // std::out_of_range for a name the window does not have.
    std::size_t indexOf(std::u16string_view name) const;
    const ControlDescription& control(std::u16string_view name) const {
        return controls[indexOf(name)];
    }
};

} // namespace kestrava
