// kestrava.exe with memory requests refused, as a machine out of memory
// would, or with one of its windows refused by the system. Everything else
// is the real program. What fails is chosen by the command line:
//   (nothing)          every request of 256 KiB or more (a plan of 50000
//                      tables asks for that much when its boundary list grows)
//   used-up            the same, and from the first refusal on every request
//   size N once FILE   every request of exactly N bytes on the user-interface
//                      thread, from when FILE exists on
//   window CLASS       the creation of every window of the class CLASS
// The first refused size is written to standard output, and when a dialog
// box is made, whether the memory set aside for the fatal-error box was
// still held then: the box must be built with it freed.
#include "app/AllocationRefusal.h"
#include "app/FatalReport.h"
#include "app/Program.h"

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

enum class Rule { Large, UsedUp, SizeOnceArmed };

// Set before any thread but this one exists; read inside the allocation
// functions, so they are plain values that cost no allocation to read.
Rule rule = Rule::Large;
std::size_t refusedSize = 0;
const wchar_t* armingFile = nullptr;
DWORD userInterfaceThread = 0;
std::atomic<bool> refusedOnce{false};

// Allocates nothing: it runs inside the allocation functions, and while
// the memory is used up.
void writeOut(const char* line, int length) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(length), &written, nullptr);
}

bool refuse(std::size_t bytes) {
    if (!refusedOnce.exchange(true)) {
        char line[64];
        writeOut(line, std::snprintf(line, sizeof line, "refused %zu bytes\n", bytes));
    }
    return true;
}

// Only the program's own requests are refused here, so the box would be
// built as well with the reserve kept: its freeing is told where it counts,
// as the box's dialog is made.
LRESULT CALLBACK tellReserveAtDialog(int code, WPARAM wParam, LPARAM lParam) {
    wchar_t windowClass[16] = {};
    if (code == HCBT_CREATEWND &&
        GetClassNameW(reinterpret_cast<HWND>(wParam), windowClass, 16) > 0 &&
        std::wcscmp(windowClass, L"#32770") == 0) {
        char line[64];
        writeOut(line, std::snprintf(line, sizeof line, "dialog made, reserve held %d\n",
                                     kestrava::fatalReport().reserveHeld() ? 1 : 0));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        return FALSE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registered before the program registers its own: the program's attempt
// then fails harmlessly and its windows of the class are refused.
void refuseWindowsOfClass(const wchar_t* name) {
    WNDCLASSEXW description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = refuseCreation;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = name;
    RegisterClassExW(&description);
}

} // namespace

bool kestrava::allocationRefused(std::size_t bytes) {
    switch (rule) {
    case Rule::Large:
        return bytes >= 256 * 1024 && refuse(bytes);
    case Rule::UsedUp:
        return (bytes >= 256 * 1024 || refusedOnce.load()) && refuse(bytes);
    case Rule::SizeOnceArmed:
        return bytes == refusedSize && GetCurrentThreadId() == userInterfaceThread &&
               GetFileAttributesW(armingFile) != INVALID_FILE_ATTRIBUTES && refuse(bytes);
    }
    return false;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    // Freed by the end of the process; taken before any request is refused.
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (count == 2 && std::wcscmp(arguments[1], L"used-up") == 0) {
        rule = Rule::UsedUp;
    } else if (count == 5 && std::wcscmp(arguments[1], L"size") == 0) {
        refusedSize = std::wcstoull(arguments[2], nullptr, 10);
        armingFile = arguments[4];
        rule = Rule::SizeOnceArmed;
    } else if (count == 3 && std::wcscmp(arguments[1], L"window") == 0) {
        refuseWindowsOfClass(arguments[2]);
    }
    userInterfaceThread = GetCurrentThreadId();
    SetWindowsHookExW(WH_CBT, tellReserveAtDialog, nullptr, userInterfaceThread);
    kestrava::exitProgram(kestrava::runProgram());
}
