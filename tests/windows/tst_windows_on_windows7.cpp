// kestrava.exe with Wine telling it that it runs on Windows 7, at 96 and at
// 144 DPI, beside the test build probes/kestrava-windows7.exe, which
// withholds every function newer than Windows 7 so that the program takes
// its Windows 7 way (Wine has the newer functions, so kestrava.exe itself
// takes the newer one). For the main window and the audition window: the
// size and place at each density, every text drawn whole, Esc ending the
// program with exit code 0, and the Windows 7 way giving the same window,
// control for control and pixel for pixel. A screenshot of each window is
// kept in the test's working directory.
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WinePrefix.h"
#include "tests/windows/support/WineWindows.h"

#include <QColor>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

const QString mainTitle = QStringLiteral("Kestrava");
const QString auditionTitle = QStringLiteral("试听效果");

// Both windows are 500 × 480 at 96 DPI.
constexpr int layoutWidth = 500;
constexpr int layoutHeight = 480;

int scaled(int length, int dpi) {
    return (length * dpi + 48) / 96;
}

// The pixels of one text control that differ from its background (its
// most common colour) by more than anti-aliasing does.
struct Ink {
    QRect box;                // in screen pixels; empty when nothing is drawn
    bool touchesEdge = false; // drawn up to the right or the bottom edge: cut off
};

Ink inkOf(const QImage& screen, const QRect& place) {
    QHash<QRgb, int> counts;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            ++counts[screen.pixel(x, y)];
        }
    }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    Ink ink;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            const int difference = qAbs(qRed(pixel) - qRed(background)) +
                                   qAbs(qGreen(pixel) - qGreen(background)) +
                                   qAbs(qBlue(pixel) - qBlue(background));
            if (difference > 96) {
                ink.box |= QRect(x, y, 1, 1);
                ink.touchesEdge |= x == place.right() || y == place.bottom();
            }
        }
    }
    return ink;
}

