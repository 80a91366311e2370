// kestrava.exe under Wine: its two windows as Win32 reports them
// (window-report.exe), held against their one description (ui/): every
// control's kind, text, place, parent and first state, the windows' titles
// and sizes, and the Tab cycles walked with the keyboard.
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WineWindows.h"
#include "ui/AuditionWindowDescription.h"
#include "ui/MainWindowDescription.h"

#include <QTest>
#include <QThread>
#include <memory>

namespace {

using namespace kestrava;

enum class Window { Main, Audition };

const WindowDescription& describe(Window window) {
    return window == Window::Main ? mainWindowDescription() : auditionWindowDescription();
}

QString qText(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// The window's text as the report gives it: a window that shows no title
// has its accessible name as its text.
QString reportedTitle(const WindowDescription& description) {
    return qText(description.title.empty() ? description.accessibleName : description.title);
}

// Where the described control must be on a 96 DPI screen, in screen pixels.
QRect expectedPlace(const WindowDescription& description, const ControlDescription& control,
                    const ReportedWindow& window) {
    // The expected rectangle is measured from the client area's top-left corner. For a control
    // with a parent, only that parent's own place is added on top. For example, a client at
    // (100,50), a parent box at (10,20) and a control at (5,6,30,12) give (115,76,30,12).
    QPoint corner = window.client.topLeft();
    if (!control.parent.empty()) {
        const LayoutRect& box = description.control(control.parent).place;
        corner += QPoint(box.x, box.y);
    }
    const LayoutRect& place = control.place;
    return {corner + QPoint(place.x, place.y), QSize(place.width, place.height)};
}

// Returns the first reported control whose rectangle equals `place` exactly. There is no
// tolerance, so a control off by one pixel is not found and yields nullopt.
std::optional<ReportedControl> reportedAt(const ReportedWindow& window, const QRect& place) {
    for (const ReportedControl& control : window.controls) {
        if (control.place == place) {
            return control;
        }
    }
    return std::nullopt;
}

// The layout name of the control at `place`; empty where no control of the
// description is.
QString nameAt(const WindowDescription& description, const ReportedWindow& window,
               const QRect& place) {
    // This is the reverse of expectedPlace. It scans the description in order and returns the
    // first control whose expected rectangle matches.
    for (const ControlDescription& control : description.controls) {
        if (expectedPlace(description, control, window) == place) {
            return qText(control.name);
        }
    }
    return {};
}

// The result is compared case-insensitively with the reported class. Kinds not listed here are
// expected to be Static.
QString windowClassOf(ControlKind kind) {
    switch (kind) {
    case ControlKind::EditBox:
        return QStringLiteral("Edit");
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::PushButton:
        return QStringLiteral("Button");
    default:
        break;
    }
    return QStringLiteral("Static");
}

// The low bits of the style that make a Static or Button what it is.
quint32 typeStyleOf(ControlKind kind) {
    // These values are checked against the reported style masked with 0xF.
    switch (kind) {
    case ControlKind::EditBox:
        return 0x2; // ES_RIGHT
    case ControlKind::GroupBox:
        return 0x7; // BS_GROUPBOX
    case ControlKind::RadioButton:
        return 0x9; // BS_AUTORADIOBUTTON
    case ControlKind::PushButton:
        return 0x0; // BS_PUSHBUTTON
    default:
        break;
    }
    return 0xD; // SS_OWNERDRAW
}

} // namespace

class TstWindowsBuiltWindows : public QObject {
    Q_OBJECT

private:
    // The program is started once in initTestCase and kept running across every test function.
    // cleanupTestCase closes it.
    std::unique_ptr<WineProgram> m_program;
    // Each snapshot is taken right after its window appears and before any Tab press. control()
    // relies on this when it checks that the first focus is on the described firstFocus control.
    ReportedWindow m_main;
    ReportedWindow m_audition;
    // The layout names Tab gives the focus to, one press after the other,
    // from each window's first focus.
    QStringList m_mainTabs;
    QStringList m_auditionTabs;

    const ReportedWindow& reported(Window window) const {
        return window == Window::Main ? m_main : m_audition;
    }

    // Presses Tab once for each entry in the description's tabCycle, and reports the window 200 ms
    // after each press. If the report is missing or nothing has focus, an empty name is recorded,
    // so the list always has as many entries as the cycle.
    QStringList pressTab(Window window, const QString& title) {
        const WindowDescription& description = describe(window);
        QStringList names;
        for (std::size_t i = 0; i < description.tabCycle.size(); ++i) {
            pressKeys({QStringLiteral("Tab")});
            QThread::msleep(200);
            const auto now = reportWindow(title);
            const auto focused = now ? now->focused() : std::nullopt;
            names << (focused ? nameAt(description, *now, focused->place) : QString());
        }
        return names;
    }

private slots:
    void initTestCase() {
        m_program = std::make_unique<WineProgram>(windowsBuildFile(QStringLiteral("kestrava.exe")));
        // If the main window never appears, the program's output is shown as the failure message.
        QVERIFY2(m_program->waitForMainWindow(), m_program->output().constData());
        const QString mainTitle = reportedTitle(mainWindowDescription());
        // A missing window becomes an empty ReportedWindow, so later comparisons fail instead of
        // this line aborting.
        m_main = reportWindow(mainTitle).value_or(ReportedWindow{});
        // expectedPlace uses the description's pixel values unscaled, so the screen must be at 96
        // DPI.
        QCOMPARE(m_main.dpi, 96);
        // The main window's Tab walk is done before its menu opens the audition window.
        m_mainTabs = pressTab(Window::Main, mainTitle);

        chooseMenuItem(m_main, 0);
        const QString auditionTitle = reportedTitle(auditionWindowDescription());
        // Waits up to 30 s for the audition window, then 500 ms more before the snapshot is taken.
        QVERIFY(waitUntil([&] { return reportWindow(auditionTitle).has_value(); }, 30000));
        QThread::msleep(500);
        m_audition = reportWindow(auditionTitle).value_or(ReportedWindow{});
        m_auditionTabs = pressTab(Window::Audition, auditionTitle);
    }

