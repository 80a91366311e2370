// A tick that plays clips as an exam does, for the benchmark of tick to
// first sample: a TickTimer on a window of its own and the clip player
// started as the program starts it. Commands on standard input, one a line:
//   clock        answers "clock COUNTS FREQUENCY", the performance counter
//                read on arrival, so that the benchmark can place the
//                counter on its own clock
//   run TICKS [paint]
//                sets the period to 1000 ms, answers "start COUNTS" with the
//                counter at that moment and "tick K COUNTS" as each tick is
//                dispatched, just before the tick's playClip: the tone, and
//                the table-change announcement at every sixth tick. After the
//                last tick it waits for the clips to end, stops the player
//                and answers "done MILLISECONDS" with the processor time the
//                whole probe used since the period was set (the start-up of
//                Wine left out); "clock" is answered again afterwards,
//                so that the benchmark can check that the counter kept pace
//                with its clock. With "paint" the probe's window is
//                shown and each tick, after its playClip, sets the text of
//                a label in the window's bold message font, as the
//                program's countdown does: the repaint it costs runs while
//                the clip starts.
#include "audio/ClipId.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerStart.h"
#include "tests/windows/probes/ProbeLoop.h"
#include "tests/windows/probes/ProcessorTime.h"
#include "tests/windows/probes/TickWindow.h"
#include "windows/system/TickTimer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <windows.h>

using namespace kestrava;

namespace {

constexpr int periodMs = 1000;
constexpr int ticksPerTable = 6;

struct Ticking {
    std::unique_ptr<TickTimer> timer;
    int ticks = 0;
    int seen = 0;
    HWND label = nullptr; // painted each tick when asked for
};

Ticking ticking;
bool painting = false;

// The probe's window shown at the program's size with a label of the
// countdown's look in it.
void showLabel(HWND window) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW look = metrics.lfMessageFont;
    look.lfHeight = -16;
    look.lfWeight = FW_BOLD;
    ticking.label = CreateWindowW(L"STATIC", L"时间倒计时：0秒．", WS_CHILD | WS_VISIBLE, 20, 20,
                                  300, 30, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(ticking.label, WM_SETFONT, reinterpret_cast<WPARAM>(CreateFontIndirectW(&look)),
                 FALSE);
    SetWindowPos(window, nullptr, 0, 0, 500, 480, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
}

long long counter() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

void onTick(HWND window) {
    ++ticking.seen;
    std::printf("tick %d %lld\n", ticking.seen, counter());
    std::fflush(stdout);
    playClip(ticking.seen % ticksPerTable == 0 ? ClipId::MoveFemale : ClipId::FiveSecondTone);
    if (ticking.label != nullptr) {
        const std::wstring text =
            L"时间倒计时：" + std::to_wstring(ticking.ticks - ticking.seen) + L"秒．";
        SetWindowTextW(ticking.label, text.c_str());
    }
    if (ticking.seen == ticking.ticks) {
        ticking.timer->setPeriod(0);
        // The last clip has ended well within a period.
        probe::closeAfter(window, periodMs);
    }
}

// Answers "clock" until a run is asked for or the input ends.
void answerClock() {
    probe::runCommands({
        {"clock",
         [](const char*) {
             const long long now = counter();
             LARGE_INTEGER frequency;
             QueryPerformanceFrequency(&frequency);
             std::printf("clock %lld %lld\n", now, static_cast<long long>(frequency.QuadPart));
             return probe::Answer::Given;
         }},
        {"run",
         [](const char* rest) {
             if (ticking.ticks != 0) {
                 return probe::Answer::Unknown;
             }
             char option[16] = "";
             const int read = std::sscanf(rest, "%d %15s", &ticking.ticks, option);
             if (read == 2 && std::strcmp(option, "paint") == 0) {
                 painting = true;
             } else if (read != 1) {
                 ticking.ticks = 0;
                 return probe::Answer::Unknown;
             }
             return probe::Answer::End;
         }},
    });
}

} // namespace

int wmain() {
    startClipPlayer(nullptr);
    answerClock();
    if (ticking.ticks <= 0) {
        return 2;
    }

    HWND window = probe::createTickWindow(L"TickClipProbe", L"tick clip probe", &onTick);
    if (painting) {
        showLabel(window);
    }
    ticking.timer = std::make_unique<TickTimer>(window, probe::tickMessage);
    const double processorAtStart = probe::processorMilliseconds();
    const long long start = counter();
    ticking.timer->setPeriod(periodMs);
    std::printf("start %lld\n", start);
    std::fflush(stdout);

    probe::runMessageLoop();
    ticking.timer.reset();
    stopAllClips();
    std::printf("done %.1f\n", probe::processorMilliseconds() - processorAtStart);
    std::fflush(stdout);
    answerClock();
    return 0;
}
