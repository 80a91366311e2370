/*
 * Remembers one thread as the thread of the fatal-error box. The box is shown with MessageBoxW,
 * and a result of zero means the system could not make it.
 */
#include "windows/app/FatalError.h"

#include <windows.h>

namespace kestrava {

namespace {

DWORD boxThread = 0;

} // namespace

void noteFatalErrorBoxThread() {
    boxThread = GetCurrentThreadId();
}

bool fatalErrorBoxPossibleHere() {
    return GetCurrentThreadId() == boxThread;
}

bool showFatalErrorBox(const FatalErrorText& text) {
    return MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.zeroTerminated()), L"错误",
                       MB_OK | MB_ICONERROR | MB_TASKMODAL) != 0;
}

} // namespace kestrava