// The texts of the windows: the program's own (static controls, which it
// draws itself) and the captions of the push and radio buttons. The edge
// of a push button and the banner's sunken edge are drawn inside their
// places and are left out; so is the control that has the keyboard focus,
// whose focus rectangle or caret is drawn inside it.
bool isText(const ReportedControl& control) {
    if (control.text.isEmpty() || control.focused) {
        return false;
    }
    if (control.windowClass.compare(QStringLiteral("Static"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    constexpr quint32 buttonType = 0x0F; // BS_TYPEMASK
    constexpr quint32 pushButton = 0x00; // BS_PUSHBUTTON
    constexpr quint32 radioButton = 0x09; // BS_AUTORADIOBUTTON
    return control.windowClass.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0 &&
           ((control.style & buttonType) == pushButton ||
            (control.style & buttonType) == radioButton);
}

QRect textPlace(const ReportedControl& control, int dpi) {
    const bool framed = control.text == QLatin1String("Kestrava") ||
                        (control.windowClass.compare(QStringLiteral("Button"), Qt::CaseInsensitive) == 0 &&
                         (control.style & 0x0F) == 0x00);
    const int edge = framed ? scaled(3, dpi) : 0;
    return control.place.adjusted(edge, edge, -edge, -edge);
}

// One window of one run: as the system reports it, as it looks, and the
// ink of each text by the text.
struct Capture {
    ReportedWindow window;
    QImage picture; // the window's outer rectangle
    QMap<QString, Ink> texts; // by text and place in the list of controls
    QByteArray output;
    std::optional<int> exitCode;
};

Capture capture(const QString& build, const QString& title, int dpi) {
    Capture result;
    WineProgram program(windowsBuildFile(build));
    if (!program.waitForMainWindow()) {
        result.output = program.output();
        return result;
    }
    if (title == auditionTitle) {
        // The menu bar by F10, its menu opened by Down at its first item,
        // chosen by Enter: independent of the menu's size at this density.
        pressKeys({QStringLiteral("F10"), QStringLiteral("Down"), QStringLiteral("Return")});
        waitUntil([&] { return reportWindow(title).has_value(); }, 15000);
    }
    // Let the window finish drawing before it is photographed.
    QThread::msleep(1000);
    result.window = reportWindow(title).value_or(ReportedWindow{});
    const QImage screen = screenshot();
    result.picture = screen.copy(result.window.outer);
    // By text and place in the window's list: the audition window has four
    // buttons of each caption.
    for (qsizetype i = 0; i < result.window.controls.size(); ++i) {
        const ReportedControl& control = result.window.controls.at(i);
        if (isText(control)) {
            result.texts.insert(QStringLiteral("%1 (%2)").arg(control.text).arg(i),
                                inkOf(screen, textPlace(control, dpi)));
        }
    }
    if (title == auditionTitle) {
        pressKeys({QStringLiteral("Escape")});
        waitUntil([&] { return !reportWindow(title).has_value(); }, 15000);
    }
    pressKeys({QStringLiteral("Escape")});
    result.exitCode = program.waitForExit();
    result.output = program.output();
    return result;
}

// The picture with the control that has the keyboard focus painted over:
// an edit's caret blinks.
QImage withoutFocus(const Capture& shown) {
    QImage picture = shown.picture.convertToFormat(QImage::Format_RGB32);
    if (const auto focused = shown.window.focused()) {
        const QRect place = focused->place.translated(-shown.window.outer.topLeft());
        for (int y = place.top(); y <= place.bottom(); ++y) {
            for (int x = place.left(); x <= place.right(); ++x) {
                if (picture.rect().contains(x, y)) {
                    picture.setPixel(x, y, qRgb(0, 0, 0));
                }
            }
        }
    }
    return picture;
}

QString describe(const ReportedControl& control) {
    return QStringLiteral("%1 '%2' %3,%4 %5x%6")
        .arg(control.windowClass, control.text)
        .arg(control.place.x())
        .arg(control.place.y())
        .arg(control.place.width())
        .arg(control.place.height());
}

} // namespace

class TestWindowsOnWindows7 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(windowsBuildFile(QStringLiteral("probes/kestrava-windows7.exe"))),
                 "no probes/kestrava-windows7.exe in the Windows build (make windows)");
        QVERIFY(setWindowsVersion(QStringLiteral("win7")));
        // Windows 7 SP1 is version 6.1, build 7601.
        const WineRun version =
            runUnderWine(QStringLiteral("cmd"), {QStringLiteral("/c"), QStringLiteral("ver")}, 60000);
        QVERIFY2(version.output.contains("6.1.7601"), version.output.constData());
    }

    void cleanupTestCase() {
        setSystemDpi(96);
    }

    void window_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("main window") << mainTitle;
        QTest::newRow("audition window") << auditionTitle;
    }

    void window() {
        QFETCH(QString, title);
        QMap<int, Capture> newer; // kestrava.exe at each density
        for (const int dpi : {96, 144}) {
            QVERIFY(setSystemDpi(dpi));
            const Capture shown = capture(QStringLiteral("kestrava.exe"), title, dpi);
            const Capture windows7 =
                capture(QStringLiteral("probes/kestrava-windows7.exe"), title, dpi);
            for (const Capture* run : {&shown, &windows7}) {
                const QString name = QStringLiteral("windows7-%1-%2dpi-%3.png")
                                         .arg(title == mainTitle ? "main" : "audition")
                                         .arg(dpi)
                                         .arg(run == &shown ? "kestrava" : "windows7-way");
                run->picture.save(QDir::current().filePath(name));
                QVERIFY2(!run->window.handle.isEmpty(), run->output.constData());

                // Its size at this density, centred on the screen.
                const QSize size(scaled(layoutWidth, dpi), scaled(layoutHeight, dpi));
                const QSize screen = screenSize();
                QCOMPARE(run->window.outer,
                         QRect(QPoint((screen.width() - size.width()) / 2,
                                      (screen.height() - size.height()) / 2),
                               size));

                // Every text drawn, and none cut off at its control's edge.
                QVERIFY(!run->texts.isEmpty());
                for (auto it = run->texts.cbegin(); it != run->texts.cend(); ++it) {
                    QVERIFY2(!it.value().box.isEmpty(), qPrintable(it.key()));
                    QVERIFY2(!it.value().touchesEdge, qPrintable(it.key() + QLatin1String(" is cut off")));
                }
                QCOMPARE(run->exitCode, std::optional<int>(0));
            }

            // The Windows 7 way was taken, and gives the same window.
            QVERIFY2(windows7.output.contains("withheld GetDpiForWindow") &&
                         windows7.output.contains("withheld SystemParametersInfoForDpi"),
                     windows7.output.constData());
            QCOMPARE(windows7.window.client, shown.window.client);
            QCOMPARE(windows7.window.controls.size(), shown.window.controls.size());
            for (qsizetype i = 0; i < shown.window.controls.size(); ++i) {
                QCOMPARE(describe(windows7.window.controls.at(i)),
                         describe(shown.window.controls.at(i)));
            }
            QVERIFY2(withoutFocus(windows7) == withoutFocus(shown),
                     "the Windows 7 way draws the window differently (fonts)");
            newer.insert(dpi, shown);
        }

        // A text at 144 DPI is drawn half as large again as at 96: the
        // fonts follow the density, and a text cut off at one of them but
        // not the other shows here.
        const QMap<QString, Ink> small = newer.value(96).texts;
        const QMap<QString, Ink> large = newer.value(144).texts;
        QCOMPARE(large.keys(), small.keys());
        for (auto it = small.cbegin(); it != small.cend(); ++it) {
            const QRect at96 = it.value().box;
            const QRect at144 = large.value(it.key()).box;
            const double width = double(at144.width()) / at96.width();
            const double height = double(at144.height()) / at96.height();
            QVERIFY2(width > 1.3 && width < 1.7 && height > 1.3 && height < 1.7,
                     qPrintable(QStringLiteral("%1: %2x%3 at 96 DPI, %4x%5 at 144 DPI")
                                    .arg(it.key())
                                    .arg(at96.width())
                                    .arg(at96.height())
                                    .arg(at144.width())
                                    .arg(at144.height())));
        }
    }
};

QTEST_GUILESS_MAIN(TestWindowsOnWindows7)
#include "tst_windows_on_windows7.moc"
