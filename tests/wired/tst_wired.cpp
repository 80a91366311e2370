// The exam handlers, the main window and the audition window together, as
// the program wires them: input through the window handles, ticks as the
// timer's own events, and every requested clip recorded with 标签7 at the time.
#include "WiredWindow.h"
#include "tests/support/ClickThroughWindow.h"
#include "tests/support/WhileModal.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/TickTimer.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

using namespace kestrava;

// Registers ClipId with Qt's meta-type system, which QTest::addColumn<ClipId> and QFETCH need in
// order to carry it as a test data column.
Q_DECLARE_METATYPE(kestrava::ClipId)

namespace {

// 标签7 and the total label as the layout leaves them before any exam has started. Tests compare
// against these to show that nothing has touched the labels yet. The started total caption at 191
// has no closing full stop, unlike this one.
const QString layoutCountdown = QStringLiteral("时间倒计时：0秒．");
const QString layoutTotal = QStringLiteral("考试总时间：0秒．");
// In the order changedControls() gives.
const QStringList lockedByStart{QStringLiteral("单选框1"), QStringLiteral("单选框2"),
                                QStringLiteral("按钮1"), QStringLiteral("编辑框1"),
                                QStringLiteral("编辑框2")};

// The request expected when the five-second tone is played by the tick that leaves 标签7 at count r.
QString tone(int r) {
    return request(ClipId::FiveSecondTone, countdownAt(r));
}

// Builds one tone request per count, from `from` down to `downTo` inclusive. For example,
// tones(11, 7) gives five entries, for 11, 10, 9, 8 and 7. If downTo is above from, the list is
// empty.
QStringList tones(int from, int downTo) {
    QStringList list;
    for (int r = from; r >= downTo; --r) {
        list << tone(r);
    }
    return list;
}

// Reads only the widget's own flag, which setEnabled(false) on the widget itself sets. isEnabled()
// would also turn false under a disabled parent, so this counts a control as locked only when it
// was disabled directly.
bool ownEnabled(QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

// Finds the audition window by class name through the meta-object, so no AuditionWindow header is
// needed. It returns the first visible one, or null. A hidden but living instance is ignored.
QWidget* openAuditionWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("kestrava::AuditionWindow") && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

// Each test function, and each data row, gets a fresh WiredWindow from init() and loses it in
// cleanup(). State, records and controls therefore never carry over from one run to the next.
class WiredTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<WiredWindow> m_wired;

    WiredWindow& wired() { return *m_wired; }
    // Null when the named control is not a radio button, because qobject_cast returns null for a
    // widget of another class.
    QRadioButton* radio(const char* name) { return qobject_cast<QRadioButton*>(control(name)); }
    QWidget* control(const char* name) { return m_wired->control(name); }
    // The first menu-bar action is the program menu. value(0) yields null rather than asserting if
    // the bar were empty.
    QAction* programMenu() { return m_wired->window().menuBar()->actions().value(0); }

    // The unlocked state after an exam: start and the announcer choice
    // usable, the settings not, the timer stopped.
    void verifyFinished() {
        QVERIFY(ownEnabled(control("按钮1")));
        QVERIFY(ownEnabled(control("单选框1")));
        QVERIFY(ownEnabled(control("单选框2")));
        QVERIFY(!ownEnabled(control("编辑框1")));
        QVERIFY(!ownEnabled(control("编辑框2")));
        QVERIFY(!wired().clock()->isActive());
    }

private slots:
    void init() { m_wired = std::make_unique<WiredWindow>(); }
    void cleanup() { m_wired.reset(); }

    void startLocksTheSettings_data() {
        QTest::addColumn<bool>("chooseMale");
        QTest::addColumn<QStringList>("expectedRequests");
        QTest::newRow("female") << false
                                << QStringList{request(ClipId::StartFemale, layoutCountdown)};
        QTest::newRow("男播音员 clicked first")
            << true
            << QStringList{request(ClipId::MaleSelected, layoutCountdown),
                           request(ClipId::StartMale, layoutCountdown)};
    }
    void startLocksTheSettings() {
        QFETCH(bool, chooseMale);
        QFETCH(QStringList, expectedRequests);
        if (chooseMale) {
            // The announcer is chosen before the snapshot, so its selection clip is already
            // recorded. That click plays no part in the enabled comparison.
            clickIndicator(radio("单选框2"));
        }
        const EnabledSnapshot before = enabledControls(&wired().window());
        for (const QString& name : lockedByStart) {
            QVERIFY2(ownEnabled(control(name.toUtf8().constData())), qPrintable(name));
        }

        clickThroughWindow(control("按钮1"));

        QCOMPARE(changedControls(before, enabledControls(&wired().window())), lockedByStart);
        for (const QString& name : lockedByStart) {
            QVERIFY2(!ownEnabled(control(name.toUtf8().constData())), qPrintable(name));
        }
        QVERIFY(programMenu()->isEnabled());
        // The edit boxes keep their layout values in this test, and those give a total of 600.
        // remainingSeconds at 197 must match it.
        QCOMPARE(wired().totalCaption(), QStringLiteral("考试总时间：600秒"));
        // Starting leaves 标签7 at its layout caption: only a tick changes it.
        QCOMPARE(wired().countdownCaption(), layoutCountdown);
        TickTimer* clock = wired().clock();
        QVERIFY(clock->isActive());
        QCOMPARE(clock->period(), 1000);
        QCOMPARE(wired().requests(), expectedRequests);
        QCOMPARE(wired().state().remainingSeconds, 600);
    }

    // Each row's total is seconds per table times tables, so T=6 N=2 gives 12. The ticks then take
    // the count from 11 down to 0. The five counts before each table boundary sound the tone, the
    // boundary sounds Move, and count 0 sounds End.
    void wholeExamTwice_data() {
        QTest::addColumn<QString>("secondsPerTable");
        QTest::addColumn<QString>("tableCount");
        QTest::addColumn<bool>("chooseMale");
        QTest::addColumn<int>("total");
        QTest::addColumn<QStringList>("schedule");

        QTest::newRow("T=6 N=2 female")
            << "6"
            << "2" << false << 12
            << (tones(11, 7) + QStringList{request(ClipId::MoveFemale, countdownAt(6))} +
                tones(5, 1) + QStringList{request(ClipId::EndFemale, countdownAt(0))});
        // With one table there is no Move. Count 6 sounds nothing; only counts 5 to 1 get tones
        // before End.
        QTest::newRow("T=7 N=1 male")
            << "7"
            << "1" << true << 7
            << (tones(5, 1) + QStringList{request(ClipId::EndMale, countdownAt(0))});
        QTest::newRow("T=6 N=3 male")
            << "6"
            << "3" << true << 18
            << (tones(17, 13) + QStringList{request(ClipId::MoveMale, countdownAt(12))} +
                tones(11, 7) + QStringList{request(ClipId::MoveMale, countdownAt(6))} +
                tones(5, 1) + QStringList{request(ClipId::EndMale, countdownAt(0))});
        // A table of five seconds gives no Move at all. Count 5, its boundary, falls inside the
        // tone run, so counts 9 to 1 all sound the tone.
        QTest::newRow("T=5 N=2: tones only")
            << "5"
            << "2" << false << 10
            << (tones(9, 1) + QStringList{request(ClipId::EndFemale, countdownAt(0))});
    }
    void wholeExamTwice() {
        QFETCH(QString, secondsPerTable);
        QFETCH(QString, tableCount);
        QFETCH(bool, chooseMale);
        QFETCH(int, total);
        QFETCH(QStringList, schedule);
        wired().typeInto("编辑框1", secondsPerTable);
        wired().typeInto("编辑框2", tableCount);
        if (chooseMale) {
            clickIndicator(radio("单选框2"));
        }
        const ClipId start = chooseMale ? ClipId::StartMale : ClipId::StartFemale;

        for (int exam = 1; exam <= 2; ++exam) {
            wired().forgetRequests();
            // On the first exam this is the layout caption. On the second it is what the last tick
            // of the first exam left, and the start request carries whichever it is.
            const QString countdownBefore = wired().countdownCaption();
            clickThroughWindow(control("按钮1"));
            QCOMPARE(wired().requests(), QStringList{request(start, countdownBefore)});
            QCOMPARE(wired().totalCaption(), QStringLiteral("考试总时间：%1秒").arg(total));
            // Rebuilt, not added to: the same boundaries every time.
            QCOMPARE(qsizetype(wired().state().tableBoundaries.size()), tableCount.toInt());

            wired().forgetRequests();
            // r is the count that each tick leaves. Every tick down to the one reaching 0 must be
            // accepted, since tick() is false only when the timer was already stopped.
            for (int r = total - 1; r >= 0; --r) {
                QVERIFY2(wired().tick(), qPrintable(QStringLiteral("stopped before %1").arg(r)));
                QCOMPARE(wired().countdownCaption(), countdownAt(r));
            }
            // The schedule is compared whole, after the loop, so both the order of the clips and
            // the caption at each clip must match.
            QCOMPARE(wired().requests(), schedule);
            verifyFinished();
            QCOMPARE(wired().totalCaption(), QStringLiteral("考试总时间：%1秒").arg(total));
        }
    }

    // A tick lowers the count by one per tick whatever the clock says;
    // the last tick of an exam leaves nothing running.
    void noTickAfterTheEnd() {
        // With T=1 and N=2 the total is 2. Two ticks bring the count to 0 and stop the timer, so
        // the third tick is refused and the count does not go below 0.
        wired().typeInto("编辑框1", QStringLiteral("1"));
        wired().typeInto("编辑框2", QStringLiteral("2"));
        clickThroughWindow(control("按钮1"));
        QVERIFY(wired().tick());
        QVERIFY(wired().tick());
        QVERIFY(!wired().tick());
        QCOMPARE(wired().countdownCaption(), countdownAt(0));
        QCOMPARE(wired().state().remainingSeconds, 0);
    }

    // Each step is either "click " plus a radio's layout name, or a key name looked up in
    // announcerChoice(). Every click records a selection clip, even on the button already checked.
    // `checked` names the radio expected to end up checked and focused.
    void announcerChoice_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<ClipId>>("expected");
        QTest::addColumn<QByteArray>("checked");
        const ClipId female = ClipId::FemaleSelected;
        const ClipId male = ClipId::MaleSelected;
        QTest::newRow("click 男播音员")
            << QStringList{"click 单选框2"} << QList<ClipId>{male} << QByteArray("单选框2");
        QTest::newRow("click checked 女播音员")
            << QStringList{"click 单选框1"} << QList<ClipId>{female} << QByteArray("单选框1");
        QTest::newRow("click 男播音员 twice") << QStringList{"click 单选框2", "click 单选框2"}
                                              << QList<ClipId>{male, male} << QByteArray("单选框2");
        QTest::newRow("click 男 then 女") << QStringList{"click 单选框2", "click 单选框1"}
                                          << QList<ClipId>{male, female} << QByteArray("单选框1");
        // Tab moves focus onto 女, and an arrow key moves the choice to 男, recording the male
        // selection clip as a click would.
        QTest::newRow("Tab to 女, Right")
            << QStringList{"Tab", "Right"} << QList<ClipId>{male} << QByteArray("单选框2");
        QTest::newRow("Tab to 女, Down")
            << QStringList{"Tab", "Down"} << QList<ClipId>{male} << QByteArray("单选框2");
        QTest::newRow("click 男, Left") << QStringList{"click 单选框2", "Left"}
                                        << QList<ClipId>{male, female} << QByteArray("单选框1");
        QTest::newRow("click 男, Up") << QStringList{"click 单选框2", "Up"}
                                      << QList<ClipId>{male, female} << QByteArray("单选框1");
        QTest::newRow("Tab to 女, Right, Left")
            << QStringList{"Tab", "Right", "Left"} << QList<ClipId>{male, female}
            << QByteArray("单选框1");
    }
    void announcerChoice() {
        QFETCH(QStringList, steps);
        QFETCH(QList<ClipId>, expected);
        QFETCH(QByteArray, checked);
        const std::map<QString, int> keys{{"Tab", Qt::Key_Tab},
                                          {"Right", Qt::Key_Right},
                                          {"Left", Qt::Key_Left},
                                          {"Up", Qt::Key_Up},
                                          {"Down", Qt::Key_Down}};
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("click "))) {
                // mid(6) drops the six characters of "click ", leaving the control's layout name.
                clickIndicator(radio(step.mid(6).toUtf8().constData()));
            } else {
                // keys.at() throws std::out_of_range for a step name that is not in the map.
                wired().key(keys.at(step));
            }
        }
        QStringList expectedRequests;
        for (const ClipId clip : expected) {
            // No exam has started in this test, so every selection request carries the layout
            // caption.
            expectedRequests << request(clip, layoutCountdown);
        }
        QCOMPARE(wired().requests(), expectedRequests);
        const QByteArray other = checked == "单选框1" ? "单选框2" : "单选框1";
        QVERIFY(radio(checked.constData())->isChecked());
        QVERIFY(!radio(other.constData())->isChecked());
        // Focus follows the checked button, whether it was reached by a click or by an arrow key.
        QCOMPARE(QApplication::focusWidget(), control(checked.constData()));
    }

    // 100000 tables is the most that start accepts. Above that, a message box refuses the exam; at
    // 100000 no box appears and boxSeen stays false.
    void tableLimit_data() {
        QTest::addColumn<QString>("tableCount");
        QTest::addColumn<bool>("refused");
        QTest::newRow("100001") << "100001" << true;
        QTest::newRow("2000000") << "2000000" << true;
        QTest::newRow("100000") << "100000" << false;
    }
    void tableLimit() {
        QFETCH(QString, tableCount);
        QFETCH(bool, refused);
        wired().typeInto("编辑框2", tableCount);
        const EnabledSnapshot before = enabledControls(&wired().window());

        bool boxSeen = false;
        whileModal(
            "QMessageBox", [&] { clickThroughWindow(control("按钮1")); },
            [&](QWidget* modal) {
                boxSeen = true;
                auto* box = qobject_cast<QMessageBox*>(modal);
                QCOMPARE(box->windowTitle(), QStringLiteral("提示"));
                QCOMPARE(box->text(), QStringLiteral("考试桌数不能超过100000桌．"));
                QCOMPARE(box->buttons().size(), 1);
                // Nothing about the exam has changed while the box is up.
                QCOMPARE(changedControls(before, enabledControls(&wired().window())),
                         QStringList());
                QCOMPARE(wired().totalCaption(), layoutTotal);
                QCOMPARE(wired().countdownCaption(), layoutCountdown);
                QVERIFY(wired().requests().isEmpty());
                QVERIFY(!wired().clock()->isActive());
                // Dismissing the box through its only button lets the click on 按钮1 return.
                clickThroughWindow(box->buttons().first());
            });
        QCOMPARE(boxSeen, refused);

        if (refused) {
            QCOMPARE(changedControls(before, enabledControls(&wired().window())), QStringList());
            QCOMPARE(wired().totalCaption(), layoutTotal);
            QVERIFY(wired().requests().isEmpty());
            QVERIFY(!wired().clock()->isActive());
            QVERIFY(wired().state().tableBoundaries.empty());
            // Activation comes back from the window system after the box closes, so QTRY_COMPARE
            // polls for it instead of checking once.
            QTRY_COMPARE(QApplication::activeWindow(), &wired().window());
            QCOMPARE(QApplication::focusWidget(), control("编辑框2"));
            // The focus stays there once the window has settled.
            QTest::qWait(50);
            QCOMPARE(QApplication::focusWidget(), control("编辑框2"));
            // And typing goes into it.
            QTest::keyClick(wired().handle(), Qt::Key_End);
            QTest::keyClick(wired().handle(), Qt::Key_Backspace);
            QCOMPARE(qobject_cast<QLineEdit*>(control("编辑框2"))->text(), tableCount.chopped(1));
        } else {
            QCOMPARE(changedControls(before, enabledControls(&wired().window())), lockedByStart);
            // 编辑框1 keeps its layout value here, which the expected total shows to be 60 seconds
            // per table. 100000 tables give 6000000.
            QCOMPARE(wired().totalCaption(),
                     QStringLiteral("考试总时间：%1秒").arg(60 * tableCount.toInt()));
            // One boundary is stored per table.
            QCOMPARE(qsizetype(wired().state().tableBoundaries.size()), tableCount.toInt());
            QCOMPARE(wired().requests(),
                     QStringList{request(ClipId::StartFemale, layoutCountdown)});
            QVERIFY(wired().clock()->isActive());
        }
    }

    // The one test on the real timer: the count goes on behind the box.
    void usageMessageOverARunningExam() {
        wired().typeInto("编辑框1", QStringLiteral("6"));
        wired().typeInto("编辑框2", QStringLiteral("2"));
        clickThroughWindow(control("按钮1"));
        // The start request is dropped, so the list inside the box holds only what ticks have
        // played.
        wired().forgetRequests();

        bool boxSeen = false;
        whileModal(
            "QMessageBox", [&] { wired().chooseMenuItem(QStringLiteral("使用说明")); },
            [&](QWidget* modal) {
                boxSeen = true;
                auto* box = qobject_cast<QMessageBox*>(modal);
                QCOMPARE(box->windowTitle(), QStringLiteral("使用说明"));
                // qWait processes events, so the real TickTimer fires while the message box is
                // open.
                QTest::qWait(2500);
                // Two periods have passed at least; the bound below is
                // generous for a loaded machine.
                const int r = wired().state().remainingSeconds;
                QVERIFY2(r <= 10 && r >= 6, qPrintable(QString::number(r)));
                QCOMPARE(wired().countdownCaption(), countdownAt(r));
                // The expected list is one tone per count from 11 down to r, as tones() builds it.
                QCOMPARE(wired().requests(), tones(11, r));

                // The main window takes no input meanwhile.
                QMenuBar* bar = wired().window().menuBar();
                // The point on the program menu's title is mapped from menu-bar to main-window
                // coordinates and delivered through the window handle, as a real user click would
                // be.
                QTest::mouseClick(
                    wired().handle(), Qt::LeftButton, {},
                    bar->mapTo(&wired().window(), bar->actionGeometry(programMenu()).center()));
                // The modal box blocks the click, so the program menu does not open.
                QVERIFY(!programMenu()->menu()->isVisible());
                wired().key(Qt::Key_Escape);
                QVERIFY(wired().window().isVisible());
                QCOMPARE(QApplication::activeModalWidget(), box);
                clickThroughWindow(box->buttons().first());
            });
        QVERIFY(boxSeen);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(wired().window().isVisible());
        // The exam's timer is still running once the box has closed.
        QVERIFY(wired().clock()->isActive());
    }

    // A ticksBefore of -1 leaves the exam unstarted. An empty focusBefore clicks no control
    // beforehand. requestsInside lists only what is recorded while the audition window is open.
    void auditionOverTheCount_data() {
        QTest::addColumn<QString>("secondsPerTable");
        QTest::addColumn<QString>("tableCount");
        QTest::addColumn<int>("ticksBefore"); // -1: no exam started
        QTest::addColumn<QByteArray>("focusBefore");
        QTest::addColumn<int>("ticksInside");
        QTest::addColumn<QStringList>("requestsInside");
        QTest::addColumn<bool>("endsInside");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<QString>("countdownAfter");

        QTest::newRow("no exam, focus in 编辑框1, 返回")
            << "60"
            << "10" << -1 << QByteArray("编辑框1") << 0 << QStringList() << false << false
            << layoutCountdown;
        // T=6 and N=3 give 18. Four ticks bring the count to 14, and three more inside give 13
        // (tone), 12 (Move, a table boundary) and 11 (tone).
        QTest::newRow("open at 14, three ticks, 返回")
            << "6"
            << "3" << 4 << QByteArray() << 3
            << QStringList{tone(13), request(ClipId::MoveFemale, countdownAt(12)), tone(11)}
            << false << false << countdownAt(11);
        // T=6 and N=2 give 12. Nine ticks leave 3, and the three ticks inside reach 2, 1 and then
        // 0, which ends the exam while the window is open.
        QTest::newRow("exam ends inside, 返回")
            << "6"
            << "2" << 9 << QByteArray() << 3
            << QStringList{tone(2), tone(1), request(ClipId::EndFemale, countdownAt(0))} << true
            << false << countdownAt(0);
        QTest::newRow("exam ends inside, Esc")
            << "6"
            << "2" << 9 << QByteArray() << 3
            << QStringList{tone(2), tone(1), request(ClipId::EndFemale, countdownAt(0))} << true
            << true << countdownAt(0);
    }
    void auditionOverTheCount() {
        QFETCH(QString, secondsPerTable);
        QFETCH(QString, tableCount);
        QFETCH(int, ticksBefore);
        QFETCH(QByteArray, focusBefore);
        QFETCH(int, ticksInside);
        QFETCH(QStringList, requestsInside);
        QFETCH(bool, endsInside);
        QFETCH(bool, byEscape);
        QFETCH(QString, countdownAfter);

        wired().typeInto("编辑框1", secondsPerTable);
        wired().typeInto("编辑框2", tableCount);
        if (ticksBefore >= 0) {
            clickThroughWindow(control("按钮1"));
            for (int i = 0; i < ticksBefore; ++i) {
                QVERIFY(wired().tick());
            }
        }
        if (!focusBefore.isEmpty()) {
            clickThroughWindow(control(focusBefore.constData()));
        }
        QWidget* const focusedBefore = QApplication::focusWidget();
        if (focusBefore.isEmpty()) {
            // No control has it: keys go to the window itself.
            QVERIFY(focusedBefore == nullptr || focusedBefore == &wired().window());
        } else {
            QCOMPARE(focusedBefore, control(focusBefore.constData()));
        }
        // Earlier requests are dropped, so the comparisons below see only what happens while the
        // audition window is open.
        wired().forgetRequests();

        bool opened = false;
        whileModal(
            "kestrava::AuditionWindow", [&] { wired().chooseMenuItem(QStringLiteral("试听效果")); },
            [&](QWidget* audition) {
                opened = true;
                // The ticks are delivered while the audition window is modal, showing that the
                // count goes on underneath it.
                for (int i = 0; i < ticksInside; ++i) {
                    QVERIFY(wired().tick());
                }
                QCOMPARE(wired().requests(), requestsInside);
                QCOMPARE(wired().countdownCaption(), countdownAfter);
                if (endsInside) {
                    verifyFinished();
                }

                // The main window takes no clicks or keys meanwhile, not even
                // on the controls the end of the exam has unlocked.
                const bool maleBefore = radio("单选框2")->isChecked();
                clickThroughWindow(control("按钮1"));
                clickIndicator(radio("单选框2"));
                wired().key(Qt::Key_Escape);
                // None of the attempts recorded a clip or changed the radio: the list and the
                // check state are as before.
                QCOMPARE(wired().requests(), requestsInside);
                QCOMPARE(radio("单选框2")->isChecked(), maleBefore);
                QVERIFY(wired().window().isVisible());
                QCOMPARE(QApplication::activeModalWidget(), audition);

                if (byEscape) {
                    // Escape on the audition window's own handle closes it, as the 返回 button 按钮2
                    // does on the other branch.
                    QTest::keyClick(audition->windowHandle(), Qt::Key_Escape);
                } else {
                    clickThroughWindow(audition->findChild<QPushButton*>(QStringLiteral("按钮2")));
                }
            });
        QVERIFY(opened);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // No visible audition window remains, so it was closed and not just left behind the main
        // window.
        QCOMPARE(openAuditionWindow(), nullptr);
        QTRY_COMPARE(QApplication::activeWindow(), &wired().window());
        // Focus returns to the control that had it before the menu item was chosen, or to no
        // control.
        QCOMPARE(QApplication::focusWidget(), focusedBefore);
        QCOMPARE(wired().requests(), requestsInside);
        QCOMPARE(wired().countdownCaption(), countdownAfter);

        if (endsInside) {
            // Unlocked for real: the next exam starts from the window.
            wired().forgetRequests();
            clickThroughWindow(control("按钮1"));
            // The new start request carries countdownAt(0), the caption left by the final tick of
            // the previous exam.
            QCOMPARE(wired().requests(), QStringList{request(ClipId::StartFemale, countdownAt(0))});
            QVERIFY(wired().clock()->isActive());
        }
    }

    // The audition window opened from the menu sounds its clips through the
    // play function the main window was built with.
    void auditionPlaysThroughTheWindowsPlayFunction_data() {
        // The expected clips follow the audition table: 按钮1 is the female start clip, 按钮7 the male
        // end clip, and 按钮9 the tone.
        QTest::addColumn<QString>("button");
        QTest::addColumn<ClipId>("clip");
        QTest::newRow("按钮1") << QStringLiteral("按钮1") << ClipId::StartFemale;
        QTest::newRow("按钮7") << QStringLiteral("按钮7") << ClipId::EndMale;
        QTest::newRow("按钮9") << QStringLiteral("按钮9") << ClipId::FiveSecondTone;
    }
    void auditionPlaysThroughTheWindowsPlayFunction() {
        QFETCH(QString, button);
        QFETCH(ClipId, clip);
        const QStringList expected{request(clip, layoutCountdown)};
        const bool opened = whileModal(
            "kestrava::AuditionWindow", [&] { wired().chooseMenuItem(QStringLiteral("试听效果")); },
            [&](QWidget* audition) {
                // Opening the audition window plays nothing by itself.
                QVERIFY(wired().requests().isEmpty());
                auto* play = audition->findChild<QPushButton*>(button);
                QVERIFY(play != nullptr);
                clickThroughWindow(play);
                QCOMPARE(wired().requests(), expected);
                // Playing a clip leaves the audition window open.
                QVERIFY(audition->isVisible());
                QTest::keyClick(audition->windowHandle(), Qt::Key_Escape);
            });
        QVERIFY(opened);
        // Closing the window adds no request after the one clip played.
        QCOMPARE(wired().requests(), expected);
    }

    // Clicks on every control and the keys a user might try on each: none
    // of them opens the audition window; only its menu item does.
    void onlyTheMenuOpensTheAudition() {
        bool auditionSeen = false;
        QTimer watch;
        // Polls every 10 ms. If an audition window shows up, it is recorded and closed at once, so
        // that a modal window cannot stall the loop below.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (QWidget* audition = openAuditionWindow()) {
                auditionSeen = true;
                audition->close();
            }
        });
        watch.start(10);
        for (const char* name : {"标签1", "分组框1", "编辑框1", "编辑框2", "分组框2", "透明标签1",
                                 "倒计时标签", "标签7", "单选框1", "单选框2", "按钮1"}) {
            // Radio buttons are clicked on their indicator; every other control is clicked through
            // the window.
            if (auto* button = qobject_cast<QRadioButton*>(control(name))) {
                clickIndicator(button);
            } else {
                clickThroughWindow(control(name));
            }
            for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_F1, Qt::Key_Space,
                                  Qt::Key_Tab, Qt::Key_Right}) {
                wired().key(key);
            }
        }
        // The wait lets pending events run and the watch poll a few more times before it stops.
        QTest::qWait(30);
        watch.stop();
        QVERIFY(!auditionSeen);

        // This proves the menu item does open the window, so the watch above could have caught
        // one.
        bool opened = false;
        whileModal(
            "kestrava::AuditionWindow", [&] { wired().chooseMenuItem(QStringLiteral("试听效果")); },
            [&](QWidget* audition) {
                opened = true;
                QTest::keyClick(audition->windowHandle(), Qt::Key_Escape);
            });
        QVERIFY(opened);
    }
};

QTEST_MAIN(WiredTest)
#include "tst_wired.moc"
