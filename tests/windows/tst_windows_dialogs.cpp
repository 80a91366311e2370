// The real kestrava.exe under Wine: the audition window and the usage
// message opened from the menu, and the fatal-error box of builds whose
// memory requests fail (the large ones, the clip player's, those of a tick
// or a paint, all of them) or whose windows the system refuses.
#include "tests/windows/support/WindowStyles.h"
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WineWindows.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

class TstWindowsDialogs : public QObject {
    Q_OBJECT

private slots:
    void auditionWindow_data();
    void auditionWindow();
    void usageMessage();
    void fatalError_data();
    void fatalError();
};

namespace {

const QString mainTitle = QStringLiteral("Kestrava");
const QString auditionTitle = QStringLiteral("试听效果");

ReportedWindow window(const QString& title) {
    return reportWindow(title).value_or(ReportedWindow{});
}

std::unique_ptr<WineProgram> startProgram(const QString& file) {
    auto program = std::make_unique<WineProgram>(file);
    if (!program->waitForMainWindow()) {
        qWarning() << program->output();
        return nullptr;
    }
    return program;
}

// Whether the rectangle of the screen holds more than one colour.
bool showsSomething(const QImage& screen, const QRect& rect) {
    const QRgb first = screen.pixel(rect.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (screen.pixel(x, y) != first) {
                return true;
            }
        }
    }
    return false;
}

// The icon control of a message box.
std::optional<ReportedControl> boxIcon(const ReportedWindow& box) {
    constexpr quint32 iconControl = 0x3; // SS_ICON
    for (const ReportedControl& control : box.controls) {
        if (control.windowClass.compare(QStringLiteral("Static"), Qt::CaseInsensitive) == 0 &&
            (control.style & 0x1F) == iconControl) {
            return control;
        }
    }
    return std::nullopt;
}

} // namespace

void TstWindowsDialogs::auditionWindow_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("返回") << false;
}

void TstWindowsDialogs::auditionWindow() {
    QFETCH(bool, byEscape);
    const auto program = startProgram(windowsBuildFile(QStringLiteral("kestrava.exe")));
    QVERIFY(program);
    chooseMenuItem(window(mainTitle), 0);
    QVERIFY(waitUntil([] { return reportWindow(auditionTitle).has_value(); }, 10000));

    const ReportedWindow audition = window(auditionTitle);
    const QSize screen = screenSize();
    QCOMPARE(audition.outer,
             QRect((screen.width() - 500) / 2, (screen.height() - 480) / 2, 500, 480));
    // No frame, no title bar, no taskbar button.
    QCOMPARE(audition.client, audition.outer);
    QCOMPARE(audition.style & styles::popup, styles::popup);
    QCOMPARE(audition.style & (styles::caption | styles::sizingFrame), 0u);
    QCOMPARE(audition.extendedStyle & styles::toolWindow, styles::toolWindow);
    QCOMPARE(xWindowPlace(auditionTitle), audition.outer);
    QVERIFY(audition.active);
    const auto focused = audition.focused();
    QVERIFY(focused);
    QCOMPARE(focused->text, QStringLiteral("女声"));
    QCOMPARE(focused->place.topLeft(), audition.outer.topLeft() + QPoint(28, 164));
    QVERIFY(!window(mainTitle).enabled);

    // Tab walks the buttons: 按钮1, 按钮2 (返回), 按钮3.
    pressKeys({QStringLiteral("Tab")});
    QCOMPARE(window(auditionTitle).focused()->text, QStringLiteral("返回"));
    pressKeys({QStringLiteral("Tab")});
    QCOMPARE(window(auditionTitle).focused()->place.topLeft(),
             audition.outer.topLeft() + QPoint(28, 203));

    if (byEscape) {
        pressKeys({QStringLiteral("Escape")});
    } else {
        clickControl(*audition.control(QStringLiteral("Button"), QStringLiteral("返回")));
    }
    QVERIFY(waitUntil([] { return !reportWindow(auditionTitle).has_value(); }, 10000));
    // Back to the main window, usable, with the focus where it was.
    const ReportedWindow main = window(mainTitle);
    QVERIFY(main.enabled);
    QVERIFY(waitUntil([] { return window(mainTitle).active; }, 5000));
    QCOMPARE(window(mainTitle).focused()->text, QStringLiteral("10"));
    // The program goes on: Esc now closes the main window.
    pressKeys({QStringLiteral("Escape")});
    QCOMPARE(program->waitForExit(), std::optional<int>(0));
}

