// Both windows as assistive technology sees them through Qt's accessibility
// layer, the layer the AT-SPI bridge reads: every control with its role and
// name, and the countdown announced as it changes.
#include "exam/ExamState.h"
#include "tests/support/ClickThroughWindow.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/MainWindow.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

using namespace kestrava;

// Registers the role enum with Qt's meta-type system; QTest::addColumn and QFETCH need this to
// carry a role as a column of the data-driven test.
Q_DECLARE_METATYPE(QAccessible::Role)

namespace {

// One accessibility update as the handler received it: the object it concerned and its kind. Only
// these two are kept, not the event itself.
struct Recorded {
    QObject* object;
    QAccessible::Event type;
};
// Filled by record for every update once the handler is installed. A test clears it just before
// the step it checks, so events from building or showing the windows are not searched.
std::vector<Recorded> recorded;

void record(QAccessibleEvent* event) {
    recorded.push_back({event->object(), event->type()});
}

// Qt's lookup of a widget's accessible interface. It can return null, which the tests check where
// a missing interface would otherwise crash them.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// One line per element, indented by depth: role, name.
void describe(QAccessibleInterface* element, int depth, QStringList& lines, QStringList& unnamed) {
    // The role's enumerator name, looked up by value in the enum's meta-object, so a role prints
    // as e.g. "StaticText" rather than a number.
    const QString role =
        QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(element->role()));
    const QString name = element->text(QAccessible::Name);
    // A CR LF inside a name is printed as the escape \r\n, so each element stays on one log line:
    // the help label's three paragraphs print as one.
    lines << QString(depth * 2, u' ') + role + QStringLiteral(", \"") +
                 QString(name).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")) + u'"';
    // A client area only holds the controls; everything else is read out.
    if (name.isEmpty() && element->role() != QAccessible::Client) {
        // Keeps the already formatted line, so the failure message shows the element's role, name
        // and depth in the tree.
        unnamed << lines.last();
    }
    // Depth first, so each child's line follows its parent's, indented one step further.
    for (int i = 0; i < element->childCount(); ++i) {
        describe(element->child(i), depth + 1, lines, unnamed);
    }
}

} // namespace

// Builds both windows afresh for each test function and checks their controls only through
// accessible interfaces, finding each control by its object name.
class AccessibilityTest : public QObject {
    Q_OBJECT

    ExamState m_state;
    // The clips the main window asked for.
    std::vector<ClipId> m_played;
    // Owned here and reset in cleanup, the audition window first, so no test sees state left by
    // another.
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<AuditionWindow> m_audition;

    // Maps a data column's window name to its widget; any name other than "main" gives the
    // audition window.
    QWidget* window(const QString& name) {
        return name == QStringLiteral("main") ? static_cast<QWidget*>(m_main.get())
                                              : m_audition.get();
    }

private slots:
    // The handler goes in before any window exists. QTRY_VERIFY then polls until Qt reports the
    // accessibility layer active, failing after its default timeout; the announcement test depends
    // on that layer sending updates.
    void initTestCase() {
        QAccessible::installUpdateHandler(record);
        QTRY_VERIFY(QAccessible::isActive());
    }

    void init() {
        m_state = ExamState{};
        m_played.clear();
        // The play callback records each clip the main window asks for into m_played; the other
        // two callbacks do nothing.
        m_main = std::make_unique<MainWindow>(
            m_state, [this](ClipId clip) { m_played.push_back(clip); }, [](int) {}, [](bool) {});
        m_main->onMainWindowCreated();
        m_main->showCentred();
        m_audition = std::make_unique<AuditionWindow>(nullptr, [](ClipId) {});
        m_audition->show();
        // Only the main window is waited for. The recorded events are cleared after this, so
        // updates from creating and exposing both windows never count.
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        recorded.clear();
    }
    void cleanup() {
        m_audition.reset();
        m_main.reset();
    }

