// Reaches every part of the core once, so that linking it for Windows finds
// any symbol the core takes from elsewhere.
#include "app/EventGate.h"
#include "app/ShutdownList.h"
#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerThread.h"
#include "audio/StaleClip.h"
#include "audio/WaveImage.h"
#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"
#include "exam/TabCycle.h"
#include "ui/AuditionRow.h"
#include "ui/AuditionWindowDescription.h"
#include "ui/MainWindowDescription.h"
#include "ui/ProgramMenu.h"

#include <chrono>
#include <cstdio>

using namespace kestrava;
using namespace std::chrono_literals;

namespace {

// Stub controls: every setting reads as the same text, only the female radio counts as checked,
// and the last caption set is kept; every other call does nothing.
class Controls final : public ExamControls {
public:
    std::u16string settingText(Setting) const override { return u"２"; }
    void setCaption(Caption, std::u16string_view text) override { caption = text; }
    void setControlEnabled(ExamControl, bool) override {}
    bool isChecked(ExamControl radio) const override { return radio == ExamControl::FemaleRadio; }
    void setChecked(ExamControl, bool) override {}
    void setTimerPeriod(int) override {}
    void refuseTableCount() override {}

    std::u16string caption;
};

// A player thread that never sounds: what the program gives the shared
// player, here without an output.
class SilentThread final : public ClipPlayerThread, public PlayerWake {
public:
    ClipHandOver& handOver() override { return m_handOver; }
    void join() override {}
    // Tells every caller that it is already on the player thread.
    bool runsHere() const override { return true; }
    void wake() noexcept override {}

private:
    // The hand-over is sized for the longest clip and wakes this object, whose wake does nothing.
    ClipHandOver m_handOver{longestClipSamples(), *this};
};

} // namespace

// Supplies the factory that the core calls for its player thread; the failure handler is ignored,
// and each call allocates a new silent thread.
ClipPlayerThread& kestrava::makeClipPlayerThread(ClipPlayerFailureHandler) {
    return *new SilentThread;
}

int main() {
    ExamState state;
    Controls controls;
    int clips = 0;
    // A clip the exam asks for is counted only if its image parses as a wave; the second callback
    // ignores its flag.
    ExamContext exam{state, controls,
                     [&clips](ClipId clip) { clips += parseWaveImage(clipImage(clip)) ? 1 : 0; },
                     [](bool) {
                     }};
    startExam(exam);
    // Runs ticks until the countdown reaches zero.
    while (state.remainingSeconds != 0)
        onTick(exam);
    registerShutdownCallback([] {});
    // The shutdown list runs only if the event gate was still open, and the gate is shut before it
    // runs.
    if (eventGateOpen()) {
        shutEventGate();
        shutdownList().run();
    }
    releaseExamState(state);
    playClip(ClipId::FiveSecondTone);
    const ClipRequest request{};
    // Fails unless exactly one playback is live after playClip and a default request counts as
    // stale one second after it was requested.
    if (livePlaybackCount() != 1 || !isStale(request, std::nullopt, {}, request.requested + 1s)) {
        return 1;
    }
    const bool canTakeFocus[]{true, false, true};
    // Prints the clip count, realToInteger(1.5), and the next focusable index after 0 going
    // forward, or 0 if there is none.
    std::printf("%d clips, %d, %zu\n", clips, realToInteger(1.5),
                nextInTabCycle(canTakeFocus, 0, true).value_or(0));
    // Fails if the main window's first focus sits at index 0, if the audition window's first focus
    // maps to no clip, or if the program menu has no items.
    if (mainWindowDescription().indexOf(mainWindowDescription().firstFocus) == 0 ||
        !clipOfButton(auditionWindowDescription().firstFocus) || programMenu().items.empty()) {
        return 1;
    }
    // Succeeds only if at least one clip image parsed.
    return clips > 0 ? 0 : 1;
}
