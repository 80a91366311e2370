#pragma once

namespace kestrava {

// A control's place in pixels at 96 dots per inch: inside a group box
// relative to the group box's top-left corner, else relative to the
// window's client area.
struct LayoutRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

} // namespace kestrava
