// The exam's view of the main window, over a window of plain data that
// writes down what is done to its controls: which control each of the
// exam's names means, and what comes with each change.
#include "exam/WindowExamControls.h"

#include <QStringList>
#include <QTest>

using namespace kestrava;

namespace {

// The controls are their layout names.
struct RecordedWindow : ExamControlSet<QString, QString, QString, QString> {
    // Holds the caller's record list by pointer, so that list must outlive the window, as each
    // test's local list does. The seven controls are given as their layout names. An empty
    // focusedControl equals none of those names, so by default hasFocus is false for every
    // control.
    RecordedWindow(QStringList& record, QString focusedControl = {})
        : ExamControlSet{QStringLiteral("编辑框1"),    QStringLiteral("编辑框2"),
                         QStringLiteral("倒计时标签"), QStringLiteral("标签7"),
                         QStringLiteral("单选框1"),    QStringLiteral("单选框2"),
                         QStringLiteral("按钮1")},
          focused(std::move(focusedControl)), done(&record) {}

    // Name of the control that hasFocus reports as holding the focus, compared by plain string
    // equality.
    QString focused;
    // isChecked is true only for the radio equal to this name. setChecked records its call but
    // never changes this name, so every read in a test gives the same answer.
    QString checked = QStringLiteral("单选框1");
    // Every call that changes something appends one line here. isChecked is const, yet it can
    // still append, because only the pointer is const and the list is not.
    QStringList* done;

    // Returns the edit's name plus a fixed suffix, so a test can tell from the string alone which
    // edit was read. Reading records nothing.
    std::u16string text(const Edit& edit) const {
        return (edit + QStringLiteral("的文字")).toStdU16String();
    }
    // Records "label := text". The view is copied into a std::u16string first, because
    // QString::fromStdU16String takes a std::u16string.
    void setText(const Label& label, std::u16string_view text) {
        *done << label + QStringLiteral(" := ") + QString::fromStdU16String(std::u16string(text));
    }
    bool hasFocus(const Control& control) const { return focused == control; }
    void focusWindow() { *done << QStringLiteral("focus to the window"); }
    void focus(const Edit& edit) { *done << QStringLiteral("focus to ") + edit; }
    // Records "enable X" or "disable X", so a test sees the order of focus moves and enable
    // changes.
    void setEnabled(const Control& control, bool enabled) {
        *done << (enabled ? QStringLiteral("enable ") : QStringLiteral("disable ")) + control;
    }
    // Records the read before answering, so a test can see that the adapter asked the window. The
    // answer comes from checked alone.
    bool isChecked(const Radio& radio) const {
        *done << QStringLiteral("read ") + radio;
        return checked == radio;
    }
    void setChecked(const Radio& radio, bool on) {
        *done << (on ? QStringLiteral("check ") : QStringLiteral("uncheck ")) + radio;
    }
    // Records the period as a number; setTimerPeriod(1000) gives "clock 1000".
    void setTimerPeriod(int milliseconds) { *done << QStringLiteral("clock %1").arg(milliseconds); }
    // Records the title and the text joined by ": ", so one line holds the whole message.
    void tell(std::u16string_view title, std::u16string_view text) {
        *done << QStringLiteral("tell ") + QString::fromStdU16String(std::u16string(title)) +
                     QStringLiteral(": ") + QString::fromStdU16String(std::u16string(text));
    }
};

} // namespace

// Lets ExamControl serve as a QTest data column and pass through QFETCH, as enable_data and
// radios_data need.
Q_DECLARE_METATYPE(ExamControl)

class WindowExamControlsTest : public QObject {
    Q_OBJECT

private slots:
    void readAndWrite_data();
    void readAndWrite();
    void enable_data();
    void enable();
    void radios_data();
    void radios();
};

// Each operation reaches the control its name means.
void WindowExamControlsTest::readAndWrite_data() {
    // Selects a case in readAndWrite: 0 and 1 read a setting, and 2 to 5 only write.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QStringList>("done");
    QTest::addColumn<QString>("read");
    // Setting::SecondsPerTable reaches 编辑框1: the read returns that name with the suffix, and the
    // record stays empty.
    QTest::newRow("text of 编辑框1") << 0 << QStringList() << QStringLiteral("编辑框1的文字");
    QTest::newRow("text of 编辑框2") << 1 << QStringList() << QStringLiteral("编辑框2的文字");
    QTest::newRow("exam total caption")
        << 2 << QStringList{QStringLiteral("倒计时标签 := 考试总时间：4秒")} << QString();
    QTest::newRow("countdown caption")
        << 3 << QStringList{QStringLiteral("标签7 := 时间倒计时：3秒")} << QString();
    QTest::newRow("timer") << 4 << QStringList{QStringLiteral("clock 1000")} << QString();
    // QCOMPARE checks the order of the list, so the row holds only if refuseTableCount tells first
    // and then moves the focus to 编辑框2.
    QTest::newRow("table count refused")
        << 5
        << QStringList{QStringLiteral("tell 提示: 考试桌数不能超过100000桌．"),
                       QStringLiteral("focus to 编辑框2")}
        << QString();
}

