// The real kestrava.exe under Wine, driven by keys and clicks: its first
// screen, its keyboard, a short exam, and the ways it ends.
#include "tests/windows/support/WindowStyles.h"
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WineWindows.h"

#include <QRegularExpression>
#include <QTest>
#include <QThread>

// Each test slot starts its own kestrava.exe through start() and inspects it only through the
// reported window, the X properties and the keys or clicks it sends; the _data slots only fill
// rows.
class TstWindowsMainWindow : public QObject {
    Q_OBJECT

private slots:
    void firstScreen();
    void xWindowCannotBeResizedOrMaximised();
    void tabAndArrowKeys();
    void typingAfterFocus_data();
    void typingAfterFocus();
    void altKeysTypeNothing_data();
    void altKeysTypeNothing();
    void dragDoesNotMoveIt();
    void shortExam();
    void exitCodes_data();
    void exitCodes();

private:
    // Returns null, after logging the program's output, when no main window appears; every caller
    // checks the pointer with QVERIFY before touching the window.
    std::unique_ptr<WineProgram> start();
};

namespace {

const QString title = QStringLiteral("Kestrava");

// When no window with the title is reported, a default-constructed ReportedWindow comes back, so
// the checks that follow fail on its values rather than here.
ReportedWindow mainWindow() {
    const auto window = reportWindow(title);
    return window.value_or(ReportedWindow{});
}

// Empty both when no control has the focus and when the focused control has no text.
QString focusText() {
    const auto focused = mainWindow().focused();
    return focused ? focused->text : QString();
}

} // namespace

std::unique_ptr<WineProgram> TstWindowsMainWindow::start() {
    auto program = std::make_unique<WineProgram>(windowsBuildFile(QStringLiteral("kestrava.exe")));
    if (!program->waitForMainWindow()) {
        qWarning() << program->output();
        return nullptr;
    }
    return program;
}

void TstWindowsMainWindow::firstScreen() {
    const auto program = start();
    QVERIFY(program);
    const ReportedWindow window = mainWindow();

    // 500 × 480 at 96 DPI, centred by truncating halves.
    QCOMPARE(window.dpi, 96);
    // With a 1920 × 1080 screen the expected place is (710, 300); an odd width such as 1366 gives
    // 433, the half pixel dropped.
    const QSize screen = screenSize();
    QCOMPARE(window.outer,
             QRect((screen.width() - 500) / 2, (screen.height() - 480) / 2, 500, 480));
    // The client area leaves out the frame, caption and menu bar, so it must be strictly smaller
    // in both directions.
    QVERIFY(window.client.width() < 500 && window.client.height() < 480);

    // No maximise box and no sizing frame, while the minimise box and system menu stay.
    QCOMPARE(window.style & styles::maximiseBox, 0u);
    QCOMPARE(window.style & styles::sizingFrame, 0u);
    QCOMPARE(window.style & styles::minimiseBox, styles::minimiseBox);
    QCOMPARE(window.style & styles::systemMenu, styles::systemMenu);

    // Focus in 编辑框2, 女播音员 checked, the layout's captions.
    const auto focused = window.focused();
    QVERIFY(focused);
    // Compared lower-cased so the class matches whatever case it is reported in.
    QCOMPARE(focused->windowClass.toLower(), QStringLiteral("edit"));
    QCOMPARE(focused->text, QStringLiteral("10"));
    QVERIFY(window.control(QStringLiteral("Edit"), QStringLiteral("60")));
    QVERIFY(window.control(QStringLiteral("Button"), QStringLiteral("女播音员"))->checked);
    QVERIFY(!window.control(QStringLiteral("Button"), QStringLiteral("男播音员"))->checked);
    QVERIFY(window.control(QStringLiteral("Static"), QStringLiteral("考试总时间：0秒．")));
    QVERIFY(window.control(QStringLiteral("Static"), QStringLiteral("时间倒计时：0秒．")));
    // Every control starts enabled; a failure names the control by its text.
    for (const ReportedControl& control : window.controls) {
        QVERIFY2(control.enabled, qPrintable(control.text));
    }
}

