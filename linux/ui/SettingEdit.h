#pragma once

#include <QLineEdit>

namespace kestrava {

// The edit box of an exam setting. It takes any text typed, but no key held
// with Alt: that is a command to the window (the menu bar, the window
// manager), as it is in the Windows program, and typed into the setting it
// would change the exam unseen: Alt+1 in "60" makes it "160".
class SettingEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kestrava
