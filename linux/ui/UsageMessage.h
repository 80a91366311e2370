#pragma once

class QString;

namespace kestrava {

// The four lines of the usage message, CR LF between them.
QString usageText();

// Handler of the menu item 使用说明: shows the usage message and returns
// once it has been closed.
void showUsage();

} // namespace kestrava
