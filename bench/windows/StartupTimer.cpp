// Times programs from their start to their first paint to their exit, in
// one run, so that they meet the same machine and the same Wine:
//   startup-timer RUNS PROGRAM...
// starts each program RUNS times, in turn, after one start of each that is
// not counted. A program has painted its first
// screen once its thread waits for input with nothing left to do
// (WaitForInputIdle); it is then asked to close (WM_CLOSE to its visible
// window). Prints one line per program, tab-separated:
//   PROGRAM MEDIAN_START_TO_PAINT_MS MEDIAN_PAINT_TO_EXIT_MS MEDIAN_TOTAL_MS PEAK_WORKING_SET_KIB
// the working set being the largest of all runs.
#include "bench/Spread.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
// windows.h first: the other Win32 headers build on it.
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

namespace {

struct Sample {
    double toPaint;
    double toExit;
};

double milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK findVisibleWindow(HWND window, LPARAM searchAddress) {
    auto* search = reinterpret_cast<Search*>(searchAddress);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->process && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup-timer RUNS PROGRAM...\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    const int programs = argc - 2;
    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(programs));
    std::vector<SIZE_T> peaks(static_cast<std::size_t>(programs), 0);
    // Run 0 warms Wine up (its services, the font cache) and is not counted.
    for (int run = 0; run <= runs; ++run) {
        for (int p = 0; p < programs; ++p) {
            std::wstring command = L"\"" + std::wstring(argv[p + 2]) + L"\"";
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            PROCESS_INFORMATION process{};
            LARGE_INTEGER started;
            QueryPerformanceCounter(&started);
            if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                nullptr, &startup, &process)) {
                std::fprintf(stderr, "cannot start %ls\n", argv[p + 2]);
                return 1;
            }
            WaitForInputIdle(process.hProcess, 60000);
            // A thread may wait for input before the window is up; the
            // first paint comes after the window is shown.
            Search search{process.dwProcessId, nullptr};
            for (int wait = 0; wait < 6000 && search.found == nullptr; ++wait) {
                EnumWindows(findVisibleWindow, reinterpret_cast<LPARAM>(&search));
                if (search.found == nullptr) {
                    Sleep(10);
                    WaitForInputIdle(process.hProcess, 60000);
                }
            }
            LARGE_INTEGER painted;
            QueryPerformanceCounter(&painted);
            if (search.found == nullptr) {
                std::fprintf(stderr, "%ls showed no window\n", argv[p + 2]);
                TerminateProcess(process.hProcess, 1);
                return 1;
            }
            // Read before the close as well: the counters of a process that
            // has ended are not kept everywhere.
            PROCESS_MEMORY_COUNTERS memory{};
            memory.cb = sizeof memory;
            if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
                peaks[p] = std::max(peaks[p], memory.PeakWorkingSetSize);
            }
            PostMessageW(search.found, WM_CLOSE, 0, 0);
            WaitForSingleObject(process.hProcess, 60000);
            LARGE_INTEGER ended;
            QueryPerformanceCounter(&ended);
            if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
                peaks[p] = std::max(peaks[p], memory.PeakWorkingSetSize);
            }
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
            if (run > 0) {
                samples[p].push_back(
                    {milliseconds(started, painted), milliseconds(painted, ended)});
            }
        }
    }
    for (int p = 0; p < programs; ++p) {
        std::vector<double> toPaint, toExit, total;
        for (const Sample& s : samples[p]) {
            toPaint.push_back(s.toPaint);
            toExit.push_back(s.toExit);
            total.push_back(s.toPaint + s.toExit);
        }
        std::printf("%ls\t%.1f\t%.1f\t%.1f\t%zu\n", argv[p + 2], bench::spreadOf(toPaint).median,
                    bench::spreadOf(toExit).median, bench::spreadOf(total).median, peaks[p] / 1024);
    }
    return 0;
}