void TstWindowsMainWindow::xWindowCannotBeResizedOrMaximised() {
    const auto program = start();
    QVERIFY(program);
    // The same limits checked on the X side, as the window manager sees the window.
    const QString actions = xProperty(title, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
    QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_MINIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
    const QString hints = xProperty(title, QStringLiteral("WM_NORMAL_HINTS"));
    const auto minimum =
        QRegularExpression(QStringLiteral("minimum size: (\\d+ by \\d+)")).match(hints).captured(1);
    const auto maximum =
        QRegularExpression(QStringLiteral("maximum size: (\\d+ by \\d+)")).match(hints).captured(1);
    // Equal minimum and maximum size hints fix the size; an empty capture means a hint was
    // missing, which fails too.
    QVERIFY2(!minimum.isEmpty() && minimum == maximum, qPrintable(hints));
    // The X window is the client part of the Win32 window, centred across.
    const QRect place = xWindowPlace(title);
    // Only the horizontal centre is compared, since the client part sits below the title bar and
    // menu and so is not centred vertically.
    QCOMPARE(place.x() + place.width() / 2, screenSize().width() / 2);
}

void TstWindowsMainWindow::tabAndArrowKeys() {
    const auto program = start();
    QVERIFY(program);
    // Each step from where the previous one left the focus.
    struct Step {
        const char* keys;
        const char* focus;
        const char* checked; // which announcer is checked afterwards
    };
    // Tab order runs 编辑框2 ("10"), 女播音员, 男播音员, 编辑框1 ("60"), 开始考试 and wraps back; arrow keys move
    // between the two announcers and check the one reached, while Tab only moves the focus.
    const Step steps[] = {
        {"Tab", "女播音员", "女播音员"},
        {"Tab", "男播音员", "女播音员"},
        {"Tab", "60", "女播音员"},
        {"Tab", "开始考试", "女播音员"},
        {"Tab", "10", "女播音员"},
        {"shift+Tab", "开始考试", "女播音员"},
        {"shift+Tab", "60", "女播音员"},
        {"shift+Tab", "男播音员", "女播音员"},
        {"Left", "女播音员", "女播音员"},
        {"Right", "男播音员", "男播音员"},
        {"Up", "女播音员", "女播音员"},
        {"Down", "男播音员", "男播音员"},
        // Enter presses nothing and keeps the focus.
        {"Return", "男播音员", "男播音员"},
    };
    // Steps build on each other, and a failing check returns from the slot, so later steps go
    // unchecked.
    for (const Step& step : steps) {
        pressKeys({QString::fromUtf8(step.keys)});
        const ReportedWindow window = mainWindow();
        const auto focused = window.focused();
        QVERIFY2(focused, step.keys);
        QCOMPARE(focused->text, QString::fromUtf8(step.focus));
        const auto checked =
            window.control(QStringLiteral("Button"), QString::fromUtf8(step.checked));
        QVERIFY2(checked && checked->checked, step.keys);
        // The other announcer must be unchecked, so exactly one of the pair is checked after each
        // step.
        const auto other = window.control(
            QStringLiteral("Button"), QString::fromUtf8(step.checked) == QStringLiteral("女播音员")
                                          ? QStringLiteral("男播音员")
                                          : QStringLiteral("女播音员"));
        QVERIFY2(other && !other->checked, step.keys);
    }
    // The total still reads 0 seconds, so none of the keys, Return included, started an exam.
    QCOMPARE(mainWindow()
                 .control(QStringLiteral("Static"), QStringLiteral("考试总时间：0秒．"))
                 .has_value(),
             true);
}

// Typing into an edit box reached by Tab replaces its text, as in a dialog
// box; reached by a click, it goes in where the caret was put.
void TstWindowsMainWindow::typingAfterFocus_data() {
    // Sent one at a time from the starting focus.
    QTest::addColumn<QStringList>("keys"); // from the first screen's focus, 编辑框2
    QTest::addColumn<QString>("clicked"); // the edit box clicked instead, if any
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Tab into 编辑框1")
        << QStringList{"Tab", "Tab", "Tab"} << QString() << QStringLiteral("60") << true;
    QTest::newRow("shift+Tab into 编辑框1")
        << QStringList{"shift+Tab", "shift+Tab"} << QString() << QStringLiteral("60") << true;
    QTest::newRow("Tab round into 编辑框2")
        << QStringList{"Tab", "Tab", "Tab", "Tab", "Tab"} << QString() << QStringLiteral("10")
        << true;
    // No keys: only the click places the caret, so the 5 is inserted among the digits of "60".
    QTest::newRow("click into 编辑框1")
        << QStringList() << QStringLiteral("60") << QStringLiteral("60") << false;
}

void TstWindowsMainWindow::typingAfterFocus() {
    QFETCH(QStringList, keys);
    QFETCH(QString, clicked);
    QFETCH(QString, before);
    QFETCH(bool, replaced);
    const auto program = start();
    QVERIFY(program);
    if (!clicked.isEmpty()) {
        // A row either clicks an edit box or presses keys; the click comes first.
        clickControl(*mainWindow().control(QStringLiteral("Edit"), clicked));
    }
    for (const QString& key : keys) {
        pressKeys({key});
    }
    // Confirms the focus reached the intended box before typing, so a wrong tab order fails here
    // and not as a wrong text.
    QCOMPARE(focusText(), before);
    typeText(QStringLiteral("5"));
    const auto focused = mainWindow().focused();
    QVERIFY(focused);
    QCOMPARE(focused->windowClass.toLower(), QStringLiteral("edit"));
    if (replaced) {
        QCOMPARE(focused->text, QStringLiteral("5"));
    } else {
        // The caret position is not known, so only the growth by one and the text without the 5
        // are checked, e.g. "650" or "605" for "60".
        QCOMPARE(focused->text.size(), before.size() + 1);
        QCOMPARE(QString(focused->text).remove(QLatin1Char('5')), before);
    }
}

// A key held with Alt is a command to the window (its menu bar), never text
// for a setting: Alt+1 in "10" must not make it "110".
void TstWindowsMainWindow::altKeysTypeNothing_data() {
    QTest::addColumn<QString>("key");
    QTest::newRow("Alt+1") << QStringLiteral("alt+1");
    QTest::newRow("Alt+F") << QStringLiteral("alt+f");
    QTest::newRow("Alt+Shift+A") << QStringLiteral("alt+shift+a");
}

void TstWindowsMainWindow::altKeysTypeNothing() {
    QFETCH(QString, key);
    const auto program = start();
    QVERIFY(program);
    QCOMPARE(focusText(), QStringLiteral("10"));
    pressKeys({key});
    // The same edit box keeps the focus and its text; a plain key after it
    // is still typed there, so the keyboard was not taken elsewhere.
    QCOMPARE(focusText(), QStringLiteral("10"));
    typeText(QStringLiteral("5"));
    // Without the 5 the text is still "10", and its length is 3, so the 5 went in once and the Alt
    // key added nothing.
    QCOMPARE(focusText().remove(QLatin1Char('5')), QStringLiteral("10"));
    QCOMPARE(focusText().size(), 3);
}

void TstWindowsMainWindow::dragDoesNotMoveIt() {
    const auto program = start();
    QVERIFY(program);
    const ReportedWindow before = mainWindow();
    const QRect xBefore = xWindowPlace(title);
    // The title bar lies between the window's top edge and its client area.
    const QPoint titleBar(before.outer.center().x(),
                          (before.outer.top() + before.client.top()) / 2 - 5);
    // Drags 300 pixels left and 150 up; both the Win32 frame and the X window must stay where they
    // were.
    dragMouse(titleBar, titleBar - QPoint(300, 150));
    // waitUntil polls for up to 5 s, so a window that moved and came back still passes.
    QVERIFY(waitUntil([&] { return mainWindow().outer == before.outer; }, 5000));
    QVERIFY(waitUntil([&] { return xWindowPlace(title) == xBefore; }, 5000));
}

void TstWindowsMainWindow::shortExam() {
    const auto program = start();
    QVERIFY(program);
    ReportedWindow window = mainWindow();
    // Both edit boxes, found by their first-screen texts, are set to 2 seconds.
    replaceText(*window.control(QStringLiteral("Edit"), QStringLiteral("60")), QStringLiteral("2"));
    replaceText(*window.control(QStringLiteral("Edit"), QStringLiteral("10")), QStringLiteral("2"));
    clickControl(*mainWindow().control(QStringLiteral("Button"), QStringLiteral("开始考试")));

    window = mainWindow();
    // The total expected once both settings are 2 and the exam has started.
    QVERIFY(window.control(QStringLiteral("Static"), QStringLiteral("考试总时间：4秒")));
    for (const char* locked : {"女播音员", "男播音员", "开始考试"}) {
        QVERIFY2(!window.control(QStringLiteral("Button"), QString::fromUtf8(locked))->enabled,
                 locked);
    }
    int edits = 0;
    for (const ReportedControl& control : window.controls) {
        if (control.windowClass.compare(QStringLiteral("Edit"), Qt::CaseInsensitive) == 0) {
            QVERIFY(!control.enabled);
            QCOMPARE(control.text, QStringLiteral("2"));
            ++edits;
        }
    }
    // Exactly two edit boxes, both locked and showing the new text.
    QCOMPARE(edits, 2);
    // No control keeps the focus of the disabled start button.
    QVERIFY(!window.focused());

    // Up to 15 s for the countdown to reach 0; then the buttons unlock while the edit boxes stay
    // disabled.
    QVERIFY(waitUntil(
        [] {
            return mainWindow()
                .control(QStringLiteral("Static"), QStringLiteral("时间倒计时：0秒"))
                .has_value();
        },
        15000));
    window = mainWindow();
    for (const char* unlocked : {"女播音员", "男播音员", "开始考试"}) {
        QVERIFY2(window.control(QStringLiteral("Button"), QString::fromUtf8(unlocked))->enabled,
                 unlocked);
    }
    for (const ReportedControl& control : window.controls) {
        if (control.windowClass.compare(QStringLiteral("Edit"), Qt::CaseInsensitive) == 0) {
            QVERIFY(!control.enabled);
        }
    }
    // With the focus on no control, Esc still closes the window.
    pressKeys({QStringLiteral("Escape")});
    QCOMPARE(program->waitForExit(), std::optional<int>(0));
}

void TstWindowsMainWindow::exitCodes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << QStringLiteral("Escape");
    QTest::newRow("Alt+F4") << QStringLiteral("alt+F4");
    // The row name is the menu item; the column value picks the click path below.
    QTest::newRow("退出程序") << QStringLiteral("menu");
    QTest::newRow("Esc during an exam") << QStringLiteral("exam");
}

