#pragma once

namespace kestrava {

// Has Qt's own texts (message box buttons, the edit boxes' context menu)
// read in Simplified Chinese, from the Qt translations installed with the
// system. Without them Qt's English texts stay; the program runs either way.
void loadQtTranslation();

} // namespace kestrava
