#pragma once

#include "ui/WindowDescription.h"

#include <string_view>
#include <vector>
#include <windows.h>

namespace kestrava {

class ScaledLayout;

// The native controls of a window made from its description: each a child
// of its group box or of the window, with its text, or its accessible name
// where it shows no text, and its colours; `layout` places them and gives
// them their fonts. The control at position i of the description has the id
// firstId + i.
class BuiltControls {
public:
    static constexpr int firstId = 101;

    BuiltControls(const WindowDescription& description, HWND window, ScaledLayout& layout);

    HWND handle(std::u16string_view name) const;
    // The description of the control with the id `id`; null for any other
    // id.
    const ControlDescription* describe(int id) const;

private:
    const WindowDescription& m_description;
    std::vector<HWND> m_handles;
};

} // namespace kestrava
