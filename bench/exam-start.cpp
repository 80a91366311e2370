// How long 开始考试 holds the real main window with the largest settings a
// user can paste: a 50,000-character seconds text that starts with "6" in
// 编辑框1 and the table limit in 编辑框2. Each run builds a fresh window (the
// edit boxes stay disabled after a start), presses 按钮1 and times the press
// up to the handler's return. The clips go to a play function that does
// nothing, so only the window's own work is timed.
#include "bench/BenchRow.h"
#include "bench/Spread.h"
#include "exam/ExamStart.h"
#include "exam/ExamState.h"
#include "linux/ui/MainWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

namespace {

constexpr int runs = 5;
constexpr double limitMs = 50;

// "6" and then 49,999 characters that end the number: Chinese text and
// full-width forms, which every read of the box has to fold.
QString pastedSeconds() {
    QString text = QStringLiteral("6");
    const QString filler = QStringLiteral(u"秒，ａ　Ｚ");
    while (text.size() < 50000) {
        text += filler;
    }
    text.truncate(50000);
    return text;
}

} // namespace

int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const QString seconds = pastedSeconds();
    const QString tables = QString::number(kestrava::maxTableCount);
    const std::int32_t total = 6 * kestrava::maxTableCount;

    std::vector<double> pressMs;
    for (int run = 0; run < runs; ++run) {
        kestrava::ExamState state;
        kestrava::MainWindow window(
            state, [](kestrava::ClipId) {}, [](int) {}, [](bool) {});
        window.onMainWindowCreated();
        window.showCentred();
        auto* secondsBox = window.findChild<QLineEdit*>(QStringLiteral("编辑框1"));
        auto* tableBox = window.findChild<QLineEdit*>(QStringLiteral("编辑框2"));
        auto* start = window.findChild<QPushButton*>(QStringLiteral("按钮1"));
        if (secondsBox == nullptr || tableBox == nullptr || start == nullptr) {
            std::fprintf(stderr, "exam-start: the main window lacks 编辑框1, 编辑框2 or 按钮1\n");
            return 1;
        }
        secondsBox->setText(seconds);
        tableBox->setText(tables);
        QCoreApplication::processEvents();

        const auto pressed = Clock::now();
        start->click();
        pressMs.push_back(Ms(Clock::now() - pressed).count());

        const auto& marks = state.tableBoundaries;
        if (secondsBox->text().size() != seconds.size() || state.remainingSeconds != total ||
            marks.size() != std::size_t(kestrava::maxTableCount) || marks.front() != 6 ||
            marks.back() != total) {
            std::fprintf(stderr, "exam-start: the plan is not 6 s x %d tables (total %d)\n",
                         kestrava::maxTableCount, state.remainingSeconds);
            return 1;
        }
    }

    const bench::Spread press = bench::spreadOf(pressMs);
    std::printf("开始考试 with a %lld-character seconds text and %d tables: median %.2f ms, max "
                "%.2f ms over %d fresh windows (target < %.0f ms)\n",
                static_cast<long long>(seconds.size()), kestrava::maxTableCount, press.median,
                press.max, runs, limitMs);
    bench::printRow(
        bench::formatted("开始考试, 50,000-character seconds, %d tables", kestrava::maxTableCount),
        bench::medianMax(press, 2) + " ms", bench::formatted("< %.0f ms of window time", limitMs),
        bench::passOrFail(press.max < limitMs));
    return 0;
}