    // One row per control: its window, object name, expected role and accessible name. Each row is
    // labelled by window and control, e.g. "main 编辑框1".
    void controlRoleAndName_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        const struct {
            const char* window;
            const char* control;
            QAccessible::Role role;
            const char* name;
        } rows[] = {
            {"main", "标签1", QAccessible::StaticText, "Kestrava"},
            {"main", "分组框1", QAccessible::Grouping, "考试时间设定："},
            {"main", "标签2", QAccessible::StaticText, "每桌考试时间:"},
            {"main", "编辑框1", QAccessible::EditableText, "每桌考试时间（秒）"},
            {"main", "标签3", QAccessible::StaticText, "秒"},
            {"main", "标签5", QAccessible::StaticText, "考试桌数:"},
            {"main", "编辑框2", QAccessible::EditableText, "考试桌数"},
            {"main", "标签6", QAccessible::StaticText, "桌"},
            {"main", "分组框2", QAccessible::Grouping, "提示信息："},
            {"main", "透明标签1", QAccessible::StaticText,
             "考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n"
             "开始考试和结束考试自动语音提示．\r\n\r\n每桌考试时间结束前5秒也会有提示音．"},
            {"main", "倒计时标签", QAccessible::StaticText, "考试总时间：0秒．"},
            {"main", "标签7", QAccessible::StaticText, "时间倒计时：0秒．"},
            {"main", "单选框1", QAccessible::RadioButton, "女播音员"},
            {"main", "单选框2", QAccessible::RadioButton, "男播音员"},
            {"main", "按钮1", QAccessible::Button, "开始考试"},
            {"audition", "标签1", QAccessible::StaticText, "Kestrava"},
            {"audition", "分组框1", QAccessible::Grouping, "音效试听区"},
            {"audition", "按钮1", QAccessible::Button, "女声 开始考试语音"},
            {"audition", "标签2", QAccessible::StaticText, "1:开始考试语音．"},
            {"audition", "按钮6", QAccessible::Button, "男声 开始考试语音"},
            {"audition", "按钮3", QAccessible::Button, "女声 考试结束语音"},
            {"audition", "标签3", QAccessible::StaticText, "2:考试结束语音．"},
            {"audition", "按钮7", QAccessible::Button, "男声 考试结束语音"},
            {"audition", "按钮4", QAccessible::Button, "女声 每桌考完移位"},
            {"audition", "标签4", QAccessible::StaticText, "3:每桌考完移位．"},
            {"audition", "按钮8", QAccessible::Button, "男声 每桌考完移位"},
            {"audition", "按钮5", QAccessible::Button, "女声 五秒提示音"},
            {"audition", "标签5", QAccessible::StaticText, "4:五秒提示音．"},
            {"audition", "按钮9", QAccessible::Button, "男声 五秒提示音"},
            {"audition", "分组框2", QAccessible::Grouping, "微信扫码区"},
            {"audition", "图片框1", QAccessible::Graphic, "微信二维码"},
            {"audition", "透明标签1", QAccessible::StaticText,
             "\u3000\u3000你的支持，就是我们的动力！有什么好的建议或BUG，请扫上面二维码联系我！"
             "再次\r\n\r\n感谢支持！我会一直开发相关行业软件，并在第一时间发布出来供大家免费使用"
             "．"},
            {"audition", "按钮2", QAccessible::Button, "返回"},
        };
        // The names are UTF-8 literals, converted here. The edit boxes expect names of their own,
        // e.g. 编辑框1 with its unit, rather than the text of the neighbouring label.
        for (const auto& row : rows) {
            QTest::addRow("%s %s", row.window, row.control)
                << QString::fromUtf8(row.window) << QString::fromUtf8(row.control) << row.role
                << QString::fromUtf8(row.name);
        }
    }
    void controlRoleAndName() {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        // findChild searches all descendants of the window, so a control inside a group box is
        // found too.
        QWidget* widget = window == QStringLiteral("main")
                              ? m_main->findChild<QWidget*>(control)
                              : m_audition->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QAccessibleInterface* element = accessible(widget);
        QVERIFY(element != nullptr);
        QCOMPARE(element->role(), role);
        QCOMPARE(element->text(QAccessible::Name), name);
        // Reached from the window as a screen reader walks it, too.
        QAccessibleInterface* top = element;
        while (top->parent() != nullptr && top->parent()->role() != QAccessible::Application) {
            top = top->parent();
        }
        QCOMPARE(top->object(), this->window(window));
    }

    void announcerButtonsAreCheckedRadioButtons() {
        QAccessibleInterface* female = accessible(m_main->findChild<QWidget*>("单选框1"));
        QAccessibleInterface* male = accessible(m_main->findChild<QWidget*>("单选框2"));
        // Both buttons must report themselves as checkable. At start the female announcer is
        // checked and the male one is not.
        QVERIFY(female->state().checkable && male->state().checkable);
        QVERIFY(female->state().checked);
        QVERIFY(!male->state().checked);
        // Pressed by assistive technology as by a click: the choice moves,
        // and the male announcer's sample plays. The radio button checks
        // itself, so only the sample shows that the choice was handled.
        QVERIFY(male->actionInterface() != nullptr);
        // Pressed through the action interface, as assistive technology does, not through a
        // simulated mouse click.
        male->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(male->state().checked);
        QVERIFY(!female->state().checked);
        // Exactly one clip must have been requested: unchecking the female button plays nothing.
        QCOMPARE(m_played, std::vector<ClipId>{ClipId::MaleSelected});
    }

    // The countdown is what changes during an exam; a screen reader hears
    // each new caption through a name-change event.
    void countdownChangesAreAnnounced() {
        auto* total = m_main->findChild<CaptionLabel*>("倒计时标签");
        auto* countdown = m_main->findChild<CaptionLabel*>("标签7");
        // Starting the exam sets the total caption. Note that the running captions end without the
        // full stop the idle ones carry.
        clickThroughWindow(m_main->findChild<QPushButton*>("按钮1"));
        QCOMPARE(accessible(total)->text(QAccessible::Name), QStringLiteral("考试总时间：600秒"));
        // The caption is read before the clear. The wait of up to five seconds covers the first
        // tick, which is due one period after the start.
        const QString atStart = countdown->text();
        recorded.clear();
        QTRY_VERIFY_WITH_TIMEOUT(countdown->text() != atStart, 5000);
        QCOMPARE(accessible(countdown)->text(QAccessible::Name), countdown->text());
        // The first change lowers the count by one, from 600 to 599.
        QCOMPARE(countdown->text(), QStringLiteral("时间倒计时：599秒"));
        // Any NameChanged event for the countdown label among those recorded since the clear
        // passes the test; other events and objects are ignored.
        const bool announced =
            std::any_of(recorded.begin(), recorded.end(), [&](const Recorded& event) {
                return event.object == countdown && event.type == QAccessible::NameChanged;
            });
        QVERIFY(announced);
    }

    // The whole tree of both windows, printed as a screen reader's view;
    // every element but the bare client area has a name.
    void everyElementIsNamed_data() {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << QStringLiteral("main");
        QTest::newRow("audition") << QStringLiteral("audition");
    }
    // The whole tree is printed to the log even when the test passes. The failure message lists
    // each unnamed element's line, one per line.
    void everyElementIsNamed() {
        QFETCH(QString, window);
        QStringList lines;
        QStringList unnamed;
        describe(accessible(this->window(window)), 0, lines, unnamed);
        for (const QString& line : lines) {
            qInfo().noquote() << line;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }
};

// Creates the application object the widgets need and runs each private slot as a test, with init
// and cleanup around every one and the _data slots feeding their rows.
QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