void TstWindowsDialogs::usageMessage() {
    const auto program = startProgram(windowsBuildFile(QStringLiteral("kestrava.exe")));
    QVERIFY(program);
    chooseMenuItem(window(mainTitle), 1);
    const QString usageTitle = QStringLiteral("使用说明");
    QVERIFY(waitUntil([&] { return reportWindow(usageTitle).has_value(); }, 10000));
    const ReportedWindow box = window(usageTitle);

    bool textFound = false;
    int buttons = 0;
    for (const ReportedControl& control : box.controls) {
        if (control.text.startsWith(QStringLiteral("欢迎使用本软件，Kestrava！"))) {
            // Line breaks are shown as spaces by the report.
            const QStringList lines = control.text.split(QStringLiteral("  "));
            QCOMPARE(lines.size(), 4);
            QCOMPARE(lines[1], QStringLiteral("先设置考试桌数,每桌考试时间,点击开始考试．"));
            textFound = true;
        }
        if (control.windowClass.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0) {
            ++buttons;
        }
    }
    QVERIFY(textFound);
    QCOMPARE(buttons, 1);
    // Task-modal: the main window takes no input while the box is up.
    QVERIFY(!window(mainTitle).enabled);
    // No icon: the box's icon control, if it has one, holds none.
    const auto icon = boxIcon(box);
    QVERIFY(!icon || !icon->checked);

    pressKeys({QStringLiteral("Return")});
    QVERIFY(waitUntil([&] { return !reportWindow(usageTitle).has_value(); }, 10000));
    QVERIFY(window(mainTitle).enabled);
    QVERIFY(waitUntil([] { return window(mainTitle).active; }, 5000));
    QCOMPARE(window(mainTitle).focused()->text, QStringLiteral("10"));
    pressKeys({QStringLiteral("Escape")});
    QCOMPARE(program->waitForExit(), std::optional<int>(0));
}

void TstWindowsDialogs::fatalError_data() {
    QTest::addColumn<QString>("build");
    // Passed to the build; ARM stands for a file that is made once the exam
    // has run for a while, from when on the build refuses.
    QTest::addColumn<QString>("arguments");
    // Empty: the main window is not used: never shown, or failing before
    // anything is typed.
    QTest::addColumn<QString>("tableCount");
    // What the box must tell after "错误信息：", whole; %1 stands for the
    // size the build wrote out when it refused the request.
    QTest::addColumn<QString>("expectedMessage");

    const QString failing = QStringLiteral("probes/kestrava-failing-allocation.exe");
    const QString sized = QStringLiteral("分配 %1 字节内存失败!");
    // 50000 tables: the boundary list grows to 256 KiB, which that build
    // refuses.
    QTest::newRow("boundary list")
        << failing << QString() << QStringLiteral("50000") << sized.arg(256 * 1024);
    // Nothing more can be had once the list has failed: the message is
    // still whole, made before and without memory.
    QTest::newRow("boundary list, memory used up after it")
        << failing << QStringLiteral("used-up") << QStringLiteral("50000") << sized.arg(256 * 1024);
    // The start announcement is the clip player's work, on its own thread.
    QTest::newRow("player thread")
        << QStringLiteral("probes/kestrava-failing-player-allocation.exe") << QString()
        << QStringLiteral("10") << sized;
    // "时间倒计时：599秒" joined by onTick: 10 characters and the end, each
    // 2 bytes, asked for by every tick; the ticks behind the box fail too.
    QTest::newRow("onTick, and every tick behind the box")
        << failing << QStringLiteral("size 22 once ARM") << QStringLiteral("10") << sized.arg(22);
    // The countdown label read back for painting: 10 characters, its end and
    // the end the system writes, each 2 bytes; nothing else asks for 24.
    QTest::newRow("painting the countdown")
        << failing << QStringLiteral("size 24 once ARM") << QStringLiteral("10") << sized.arg(24);
    QTest::newRow("main window not created")
        << failing << QStringLiteral("window KestravaMainWindow") << QString()
        << QStringLiteral("创建主窗口失败!");
    // The tick timer throws std::system_error at start-up when the system
    // refuses its relay window; the box tells the system's own description.
    QTest::newRow("tick timer refused by the system")
        << failing << QStringLiteral("window KestravaTickRelay") << QString()
        << QStringLiteral("(?!分配).+");
    // The clip player never runs without the way its failures take to the
    // box: where the system refuses that relay window, the box tells so.
    QTest::newRow("player's failure relay refused by the system")
        << failing << QStringLiteral("window KestravaPlayerFailureRelay") << QString()
        << QStringLiteral("(?!分配).+");
}