void WindowExamControlsTest::readAndWrite() {
    QFETCH(int, operation);
    QFETCH(QStringList, done);
    QFETCH(QString, read);
    QStringList recorded;
    // Each row gets a new list and a new window, so the record holds only this operation. The
    // temporary RecordedWindow is handed to the adapter while still pointing at recorded.
    WindowExamControls<RecordedWindow> controls{RecordedWindow(recorded)};
    QString got;
    // For the write cases got stays empty, which matches the empty read column.
    switch (operation) {
    case 0:
        got = QString::fromStdU16String(controls.settingText(Setting::SecondsPerTable));
        break;
    case 1:
        got = QString::fromStdU16String(controls.settingText(Setting::TableCount));
        break;
    case 2:
        controls.setCaption(Caption::ExamTotal, u"考试总时间：4秒");
        break;
    case 3:
        controls.setCaption(Caption::Countdown, u"时间倒计时：3秒");
        break;
    case 4:
        controls.setTimerPeriod(1000);
        break;
    case 5:
        controls.refuseTableCount();
        break;
    }
    QCOMPARE(recorded, done);
    QCOMPARE(got, read);
}

// A control being disabled while it has the focus gives it to the window
// first; any other change touches the control alone.
void WindowExamControlsTest::enable_data() {
    QTest::addColumn<ExamControl>("control");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QStringList>("done");
    const struct {
        ExamControl control;
        const char* name;
    } all[] = {
        {ExamControl::SecondsPerTableEdit, "编辑框1"}, {ExamControl::TableCountEdit, "编辑框2"},
        {ExamControl::FemaleRadio, "单选框1"},         {ExamControl::MaleRadio, "单选框2"},
        {ExamControl::StartButton, "按钮1"},
    };
    for (const auto& each : all) {
        const QString name = QString::fromUtf8(each.name);
        // With the focus on the control being disabled, the focus goes to the window and is
        // recorded before the disable.
        QTest::addRow("disable %s with the focus", each.name)
            << each.control << false << name
            << QStringList{QStringLiteral("focus to the window"),
                           QStringLiteral("disable ") + name};
        // "elsewhere" is no control name, so hasFocus is false and only the disable is recorded.
        QTest::addRow("disable %s, focus elsewhere", each.name)
            << each.control << false << QStringLiteral("elsewhere")
            << QStringList{QStringLiteral("disable ") + name};
        // Enabling never moves the focus, even when the control already has it.
        QTest::addRow("enable %s with the focus", each.name)
            << each.control << true << name << QStringList{QStringLiteral("enable ") + name};
    }
}

void WindowExamControlsTest::enable() {
    QFETCH(ExamControl, control);
    QFETCH(bool, enabled);
    QFETCH(QString, focused);
    QFETCH(QStringList, done);
    QStringList recorded;
    WindowExamControls<RecordedWindow> controls{RecordedWindow(recorded, focused)};
    controls.setControlEnabled(control, enabled);
    QCOMPARE(recorded, done);
}

// Only the two radio buttons have a checked state: the others read as not
// checked and are left alone.
void WindowExamControlsTest::radios_data() {
    QTest::addColumn<ExamControl>("control");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("done");
    // 单选框1 reads as checked because RecordedWindow starts with it checked. The read is recorded
    // before the check.
    QTest::newRow("单选框1") << ExamControl::FemaleRadio << true
                             << QStringList{QStringLiteral("read 单选框1"),
                                            QStringLiteral("check 单选框1")};
    // 单选框2 reads as unchecked, yet setChecked still reaches it.
    QTest::newRow("单选框2") << ExamControl::MaleRadio << false
                             << QStringList{QStringLiteral("read 单选框2"),
                                            QStringLiteral("check 单选框2")};
    // A control that is not a radio reads as false without asking the window, and setChecked
    // leaves it alone, so nothing is recorded.
    QTest::newRow("编辑框1") << ExamControl::SecondsPerTableEdit << false << QStringList();
    QTest::newRow("编辑框2") << ExamControl::TableCountEdit << false << QStringList();
    QTest::newRow("按钮1") << ExamControl::StartButton << false << QStringList();
}

void WindowExamControlsTest::radios() {
    QFETCH(ExamControl, control);
    QFETCH(bool, checked);
    QFETCH(QStringList, done);
    QStringList recorded;
    // 单选框1 is the one checked.
    WindowExamControls<RecordedWindow> controls{RecordedWindow(recorded)};
    QCOMPARE(controls.isChecked(control), checked);
    controls.setChecked(control, true);
    QCOMPARE(recorded, done);
}

// No QApplication is created, because RecordedWindow builds no widgets.
QTEST_APPLESS_MAIN(WindowExamControlsTest)
#include "tst_window_exam_controls.moc"
