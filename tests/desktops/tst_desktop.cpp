// The real program under one real X11 window manager, named by
// KESTRAVA_DESKTOP (with-desktop.sh starts it): where the main window comes
// up, that the window manager's own keys and gestures and the usual tools
// leave its size and place as they were, and its keys with the window after
// a modifier drag, that the audition window opens frameless, centred and
// modal and adds no X window but its own, and that Esc ends the program
// with 0. The expected place is the centre of the primary monitor, so the
// same cases hold on one screen and on two.
// KESTRAVA_DESKTOP_STARTS repeats the first case (1 unless set).
#include "tests/desktops/XDisplay.h"

#include <QTest>

using namespace kestrava::desktops;

namespace {

constexpr QSize outerSize{500, 480};
// A correct program is back well within a second; the bound leaves room for
// a loaded machine and a slow window manager.
constexpr int restoreTimeoutMs = 3000;

QString desktop() {
    return qEnvironmentVariable("KESTRAVA_DESKTOP");
}

// Drags with the left button from `from` by `by`, in steps, holding the
// modifier key if one is named.
void drag(QPoint from, QPoint by, const QString& modifier) {
    xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())});
    if (!modifier.isEmpty()) {
        xdotool({QStringLiteral("keydown"), modifier});
    }
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 10; ++step) {
        xdotool({QStringLiteral("mousemove"), QString::number(from.x() + by.x() * step / 10),
                 QString::number(from.y() + by.y() * step / 10)});
        QTest::qWait(20);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!modifier.isEmpty()) {
        xdotool({QStringLiteral("keyup"), modifier});
    }
}

// A point on the title bar, clear of its buttons.
QPoint titleBarPoint(const QString& window) {
    const QRect client = clientRect(window);
    const QMargins frame = frameExtents(window);
    return {client.left() + 150, client.top() - qMax(frame.top() / 2, 1)};
}

// "x,y w×h", with the window manager's maximised or full-screen state
// after it where one is set.
QString placeAndState(const QString& window) {
    const QRect outer = outerRect(window);
    QString text = QStringLiteral("%1,%2 %3x%4")
                       .arg(outer.x())
                       .arg(outer.y())
                       .arg(outer.width())
                       .arg(outer.height());
    const QString state = windowState(window);
    if (state.contains(QStringLiteral("MAXIMIZED"))) {
        text += QStringLiteral(" maximised");
    }
    if (state.contains(QStringLiteral("FULLSCREEN"))) {
        text += QStringLiteral(" full screen");
    }
    return text;
}

