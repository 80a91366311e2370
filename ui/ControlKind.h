#pragma once

namespace kestrava {

// What a control of a window is, whatever the toolkit calls it.
enum class ControlKind {
    // The title banner: its text centred and embossed in a raised double
    // frame.
    Banner,
    // A caption on one line, left-aligned and vertically centred.
    Label,
    // Paragraphs wrapped to the control's width from its top, over its
    // parent.
    TransparentLabel,
    // A container with its caption centred on its top edge.
    GroupBox,
    // A single-line, right-aligned box for typed text.
    EditBox,
    RadioButton,
    PushButton,
    // The audition window's picture, stretched to the box.
    PictureBox,
};

} // namespace kestrava
