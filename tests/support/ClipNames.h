#pragma once

#include "audio/ClipId.h"

#include <QMetaType>
#include <QString>

class QTestData;

namespace kestrava {

// The clip's enumerator name, for row names, journals and failure messages.
QString clipName(ClipId clip);

// Adds a data row named after `clip` with the clip as its first column; the
// caller streams any further columns into the returned row.
QTestData& newClipRow(ClipId clip);

} // namespace kestrava

Q_DECLARE_METATYPE(kestrava::ClipId)
