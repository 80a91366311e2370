#pragma once

#include <windows.h>

namespace kestrava {

// The functions of the system newer than Windows 7 that the program calls,
// looked up by name once, on first use. A null pointer is a function this
// system lacks: the caller takes its Windows 7 way instead. The program
// therefore imports none of them, and one file starts on Windows 7 SP1 to 11.
struct SystemApi {
    // user32, Windows 10 1607 and later.
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, PVOID, UINT, UINT) = nullptr;
    // kernel32, Windows 10 1607 and later.
    HRESULT(WINAPI* setThreadDescription)(HANDLE, PCWSTR) = nullptr;
};

const SystemApi& systemApi();

} // namespace kestrava
