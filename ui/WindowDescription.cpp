/*
 * Finds a control by its layout name with a linear search over the window's controls, so an
 * unknown name becomes std::out_of_range instead of an invalid index.
 */
#include "ui/WindowDescription.h"

#include <algorithm>
#include <stdexcept>

namespace kestrava {

std::size_t WindowDescription::indexOf(std::u16string_view name) const {
    const auto found = std::find_if(controls.begin(), controls.end(),
                                    [name](const ControlDescription& c) { return c.name == name; });
    if (found == controls.end()) {
        throw std::out_of_range("no such control in the window");
    }
    return static_cast<std::size_t>(found - controls.begin());
}

} // namespace kestrava