void TstWindowsMainWindow::exitCodes() {
    QFETCH(QString, how);
    const auto program = start();
    QVERIFY(program);
    const ReportedWindow window = mainWindow();
    if (how == QLatin1String("menu")) {
        // The menu bar lies between the title bar and the client area; its
        // one menu starts at its left, its third item is 退出程序.
        clickAt({window.client.left() + 30, window.client.top() - 10});
        // Half a second for the menu to open before its item is clicked.
        QThread::msleep(500);
        const int itemHeight = 21;
        // The centre of the third item: two 21-pixel items skipped plus half of one, 42 + 10 + 3 =
        // 55 below the client top, e.g. y 405 for a client top of 350.
        clickAt(
            {window.client.left() + 40, window.client.top() + 2 * itemHeight + itemHeight / 2 + 3});
    } else if (how == QLatin1String("exam")) {
        clickControl(*window.control(QStringLiteral("Button"), QStringLiteral("开始考试")));
        // Waits until the countdown reads 598 seconds, so Esc arrives while the exam is running.
        QVERIFY(waitUntil(
            [] {
                return mainWindow()
                    .control(QStringLiteral("Static"), QStringLiteral("时间倒计时：598秒"))
                    .has_value();
            },
            10000));
        pressKeys({QStringLiteral("Escape")});
    } else {
        // The Esc and Alt+F4 rows hand their column value straight to pressKeys.
        pressKeys({how});
    }
    QCOMPARE(program->waitForExit(), std::optional<int>(0));
}

QTEST_GUILESS_MAIN(TstWindowsMainWindow)
#include "tst_windows_main_window.moc"
