// How punctually the countdown ticks over a whole exam: builds the real main
// window, presses 开始考试 with the first screen's settings (60 s x 10 tables,
// ten minutes) and stamps every tick of 时钟1 at the moment the event loop
// hands its timer's wake-up over. Tick k is due k seconds after the press;
// its lateness is the stamp minus that instant. The clips sound through the
// real player, so a run needs a PulseAudio server (bench/with-pulse.sh gives
// a private one).
//
//   exam-ticks [TABLES]     (TABLES replaces the 10 of 编辑框2, for short runs)
#include "audio/ClipPlayer.h"
#include "bench/BenchRow.h"
#include "bench/Spread.h"
#include "exam/ExamState.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/TickTimer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

namespace {

// Stamps each wake-up of the tick's timer before the tick sees it, so the
// stamp is not delayed by the tick's own work.
class WakeStamp : public QObject {
public:
    using QObject::QObject;
    Clock::time_point last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::SockAct) {
            last = Clock::now();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    kestrava::ExamState state;
    kestrava::MainWindow window(
        state, [](kestrava::ClipId clip) { kestrava::playClip(clip); },
        [](int) { QCoreApplication::quit(); }, [](bool) {});
    window.onMainWindowCreated();
    window.showCentred();

    auto* clock = window.findChild<kestrava::TickTimer*>(QStringLiteral("时钟1"));
    // The notifier of the timer the tick waits on.
    auto* wakeUps = clock != nullptr ? clock->findChild<QSocketNotifier*>() : nullptr;
    auto* tableCount = window.findChild<QLineEdit*>(QStringLiteral("编辑框2"));
    auto* start = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
    if (wakeUps == nullptr || tableCount == nullptr || start == nullptr) {
        std::fprintf(stderr, "exam-ticks: the main window lacks 时钟1, 编辑框2 or 按钮1\n");
        return 1;
    }
    if (argc > 1) {
        tableCount->setText(QString::fromLocal8Bit(argv[1]));
    }
    WakeStamp wake;
    wakeUps->installEventFilter(&wake);
    // Connected after the window's own handler, so this runs after onTick:
    // when the tick's wake-up came, how long its work held the loop, and the
    // count it left.
    std::vector<Clock::time_point> stamps;
    std::vector<double> handlerMs;
    std::vector<int> counts;
    QObject::connect(clock, &kestrava::TickTimer::ticked, &application, [&] {
        stamps.push_back(wake.last);
        handlerMs.push_back(Ms(Clock::now() - wake.last).count());
        counts.push_back(state.remainingSeconds);
        if (state.remainingSeconds == 0) {
            QCoreApplication::quit();
        }
    });

    Clock::time_point pressed;
    QTimer::singleShot(200, &application, [&] {
        pressed = Clock::now();
        start->click();
        std::printf("exam-ticks: exam of %d s started\n", state.remainingSeconds);
        std::fflush(stdout);
    });
    application.exec();
    const bool finished = !clock->isActive() && state.remainingSeconds == 0;
    kestrava::stopAllClips();

    std::vector<double> lateness;
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        const Clock::time_point due = pressed + std::chrono::seconds(k + 1);
        lateness.push_back(Ms(stamps[k] - due).count());
    }
    if (!finished || lateness.size() < 2) {
        std::fprintf(stderr, "exam-ticks: the exam did not run to its end (%zu ticks)\n",
                     lateness.size());
        return 1;
    }
    // Drift: how much later the last minute runs than the first, each by its
    // least late tick, so that neither a busy machine nor one odd tick at
    // either end passes for drift.
    const auto minute = static_cast<std::ptrdiff_t>(std::min<std::size_t>(60, lateness.size() / 2));
    const double drift = *std::min_element(lateness.end() - minute, lateness.end()) -
                         *std::min_element(lateness.begin(), lateness.begin() + minute);
    const bench::Spread late = bench::spreadOf(lateness);
    const double end = lateness.back();

    std::printf("%zu ticks; lateness against press + k s:\n", lateness.size());
    std::printf("  min %7.3f ms  median %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", late.min,
                late.median, late.p99, late.max);
    std::printf("  last tick (exam end) %7.3f ms; drift, least late tick of the last minute vs the "
                "first %+7.3f ms\n",
                end, drift);
    const auto latest = std::max_element(lateness.begin(), lateness.end()) - lateness.begin();
    std::printf("  latest: tick %td (count %d), %.3f ms late; the tick before it took %.3f ms\n",
                latest + 1, counts[static_cast<std::size_t>(latest)],
                lateness[static_cast<std::size_t>(latest)],
                latest > 0 ? handlerMs[static_cast<std::size_t>(latest - 1)] : 0.0);
    const auto longest = std::max_element(handlerMs.begin(), handlerMs.end()) - handlerMs.begin();
    std::printf("  longest tick handler: %.3f ms at count %d\n",
                handlerMs[static_cast<std::size_t>(longest)],
                counts[static_cast<std::size_t>(longest)]);
    std::printf("  target: max <= 20 ms, drift within +-2 ms\n");

    bench::printRow(bench::formatted("tick lateness over a %zu-s exam", lateness.size()),
                    bench::formatted("median %.2f / p99 %.2f / max %.2f ms; end %.2f ms, drift "
                                     "%+.2f ms",
                                     late.median, late.p99, late.max, end, drift),
                    "max <= 20 ms, |drift| <= 2 ms",
                    bench::passOrFail(late.max <= 20 && std::abs(drift) <= 2));
    return 0;
}
