#pragma once

// A window of a probe's own for a TickTimer to post to, for the probes that
// run the tick: each tick message goes to the probe's handler, and the
// window ends the probe's message loop once told to close.
#include <windows.h>

namespace kestrava::probe {

constexpr UINT tickMessage = WM_APP + 1;

// Not shown: a probe that needs it shown shows it.
HWND createTickWindow(const wchar_t* className, const wchar_t* title, void (*onTick)(HWND));

// Closes the window `milliseconds` from now, which ends runMessageLoop.
void closeAfter(HWND window, UINT milliseconds);

// Dispatches the thread's messages until the window has closed.
void runMessageLoop();

} // namespace kestrava::probe
