// The event gate as the shut-down sequence uses it: once it is shut, no
// handler of the program runs, whatever still reaches the main window.
#include "WiredWindow.h"
#include "exam/ExamContext.h"
#include "exam/ExamState.h"
#include "tests/support/ClickThroughWindow.h"
#include "app/EventGate.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/TickTimer.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace kestrava;

class WiredShutdownTest : public QObject {
    Q_OBJECT

private slots:
    // Before its created event the window forwards nothing either.
    void noHandlerBeforeTheCreatedEvent() {
        ExamState state;
        QStringList requests;
        std::vector<int> exitCodes;
        MainWindow window(
            state, [&](ClipId) { requests << QStringLiteral("clip"); },
            [&](int code) { exitCodes.push_back(code); }, [](bool) {});
        window.showCentred();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* start = window.findChild<QWidget*>(QStringLiteral("按钮1"));
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                          start->mapTo(&window, start->rect().center()));
        QVERIFY(requests.isEmpty());
        QVERIFY(start->isEnabled());
        QVERIFY(!window.findChild<TickTimer*>(QStringLiteral("时钟1"))->isActive());
        window.menuBar()->actions()[0]->menu()->actions()[2]->trigger();
        QVERIFY(exitCodes.empty());
    }

    // Last in this program: the gate stays shut for good.
    void nothingRunsOnceTheGateIsShut() {
        auto wired = std::make_unique<WiredWindow>();
        wired->typeInto("编辑框1", QStringLiteral("6"));
        wired->typeInto("编辑框2", QStringLiteral("1"));
        clickThroughWindow(wired->control("按钮1"));
        // Up to the second before the end, where every tick would sound.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(wired->tick());
        }
        QCOMPARE(wired->countdownCaption(), countdownAt(1));
        wired->forgetRequests();

        shutEventGate();
        QVERIFY(!eventGateOpen());

        QVERIFY(wired->tick());
        QCOMPARE(wired->countdownCaption(), countdownAt(1));
        QCOMPARE(wired->state().remainingSeconds, 1);
        clickIndicator(qobject_cast<QRadioButton*>(wired->control("单选框2")));
        wired->window().menuBar()->actions()[0]->menu()->actions()[2]->trigger();
        QVERIFY(wired->requests().isEmpty());
        QVERIFY(wired->exitCodes().empty());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);

        // The rest of the sequence: the window goes with its timer, then
        // the state is released, with no handler running on the way.
        const QPointer<TickTimer> clock = wired->clock();
        wired->destroyWindow();
        QVERIFY(!clock);
        QVERIFY(!wired->state().tableBoundaries.empty());
        releaseExamState(wired->state());
        QVERIFY(wired->state().tableBoundaries.empty());
        QVERIFY(wired->requests().isEmpty());
        QVERIFY(wired->exitCodes().empty());
    }
};

QTEST_MAIN(WiredShutdownTest)
#include "tst_wired_shutdown.moc"
