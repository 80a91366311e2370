#pragma once

#include "audio/ClipId.h"
#include "exam/ExamControls.h"

#include <QString>

namespace kestrava {

// Readable names for the journal and for failure messages.
QString nameOf(ClipId clip);
QString nameOf(Caption caption);
QString nameOf(ExamControl control);

} // namespace kestrava
