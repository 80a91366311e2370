#pragma once

namespace kestrava {

// How a control is coloured: red, black and white are the pure ones, the
// face is the platform's button-face colour.
enum class ColourRole {
    RedOnFace,
    BlackOnFace,
    RedOnWhite,
    // Black text and no background of its own: its parent shows through.
    BlackOnParent,
    // The face colour alone, with nothing of the program's drawn on it.
    Face,
    // The platform's own colours for the kind of control.
    Platform,
};

} // namespace kestrava