    void cleanupTestCase() {
        // One Escape per window is pressed, the audition window first and then the main window,
        // with a pause in between.
        pressKeys({QStringLiteral("Escape")});
        QThread::msleep(500);
        pressKeys({QStringLiteral("Escape")});
        if (m_program) {
            m_program->waitForExit();
        }
    }

    void window_data() {
        QTest::addColumn<Window>("window");
        QTest::newRow("main window") << Window::Main;
        QTest::newRow("audition window") << Window::Audition;
    }
    void window() {
        QFETCH(Window, window);
        const WindowDescription& description = describe(window);
        const ReportedWindow& reportedWindow = reported(window);
        QCOMPARE(reportedWindow.title, reportedTitle(description));
        // Only the outer size is compared here; position is not checked.
        QCOMPARE(reportedWindow.outer.size(), QSize(description.width, description.height));
        // Every control the window has is one of the description's.
        QCOMPARE(reportedWindow.controls.size(),
                 static_cast<qsizetype>(description.controls.size()));
    }

    void control_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("index");
        // Adds one row per described control in each window, named by the window and the control's
        // layout name.
        for (const Window window : {Window::Main, Window::Audition}) {
            const WindowDescription& description = describe(window);
            for (std::size_t i = 0; i < description.controls.size(); ++i) {
                const QString row =
                    QStringLiteral("%1 %2").arg(window == Window::Main ? "main" : "audition",
                                                qText(description.controls[i].name));
                QTest::newRow(row.toUtf8().constData()) << window << static_cast<int>(i);
            }
        }
    }
    void control() {
        QFETCH(Window, window);
        QFETCH(int, index);
        const WindowDescription& description = describe(window);
        const ControlDescription& described = description.controls[static_cast<std::size_t>(index)];
        const ReportedWindow& reportedWindow = reported(window);

        // The reported control is located only by its expected rectangle, so a control in the
        // wrong place fails here before its other properties are checked.
        const auto control =
            reportedAt(reportedWindow, expectedPlace(description, described, reportedWindow));
        QVERIFY2(control.has_value(), "no control at the described place");
        // A top-level control must be a child of the window itself. Any other control must be a
        // child of whatever is reported at its parent's expected place. If nothing is reported
        // there, the empty handle of a default ReportedControl is used.
        const QString parent =
            described.parent.empty()
                ? reportedWindow.handle
                : reportedAt(reportedWindow,
                             expectedPlace(description, description.control(described.parent),
                                           reportedWindow))
                      .value_or(ReportedControl{})
                      .handle;
        QCOMPARE(control->parent, parent);
        QCOMPARE(control->windowClass.toLower(), windowClassOf(described.kind).toLower());
        QCOMPARE(control->style & 0xF, typeStyleOf(described.kind));
        // The report puts a space for each line break.
        QString text = qText(described.text.empty() ? described.accessibleName : described.text);
        text.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        QCOMPARE(control->text, text);
        QVERIFY(control->enabled);
        // The focus state comes from the snapshot taken before Tab was pressed, so exactly
        // firstFocus must be focused.
        QCOMPARE(control->focused, described.name == description.firstFocus);
        // The checked state is compared only for radio buttons.
        if (described.kind == ControlKind::RadioButton) {
            QCOMPARE(control->checked, described.name == description.firstChecked);
        }
    }

    // Uses the same two rows as window().
    void tabCycle_data() { window_data(); }
    void tabCycle() {
        QFETCH(Window, window);
        const WindowDescription& description = describe(window);
        QStringList expected;
        const std::size_t count = description.tabCycle.size();
        std::size_t at = 0;
        // Requires firstFocus to be listed in tabCycle; otherwise the search runs past the end.
        while (description.tabCycle[at] != description.firstFocus) {
            ++at;
        }
        // The expected list starts one after the first focus, wraps around, and ends back on the
        // first focus. For example, the cycle [a,b,c] with firstFocus b gives at=1 and the
        // expected list c, a, b.
        for (std::size_t i = 1; i <= count; ++i) {
            expected << qText(description.tabCycle[(at + i) % count]);
        }
        QCOMPARE(window == Window::Main ? m_mainTabs : m_auditionTabs, expected);
    }
};

// No GUI application is created, because the windows under test belong to the Wine process.
QTEST_GUILESS_MAIN(TstWindowsBuiltWindows)
#include "tst_windows_built_windows.moc"
