#pragma once

namespace kestrava {

struct ScreenPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Top-left corner that centres a window of the given outer size on a monitor
// whose top-left corner is (left, top): each half truncated toward zero, as
// integer division does.
constexpr ScreenPoint centredTopLeft(int left, int top, int screenWidth, int screenHeight,
                                     int windowWidth, int windowHeight) {
    return {left + (screenWidth - windowWidth) / 2, top + (screenHeight - windowHeight) / 2};
}

// A length of the layout, given at 96 dots per inch, on a monitor of `dpi`.
constexpr int scaled(int length, unsigned dpi) {
    // Rounded to nearest, as MulDiv rounds, and symmetric for negative font
    // heights.
    const long long product = static_cast<long long>(length) * dpi;
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

} // namespace kestrava
