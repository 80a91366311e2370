#include "windows/app/FatalError.h"

#include "app/EndWithoutBox.h"
#include "app/FailureMessage.h"
#include "app/FatalReport.h"
#include "app/ShutdownList.h"
#include "app/Program.h"

#include <cstdlib>
#include <windows.h>

namespace kestrava {

namespace {

// Enough for the box, freed just before it is built.
constexpr std::size_t reserveSize = 512 * 1024;
DWORD boxThread = 0;

FailureSite siteHere() {
    return GetCurrentThreadId() == boxThread ? FailureSite::Program : FailureSite::NoBox;
}

// Shows the box of the first failure; never returns.
[[noreturn]] void showBoxAndExit() {
    const FatalErrorText& text = fatalReport().boxText();
    const int closedBy =
        MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.zeroTerminated()), L"错误",
                    MB_OK | MB_ICONERROR | MB_TASKMODAL);
    if (closedBy == 0) {
        // The box could not be made: the report failing ends the process
        // all the same, its text on stderr.
        endWithoutBox(text.text());
    }
    try {
        shutdownList().clear();
        exitProgram(-1);
    } catch (...) {
        // The box has been read; the process ends all the same.
        std::_Exit(-1);
    }
}

} // namespace

void prepareFatalErrorReport() {
    fatalReport().prepare(reserveSize);
    boxThread = GetCurrentThreadId();
}

void reportFatalError(std::u16string_view message) {
    takeFailureWithoutReturn(message, siteHere());
    showBoxAndExit();
}

void reportFailure(const std::exception& failure) {
    const FailureMessage message(failure);
    reportFatalError(message.text());
}

void reportHandlerFailure(const std::exception& failure) {
    const FailureMessage message(failure);
    if (takeFailure(message.text(), siteHere())) {
        showBoxAndExit();
    }
}

} // namespace kestrava
