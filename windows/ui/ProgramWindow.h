#pragma once

#include "windows/ui/Controls.h"
#include "windows/ui/ProgramHooks.h"
#include "windows/ui/TopLevelWindow.h"

#include <utility>
#include <windows.h>

namespace kestrava {

// What each of the program's windows is to the system: a top-level window
// whose messages, and the keys of whose controls, come to it, laid out for
// its monitor's density, and whose failures go to the program's hooks.
class ProgramWindow : protected KeyTarget, protected MessageHandler {
protected:
    explicit ProgramWindow(ProgramHooks hooks) : m_hooks(std::move(hooks)) {}
    ~ProgramWindow() = default;
    ProgramWindow(const ProgramWindow&) = delete;
    ProgramWindow& operator=(const ProgramWindow&) = delete;

    void reportFailure() final { m_hooks.reportFailure(); }

    HWND m_window = nullptr;
    WindowTie m_windowTie{m_window};
    ScaledLayout m_layout;
    ProgramHooks m_hooks;
};

} // namespace kestrava