void TstWindowsDialogs::fatalError() {
    QFETCH(QString, build);
    QFETCH(QString, arguments);
    QFETCH(QString, tableCount);
    QFETCH(QString, expectedMessage);

    const auto windowsPath = [](const QString& path) {
        return QStringLiteral("Z:") + QDir::toNativeSeparators(path).replace(u'/', u'\\');
    };
    // Run from a batch file, which prints the whole 32-bit exit code; wine
    // itself passes only its low 8 bits on.
    QTemporaryDir dir;
    const QString armingFile = dir.filePath(QStringLiteral("arm"));
    const QString batch = dir.filePath(QStringLiteral("run.bat"));
    QFile file(batch);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("@echo off\r\n\"" + windowsPath(windowsBuildFile(build)).toUtf8() + "\" " +
               QString(arguments).replace(QStringLiteral("ARM"), windowsPath(armingFile)).toUtf8() +
               "\r\necho exit code %ERRORLEVEL%\r\n");
    file.close();

    const QString errorTitle = QStringLiteral("错误");
    // A box left by an earlier case would be taken for this one's.
    QVERIFY(!reportWindow(errorTitle).has_value());
    std::unique_ptr<WineProgram> program;
    // Everything the build and the batch file have written so far: reading
    // takes it out of the pipe.
    QByteArray output;
    const auto outputSoFar = [&] {
        output += program->output();
        return output;
    };
    if (tableCount.isEmpty()) {
        program = std::make_unique<WineProgram>(batch);
    } else {
        program = startProgram(batch);
        QVERIFY(program);
        const ReportedWindow main = window(mainTitle);
        replaceText(*main.control(QStringLiteral("Edit"), QStringLiteral("10")), tableCount);
        clickControl(
            *window(mainTitle).control(QStringLiteral("Button"), QStringLiteral("开始考试")));
        if (arguments.contains(QStringLiteral("ARM"))) {
            // The exam runs; from the next tick on the build refuses.
            QTest::qWait(1500);
            QFile arm(armingFile);
            QVERIFY(arm.open(QIODevice::WriteOnly));
        }
    }

    QVERIFY2(waitUntil([&] { return reportWindow(errorTitle).has_value(); }, 60000),
             outputSoFar().constData());
    const QRegularExpression refused(QStringLiteral("refused (\\d+) bytes"));
    const QRegularExpressionMatch match = refused.match(QString::fromUtf8(outputSoFar()));
    if (expectedMessage.contains(QStringLiteral("%1"))) {
        QVERIFY2(match.hasMatch(), output.constData());
        expectedMessage = expectedMessage.arg(match.captured(1));
    }
    // Line breaks are shown as spaces by the report.
    const QRegularExpression wholeText(QRegularExpression::anchoredPattern(
        QStringLiteral("运行时出错!\\s+错误信息：(%1)\\s*").arg(expectedMessage)));
    const ReportedWindow box = window(errorTitle);
    QStringList texts;
    for (const ReportedControl& control : box.controls) {
        texts << control.text;
    }
    QVERIFY2(!texts.filter(wholeText).isEmpty(), qPrintable(texts.join(u'|')));
    // The memory set aside for the box was freed before the box was made.
    if (build.endsWith(QLatin1String("kestrava-failing-allocation.exe"))) {
        QVERIFY2(outputSoFar().contains("dialog made, reserve held 0\n") &&
                     !output.contains("dialog made, reserve held 1"),
                 output.constData());
    }
    if (!tableCount.isEmpty()) {
        QVERIFY(!window(mainTitle).enabled);
    }
    // The error icon, and drawn.
    const auto icon = boxIcon(box);
    QVERIFY(icon && icon->checked);
    QVERIFY(showsSomething(screenshot(), icon->place));

    // Later failures (a countdown whose every tick fails) leave the box up,
    // the only one.
    QTest::qWait(3500);
    int boxes = 0;
    for (const ReportedWindow& shown : reportWindows(errorTitle)) {
        boxes += shown.title == errorTitle ? 1 : 0;
    }
    QCOMPARE(boxes, 1);
    QCOMPARE(window(errorTitle).handle, box.handle);

    pressKeys({QStringLiteral("Return")});
    QVERIFY(program->waitForExit().has_value());
    QVERIFY2(outputSoFar().contains("exit code -1"), output.constData());
}

QTEST_GUILESS_MAIN(TstWindowsDialogs)
#include "tst_windows_dialogs.moc"
