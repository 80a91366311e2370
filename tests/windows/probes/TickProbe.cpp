// Runs a TickTimer on a window of its own and prints when each tick was
// dispatched, in milliseconds after setPeriod, and whether it came inside
// the nested loop of a message box:
//   tick-probe PERIOD_MS TICKS [BOX_AT BOX_TICKS] [BUSY_AT BUSY_MS]
// At tick BOX_AT the handler opens a message box, which it closes itself
// after BOX_TICKS more ticks; at tick BUSY_AT it keeps the thread busy for
// BUSY_MS. After the last tick the period is set to 0 and the probe waits
// two more periods, printing any tick that still comes as "late-tick", and
// at the end the processor time it used, "cpu MILLISECONDS".
#include "tests/windows/probes/ProcessorTime.h"
#include "tests/windows/probes/TickWindow.h"
#include "windows/system/TickTimer.h"

#include <cstdio>
#include <cwchar>
#include <memory>
#include <windows.h>

using kestrava::TickTimer;

namespace {

struct Probe {
    int periodMs = 0;
    int ticks = 0;
    int boxAt = 0;
    int boxTicks = 0;
    int busyAt = 0;
    int busyMs = 0;

    std::unique_ptr<TickTimer> timer;
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    int seen = 0;
    bool inBox = false;
    int boxSeen = 0;
    bool stopped = false;
};

Probe probe;

double millisecondsSinceStart() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - probe.start.QuadPart) * 1000.0 /
           static_cast<double>(probe.frequency.QuadPart);
}

BOOL CALLBACK closeMessageBox(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) {
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    }
    return TRUE;
}

void onTick(HWND window) {
    if (probe.stopped) {
        std::printf("late-tick %.3f\n", millisecondsSinceStart());
        std::fflush(stdout);
        return;
    }
    ++probe.seen;
    std::printf("tick %d %.3f %d\n", probe.seen, millisecondsSinceStart(), probe.inBox ? 1 : 0);
    std::fflush(stdout);
    if (probe.seen == probe.ticks) {
        probe.timer->setPeriod(0);
        probe.stopped = true;
        kestrava::probe::closeAfter(window, static_cast<UINT>(2 * probe.periodMs));
        return;
    }
    if (probe.inBox && ++probe.boxSeen == probe.boxTicks) {
        EnumThreadWindows(GetCurrentThreadId(), &closeMessageBox, 0);
    }
    if (probe.seen == probe.busyAt) {
        Sleep(static_cast<DWORD>(probe.busyMs));
    }
    if (probe.seen == probe.boxAt) {
        probe.inBox = true;
        MessageBoxW(window, L"tick", L"tick", MB_OK);
        probe.inBox = false;
        std::printf("box-closed %.3f\n", millisecondsSinceStart());
        std::fflush(stdout);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fputs("usage: tick-probe PERIOD_MS TICKS [BOX_AT BOX_TICKS] [BUSY_AT BUSY_MS]\n",
                   stderr);
        return 2;
    }
    probe.periodMs = _wtoi(argv[1]);
    probe.ticks = _wtoi(argv[2]);
    if (argc >= 5) {
        probe.boxAt = _wtoi(argv[3]);
        probe.boxTicks = _wtoi(argv[4]);
    }
    if (argc >= 7) {
        probe.busyAt = _wtoi(argv[5]);
        probe.busyMs = _wtoi(argv[6]);
    }

    HWND window = kestrava::probe::createTickWindow(L"TickProbe", L"tick probe", &onTick);
    ShowWindow(window, SW_SHOW);

    probe.timer = std::make_unique<TickTimer>(window, kestrava::probe::tickMessage);
    QueryPerformanceFrequency(&probe.frequency);
    QueryPerformanceCounter(&probe.start);
    probe.timer->setPeriod(probe.periodMs);

    kestrava::probe::runMessageLoop();
    probe.timer.reset();
    // The processor time of the whole probe, for the benchmark's figure of
    // what a running tick costs.
    std::printf("cpu %.1f\n", kestrava::probe::processorMilliseconds());
    std::printf("done\n");
    return 0;
}
