#pragma once

#include "ui/FontRole.h"

#include <QColor>
#include <QFont>

namespace kestrava {

// Fonts and colours shared by the main window and the audition window.

// The banner: a Kai face, 29 px, bold: 楷体 (KaiTi) where it is installed,
// else AR PL UKai. Every font's family list keeps only the installed faces
// of those it asks for, when it asks for any that is installed.
QFont titleFont();
// Edit boxes and the two running captions: default face, 16 px, bold.
QFont bold16Font();
// The other labels and the help text: default face, 16 px, normal weight.
QFont plain16Font();
// The platform's default control font: buttons, radio buttons, group boxes.
QFont guiFont();
// The font of a role of the windows' description.
QFont fontFor(FontRole role);

inline const QColor red{255, 0, 0};
inline const QColor black{0, 0, 0};
inline const QColor white{255, 255, 255};
// The platform's button-face colour.
QColor faceColour();

} // namespace kestrava
