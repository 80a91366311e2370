#pragma once

namespace kestrava {

// The four fonts both windows use; each program makes them in its own way.
enum class FontRole {
    Title,   // 楷体, 29 pixels, bold
    Bold16,  // the default face, 16 pixels, bold
    Plain16, // the default face, 16 pixels, normal weight
    Gui,     // the platform's default font for controls
};

} // namespace kestrava
