#pragma once

class QString;

namespace kestrava {

enum class MessageIcon { None, Information, Error };

// A message box with one OK button and no owner window, modal for every
// window of the program; returns once it has been closed.
void showTaskModalMessage(const QString& caption, const QString& text, MessageIcon icon);

// Handler of the menu item 使用说明: shows the usage message and returns
// once it has been closed.
void showUsage();

} // namespace kestrava
