// Reaches every part of the core once, so that linking it for Windows finds
// any symbol the core takes from elsewhere.
#include "app/EventGate.h"
#include "app/ShutdownList.h"
#include "audio/ClipCatalogue.h"
#include "audio/WaveImage.h"
#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "exam/NumberConversions.h"
#include "exam/TabCycle.h"

#include <cstdio>

using namespace kestrava;

namespace {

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

} // namespace

int main() {
    ExamState state;
    Controls controls;
    int clips = 0;
    ExamContext exam{state, controls,
                     [&clips](ClipId clip) { clips += parseWaveImage(clipImage(clip)) ? 1 : 0; },
                     [](bool) {
                     }};
    startExam(exam);
    while (state.remainingSeconds != 0)
        onTick(exam);
    registerShutdownCallback([] {});
    if (eventGateOpen()) {
        shutEventGate();
        shutdownList().run();
    }
    releaseExamState(state);
    const bool canTakeFocus[]{true, false, true};
    std::printf("%d clips, %d, %zu\n", clips, realToInteger(1.5),
                nextInTabCycle(canTakeFocus, 0, true).value_or(0));
    return clips > 0 ? 0 : 1;
}
