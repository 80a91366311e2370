// A tick that plays clips as an exam does, for the benchmark of tick to
// first sample: a TickTimer on a window of its own and the clip player
// started as the program starts it. Commands on standard input, one a line:
//   clock        answers "clock COUNTS FREQUENCY", the performance counter
//                read on arrival, so that the benchmark can place the
//                counter on its own clock
//   run TICKS    sets the period to 1000 ms, answers "start COUNTS" with the
//                counter at that moment and "tick K COUNTS" as each tick is
//                dispatched, just before the tick's playClip: the tone, and
//                the table-change announcement at every sixth tick. After the
//                last tick it waits for the clips to end, stops the player
//                and answers "done MILLISECONDS" with the processor time the
//                whole probe used since the period was set (the start-up of
//                Wine left out); "clock" is answered again afterwards,
//                so that the benchmark can check that the counter kept pace
//                with its clock.
#include "audio/ClipId.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerStart.h"
#include "windows/system/TickTimer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <windows.h>

using namespace kestrava;

namespace {

constexpr UINT tickMessage = WM_APP + 1;
constexpr int periodMs = 1000;
constexpr int ticksPerTable = 6;

struct Probe {
    std::unique_ptr<TickTimer> timer;
    int ticks = 0;
    int seen = 0;
};

Probe probe;

// Kernel and user time of the whole probe, in milliseconds.
double processorMs() {
    FILETIME created;
    FILETIME exited;
    FILETIME kernel;
    FILETIME user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto units = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<double>(units(kernel) + units(user)) / 10'000.0;
}

long long counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case tickMessage: {
        ++probe.seen;
        std::printf("tick %d %lld\n", probe.seen, counter());
        std::fflush(stdout);
        playClip(probe.seen % ticksPerTable == 0 ? ClipId::MoveFemale : ClipId::FiveSecondTone);
        if (probe.seen == probe.ticks) {
            probe.timer->setPeriod(0);
            // The last clip has ended well within a period.
            SetTimer(window, 1, periodMs, nullptr);
        }
        return 0;
    }
    case WM_TIMER:
        KillTimer(window, 1);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Answers "clock" until a run is asked for or the input ends.
void answerClock() {
    char line[64];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        if (std::strncmp(line, "clock", 5) == 0) {
            const long long now = counter();
            LARGE_INTEGER frequency;
            QueryPerformanceFrequency(&frequency);
            std::printf("clock %lld %lld\n", now, static_cast<long long>(frequency.QuadPart));
        } else if (probe.ticks == 0 && std::sscanf(line, "run %d", &probe.ticks) == 1) {
            return;
        } else {
            std::printf("unknown\n");
        }
        std::fflush(stdout);
    }
}

} // namespace

int wmain() {
    startClipPlayer(nullptr);
    answerClock();
    if (probe.ticks <= 0) {
        return 2;
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TickClipProbe";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowW(L"TickClipProbe", L"tick clip probe", WS_OVERLAPPEDWINDOW, 0, 0,
                                200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);

    probe.timer = std::make_unique<TickTimer>(window, tickMessage);
    const double processorAtStart = processorMs();
    const long long start = counter();
    probe.timer->setPeriod(periodMs);
    std::printf("start %lld\n", start);
    std::fflush(stdout);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    probe.timer.reset();
    stopAllClips();
    std::printf("done %.1f\n", processorMs() - processorAtStart);
    std::fflush(stdout);
    answerClock();
    return 0;
}
