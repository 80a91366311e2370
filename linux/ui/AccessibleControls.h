#pragma once

namespace kestrava {

// Makes the program's own controls readable by assistive technology: the
// labels it paints itself expose their text as static text, the picture box
// is a graphic, and the announcer buttons read as radio buttons although
// they are not auto-exclusive (Qt would present them as check boxes). Safe
// to call more than once; the windows call it when they are built.
void installAccessibleControls();

} // namespace kestrava