// Opens the audition window from the main window's menu, as a user does:
// a click on the menu, Down to its first item 试听效果, Return.
void openAuditionFromMenu(const QString& main) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QStringLiteral("30"),
             QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(300);
    xdotool({QStringLiteral("key"), QStringLiteral("Down")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
}

// The program's viewable X windows, sorted, each as "id w×h", so that a
// failure shows what the extra windows are.
QString xWindowsOf(const Program& program) {
    QStringList windows;
    for (const QString& window : viewableWindowsOf(program.pid())) {
        const QRect rect = clientRect(window);
        windows.append(
            QStringLiteral("%1 %2x%3").arg(window).arg(rect.width()).arg(rect.height()));
    }
    windows.sort();
    return windows.join(QStringLiteral("; "));
}

// The program's main window once it has settled, with its frame, on the
// centre of the primary monitor, and activated; empty if it did not.
QString settledActiveMainWindow(Program& program) {
    const QString window = program.mainWindow();
    const QRect expected = centredOn(primaryMonitor(), outerSize);
    if (window.isEmpty() ||
        !QTest::qWaitFor([&] { return outerRect(window) == expected; }, 5000)) {
        return {};
    }
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    return window;
}

QString placeOf(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(!desktop().isEmpty(), "run under tests/desktops/with-desktop.sh");
        qInfo("desktop %s, primary monitor %d,%d %dx%d", qPrintable(desktop()),
              primaryMonitor().x(), primaryMonitor().y(), primaryMonitor().width(),
              primaryMonitor().height());
    }

    // Every start: the outer 500 × 480 at the centre of the primary monitor,
    // still there a moment later, and Esc ends the program with 0.
    void everyStartCentredWithItsOuterSize() {
        const int starts = qMax(1, qEnvironmentVariableIntValue("KESTRAVA_DESKTOP_STARTS"));
        const QRect expected = centredOn(primaryMonitor(), outerSize);
        QStringList wrong;
        for (int start = 1; start <= starts; ++start) {
            Program program;
            const QString window = program.mainWindow();
            QVERIFY(!window.isEmpty());
            // The window is fitted to its frame once the window manager has
            // framed it; a loaded machine may need a moment.
            (void)QTest::qWaitFor([&] { return outerRect(window) == expected; }, 5000);
            // A window manager that changes the window after it has settled
            // would do so now.
            QTest::qWait(1000);
            const QString found = placeAndState(window);
            if (found != placeOf(expected)) {
                wrong.append(QStringLiteral("start %1: %2").arg(start).arg(found));
            }
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            QVERIFY(program.finished());
            QCOMPARE(program.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.exitCode(), 0);
        }
        qInfo("starts exact: %lld of %d", starts - wrong.size(), starts);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    // kind: "keys" (space-separated xdotool key names, to the focused main
    // window), "drag" (from the title bar, or with the named modifier from
    // inside the window), "double-click" (on the title bar), "wmctrl" or
    // "xdotool" (their arguments after the window).
    void gesturesLeaveSizeAndPlace_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        QTest::newRow("wmctrl maximise") << "wmctrl"
                                         << "-b add,maximized_vert,maximized_horz";
        QTest::newRow("wmctrl full screen") << "wmctrl"
                                            << "-b add,fullscreen";
        QTest::newRow("wmctrl move") << "wmctrl"
                                     << "-e 0,100,100,-1,-1";
        QTest::newRow("wmctrl resize") << "wmctrl"
                                       << "-e 0,-1,-1,800,700";
        QTest::newRow("xdotool move") << "xdotool"
                                      << "windowmove 100 100";
        QTest::newRow("xdotool resize") << "xdotool"
                                        << "windowsize 800 700";
        QTest::newRow("title-bar drag") << "drag"
                                        << "";
        QTest::newRow("title-bar double-click") << "double-click"
                                                << "";
        QTest::newRow("alt+drag") << "drag"
                                  << "alt";
        const QString keyboardMove = QStringLiteral("Right Right Right Down Down Return");
        const QString name = desktop();
        if (name == QStringLiteral("xfwm4") || name == QStringLiteral("icewm") ||
            name == QStringLiteral("mutter") || name == QStringLiteral("fluxbox")) {
            QTest::newRow("alt+F10") << "keys"
                                     << "alt+F10";
        }
        if (name == QStringLiteral("xfwm4") || name == QStringLiteral("icewm")) {
            QTest::newRow("alt+F11") << "keys"
                                     << "alt+F11";
        }
        if (name == QStringLiteral("xfwm4") || name == QStringLiteral("icewm") ||
            name == QStringLiteral("mutter")) {
            QTest::newRow("alt+F7 keyboard move") << "keys"
                                                  << "alt+F7 " + keyboardMove;
            QTest::newRow("alt+F8 keyboard resize") << "keys"
                                                    << "alt+F8 " + keyboardMove;
        }
        if (name == QStringLiteral("mutter") || name == QStringLiteral("kwin")) {
            QTest::newRow("super+drag") << "drag"
                                        << "super";
            QTest::newRow("super+Up") << "keys"
                                      << "super+Up";
        }
        if (name == QStringLiteral("kwin")) {
            QTest::newRow("super+Page_Up") << "keys"
                                           << "super+Page_Up";
        }
    }
    void gesturesLeaveSizeAndPlace() {
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        const QRect expected = centredOn(primaryMonitor(), outerSize);
        Program program;
        const QString window = program.mainWindow();
        QVERIFY(!window.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(outerRect(window), expected, 5000);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});

        const QStringList words = detail.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (kind == QStringLiteral("keys")) {
            for (const QString& key : words) {
                xdotool({QStringLiteral("key"), key});
                QTest::qWait(100);
            }
        } else if (kind == QStringLiteral("drag")) {
            const QPoint from = detail.isEmpty() ? titleBarPoint(window)
                                                 : clientRect(window).topLeft() + QPoint(250, 40);
            drag(from, {200, 150}, detail);
        } else if (kind == QStringLiteral("double-click")) {
            const QPoint at = titleBarPoint(window);
            xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                     QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        } else if (kind == QStringLiteral("wmctrl")) {
            runTool(QStringLiteral("wmctrl"),
                    QStringList{QStringLiteral("-i"), QStringLiteral("-r"), window} + words);
        } else {
            xdotool(QStringList{words.first(), window} + words.mid(1));
        }

        // The gesture took effect, if the window manager lets it, before
        // the window is expected back.
        QTest::qWait(300);
        QTRY_COMPARE_WITH_TIMEOUT(placeAndState(window), placeOf(expected), restoreTimeoutMs);
        QVERIFY(program.running());
    }

    // The window manager's move gesture with a modifier held (its button
    // press and the mouse's moves never reach the program) leaves the keys
    // with the window: Esc right after it ends the program with 0. Alt
    // pressed and released alone still hands the keys to the menu bar, as
    // the row without a drag shows: its first Esc only leaves the menu bar.
    void escEndsProgramAfterModifierDrag_data() {
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<bool>("dragged");
        QTest::addColumn<int>("escapesToEnd");
        QTest::newRow("alt+drag") << "alt" << true << 1;
        if (desktop() == QStringLiteral("mutter") || desktop() == QStringLiteral("kwin")) {
            QTest::newRow("super+drag") << "super" << true << 1;
        }
        QTest::newRow("alt alone") << "alt" << false << 2;
    }
    void escEndsProgramAfterModifierDrag() {
        QFETCH(QString, modifier);
        QFETCH(bool, dragged);
        QFETCH(int, escapesToEnd);
        Program program;
        const QString window = settledActiveMainWindow(program);
        QVERIFY2(!window.isEmpty(), "the main window did not settle on its centred place");
        const QRect expected = centredOn(primaryMonitor(), outerSize);
        if (dragged) {
            drag(clientRect(window).topLeft() + QPoint(250, 40), {200, 150}, modifier);
            // As in gesturesLeaveSizeAndPlace: the window manager ends its
            // move before the window is expected back.
            QTest::qWait(300);
            QTRY_COMPARE_WITH_TIMEOUT(placeAndState(window), placeOf(expected),
                                      restoreTimeoutMs);
        } else {
            xdotool({QStringLiteral("key"), modifier});
        }
        for (int escape = 1; escape < escapesToEnd; ++escape) {
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            QVERIFY2(!program.finished(1000), "Esc ended the program while the menu bar had it");
        }
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY2(program.finished(5000), "Esc did not end the program");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // Opened from the menu: frameless, the outer 500 × 480 centred on the
    // primary monitor, modal and kept above the main window, whose clicks
    // do not raise it over the audition window; Esc closes it and then the
    // program.
    void auditionWindowFramelessCentredAndModal() {
        const QRect expected = centredOn(primaryMonitor(), outerSize);
        Program program;
        const QString main = program.mainWindow();
        QVERIFY(!main.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(outerRect(main), expected, 5000);
        openAuditionFromMenu(main);

        QString audition;
        QTRY_VERIFY_WITH_TIMEOUT(!(audition = program.otherWindow()).isEmpty() &&
                                     clientRect(audition).size() == outerSize,
                                 5000);
        QTRY_COMPARE_WITH_TIMEOUT(clientRect(audition), expected, restoreTimeoutMs);
        QCOMPARE(frameExtents(audition), QMargins());
        QVERIFY2(windowState(audition).contains(QStringLiteral("_NET_WM_STATE_MODAL")),
                 qPrintable(windowState(audition)));
        QCOMPARE(transientFor(audition), main);

        // A click on the main window's 开始考试 leaves the audition window on top.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                 QStringLiteral("410"), QString::number(clientRect(main).height() - 90),
                 QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(500);
        const QStringList stacking = stackingOrder();
        QVERIFY2(stacking.indexOf(audition) > stacking.indexOf(main),
                 qPrintable(stacking.join(QLatin1Char(' '))));

        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), audition});
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY_WITH_TIMEOUT(program.otherWindow().isEmpty(), 5000);
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(program.finished());
        QCOMPARE(program.exitCode(), 0);
    }

    // The program's X windows through opening and closing the audition
    // window, twice: the main window alone, then the audition window added
    // and nothing else, then the main window alone again. No part of a
    // window (menu bar, central widget) may get an X window of its own.
    void auditionWindowIsTheOnlyXWindowAdded_data() {
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("Esc") << "Escape";
        QTest::newRow("返回") << "返回";
    }
    void auditionWindowIsTheOnlyXWindowAdded() {
        QFETCH(QString, closedBy);
        Program program;
        // Fitted to its frame first: the main window's size is part of the
        // list compared below.
        const QString main = settledActiveMainWindow(program);
        QVERIFY2(!main.isEmpty(), "the main window did not settle on its centred place");
        const QString alone = xWindowsOf(program);
        QVERIFY2(alone.startsWith(main + u' ') && !alone.contains(u';'), qPrintable(alone));

        for (int opening = 1; opening <= 2; ++opening) {
            openAuditionFromMenu(main);
            QString audition;
            QTRY_VERIFY_WITH_TIMEOUT(!(audition = program.otherWindow()).isEmpty() &&
                                         clientRect(audition).size() == outerSize,
                                     5000);
            // Qt makes native children as the audition window is built and
            // shown; give a window that should not be there time to map.
            QTest::qWait(500);
            QStringList expected = {alone, QStringLiteral("%1 %2x%3")
                                               .arg(audition)
                                               .arg(outerSize.width())
                                               .arg(outerSize.height())};
            expected.sort();
            QCOMPARE(xWindowsOf(program), expected.join(QStringLiteral("; ")));

            if (closedBy == QStringLiteral("Escape")) {
                xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), audition});
                xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
            } else {
                // 返回 at 213,423, 73 × 29 in the window.
                xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), audition,
                         QStringLiteral("249"), QStringLiteral("437"), QStringLiteral("click"),
                         QStringLiteral("1")});
            }
            QTRY_VERIFY_WITH_TIMEOUT(program.otherWindow().isEmpty(), 5000);
            QTest::qWait(500);
            QCOMPARE(xWindowsOf(program), alone);
        }
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QVERIFY(program.finished());
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(DesktopTest)
#include "tst_desktop.moc"
