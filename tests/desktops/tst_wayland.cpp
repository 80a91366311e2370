// The real program as a pure Wayland client of weston, which runs nested in
// the X server (with-desktop.sh weston). The program is given no DISPLAY, so
// it has only Wayland; the test drives weston's window with the X server's
// mouse and keyboard and finds the program's window on screen by what
// changed since before it started: a compositor tells no client where the
// others are.
#include "tests/desktops/XDisplay.h"

#include <QImage>
#include <QProcess>
#include <QTest>

using namespace kestrava::desktops;

namespace {

constexpr QSize outerSize{500, 480};
// weston's panel, with its clock, along the top of the screen.
constexpr int panelHeight = 40;

// The mouse waits in a corner, away from every window, while the screen is
// compared.
void parkPointer() {
    xdotool({QStringLiteral("mousemove"), QStringLiteral("1910"), QStringLiteral("1070")});
    QTest::qWait(200);
}

// Taken by another X client: a window system connection of the test's own
// would take part in how the X server hands out the keyboard.
QImage screenShot() {
    QProcess import;
    import.start(QStringLiteral("import"),
                 {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    import.waitForFinished(20000);
    return QImage::fromData(import.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels below the panel that differ between the two
// pictures.
QRect changedArea(const QImage& before, const QImage& after) {
    QRect area;
    for (int y = panelHeight; y < qMin(before.height(), after.height()); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < qMin(before.width(), after.width()); ++x) {
            if (a[x] != b[x]) {
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    return area;
}

bool isOneColour(const QImage& image) {
    const QRgb first = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); y += 16) {
        for (int x = 0; x < image.width(); x += 16) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

QProcessEnvironment waylandOnly() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                       qEnvironmentVariable("KESTRAVA_WAYLAND_DISPLAY"));
    return environment;
}

void click(QPoint at, int repeat = 1) {
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
             QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(repeat),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

void key(const QString& name) {
    xdotool({QStringLiteral("key"), name});
    QTest::qWait(300);
}

} // namespace

class WaylandTest : public QObject {
    Q_OBJECT

    QImage m_empty;

    // The program's window on screen once it has settled at its outer size;
    // empty if it did not.
    QRect windowArea() {
        QRect area;
        (void)QTest::qWaitFor(
            [&] {
                parkPointer();
                const QImage shot = screenShot();
                area = changedArea(m_empty, shot);
                return area.size() == outerSize;
            },
            15000);
        return area;
    }

private slots:
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("KESTRAVA_WAYLAND_DISPLAY"),
                 "run under tests/desktops/with-desktop.sh weston");
        // weston fills its output with one colour until its shell has drawn
        // the background and the panel; then the screen holds still.
        QVERIFY(QTest::qWaitFor(
            [this] {
                parkPointer();
                const QImage first = screenShot();
                QTest::qWait(1000);
                m_empty = screenShot();
                return changedArea(first, m_empty).isEmpty() && !isOneColour(m_empty);
            },
            30000));
    }

    // The previous case's window fades out for a moment after its program
    // has ended; the next one must not be taken for it.
    void init() {
        QVERIFY(QTest::qWaitFor(
            [this] {
                parkPointer();
                return changedArea(m_empty, screenShot()).isEmpty();
            },
            10000));
    }

    // weston draws no frame of its own: the title bar is Qt's, with a
    // maximise button that asks weston for a maximised window whatever the
    // window's size limits. None of these may end the program, and the
    // window comes back to its outer size.
    void titleBarGesturesKeepTheProgram_data() {
        QTest::addColumn<QString>("gesture");
        QTest::newRow("maximise button") << "maximise";
        QTest::newRow("title double-click") << "double-click";
        QTest::newRow("title drag") << "drag";
    }
    void titleBarGesturesKeepTheProgram() {
        QFETCH(QString, gesture);
        Program program(waylandOnly());
        const QRect window = windowArea();
        QCOMPARE(window.size(), outerSize);
        // Qt's title bar is 30 px high; its maximise button is the second
        // from the right.
        const QPoint title = window.topLeft() + QPoint(150, 15);
        if (gesture == QStringLiteral("maximise")) {
            click(window.topRight() + QPoint(-40, 15));
        } else if (gesture == QStringLiteral("double-click")) {
            click(title, 2);
        } else {
            xdotool({QStringLiteral("mousemove"), QString::number(title.x()),
                     QString::number(title.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
            for (int step = 1; step <= 10; ++step) {
                xdotool({QStringLiteral("mousemove"), QString::number(title.x() + 20 * step),
                         QString::number(title.y() + 10 * step)});
                QTest::qWait(20);
            }
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        }
        QTest::qWait(1000);
        QVERIFY2(program.running(), program.errorOutput().constData());
        const QRect after = windowArea();
        QCOMPARE(after.size(), outerSize);

        // On the banner: the keyboard comes with the click.
        click(after.topLeft() + QPoint(250, 90));
        key(QStringLiteral("Escape"));
        QVERIFY2(program.finished(), program.errorOutput().constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // A click on the main window while the audition window is open leaves
    // the audition window above it with the keyboard: Esc closes it and
    // only it; then Esc in the main window ends the program.
    void auditionWindowStaysAboveTheMainWindow() {
        Program program(waylandOnly());
        const QRect window = windowArea();
        QCOMPARE(window.size(), outerSize);
        // The menu bar lies under Qt's 30 px title bar and 3 px border.
        click(window.topLeft() + QPoint(3 + 25, 30 + 10));
        QTest::qWait(500);
        key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
        QTest::qWait(1500);
        QVERIFY(program.running());

        const QPoint mainTitle = window.topLeft() + QPoint(60, 15);
        const QPoint banner = window.topLeft() + QPoint(250, 90);
        click(mainTitle);
        QTest::qWait(500);
        key(QStringLiteral("Escape"));
        QTest::qWait(1000);
        // Had the audition window not opened, this Esc would have ended the
        // program; had the main window taken the keyboard, the next one
        // would not.
        QVERIFY(program.running());
        click(banner);
        key(QStringLiteral("Escape"));
        QVERIFY2(program.finished(5000), "Esc did not reach the audition window");
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(WaylandTest)
#include "tst_wayland.moc"
