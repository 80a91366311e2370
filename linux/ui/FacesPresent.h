#pragma once

#include <QStringList>

namespace kestrava {

// The faces of `wanted` that `installed` names, compared as the font
// database compares family names (case aside), each once, in the order of
// `wanted`. Gives `wanted` as it is when none of them is installed, so that
// the toolkit's own substitution still has the names to go by.
//
// Qt asks fontconfig for the fallbacks of a face that has no font files (a
// generic name such as "Sans Serif", a face of another platform), for each
// script it is asked for, before it tries the next face in a list. Leaving
// such faces out of a list that names an installed face costs nothing that
// is drawn and saves several milliseconds of start-up.
QStringList facesPresent(const QStringList& wanted, const QStringList& installed);

} // namespace kestrava
