// The main window driven like a user drives it: keys and clicks go through
// the window handle, so focus handling and modality are Qt's real ones.
#include "exam/ExamContext.h"
#include "exam/ExamControls.h"
#include "exam/ExamState.h"
#include "tests/support/ClickThroughWindow.h"
#include "tests/support/WhileModal.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/FacesPresent.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/TickTimer.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowStyle.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace kestrava;

namespace {

// Picks what a control displays by trying each type in turn. Any other type gives a marker string
// that no expected text in freshStartControls equals, so such a control fails the comparison.
QString controlText(const QWidget* widget) {
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) {
        return box->title();
    }
    if (auto* caption = qobject_cast<const CaptionLabel*>(widget)) {
        return caption->text();
    }
    if (auto* banner = qobject_cast<const BannerLabel*>(widget)) {
        return banner->text();
    }
    if (auto* label = qobject_cast<const TransparentLabel*>(widget)) {
        return label->text();
    }
    return QStringLiteral("<unknown kind>");
}

// Runs `inspect` on the modal box that `open` shows, then closes it with
// Enter sent to the box's own window. True if a box came up.
bool whileMessageBox(const std::function<void()>& open,
                     const std::function<void(QMessageBox*)>& inspect) {
    // whileModal waits for a widget of the named class. inspect runs while the box is up, and
    // Return then goes to the box's own window handle rather than the main window.
    return whileModal("QMessageBox", open, [&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        inspect(box);
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
}

} // namespace

// init gives each test function a fresh state, fresh records and a new window, and cleanup
// destroys them, so no focus, text or checked state carries over between tests.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Passed by reference to the window, so tests can read what the exam wrote into it, such as
    // tableBoundaries.
    ExamState m_state;
    // Each ClipId the window asks to play, in order.
    std::vector<ClipId> m_played;
    // Each code the window passes to its exit callback; the exit menu item is expected to add
    // exactly one 0.
    std::vector<int> m_exitCodes;
    std::unique_ptr<MainWindow> m_window;

    // Finds a child by object name and stops the whole run with qFatal when none is found, so a
    // renamed control fails at once instead of through a null pointer. T narrows the search, so a
    // child of the wrong type also counts as missing.
    template <typename T = QWidget> T* control(const char* name) {
        T* widget = m_window->findChild<T*>(QString::fromUtf8(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }
    // The window's ExamControls adapter, the same one the exam logic drives.
    ExamControls& controls() { return m_window->exam().controls; }
    // Keys sent to the QWindow go through Qt's own event delivery, so the window's focus handling
    // decides which widget gets them.
    QWindow* handle() { return m_window->windowHandle(); }
    // An empty name clears whatever focus the window holds, which stands for "no control focused";
    // any other name focuses that control.
    void focus(const QByteArray& name) {
        if (name.isEmpty()) {
            QWidget* focused = m_window->focusWidget();
            if (focused != nullptr) {
                focused->clearFocus();
            }
        } else {
            control(name.constData())->setFocus(Qt::OtherFocusReason);
        }
    }
    // Gives an empty name when nothing has the focus, matching the empty entries in the data
    // tables.
    QByteArray focusedName() {
        QWidget* focused = m_window->focusWidget();
        return focused == nullptr ? QByteArray() : focused->objectName().toUtf8();
    }

private slots:
    void init() {
        m_state = ExamState{};
        m_played.clear();
        m_exitCodes.clear();
        // The three callbacks record played clips and exit codes; the last one ignores its flag.
        m_window = std::make_unique<MainWindow>(
            m_state, [this](ClipId clip) { m_played.push_back(clip); },
            [this](int code) { m_exitCodes.push_back(code); }, [](bool) {});
        // onMainWindowCreated runs before the window is shown, and the test waits until the window
        // is active, so focus and keys behave as they do for a user.
        m_window->onMainWindowCreated();
        m_window->showCentred();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void freshStartControls_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRect>("placeInClientArea");
        QTest::addColumn<QFont>("font");

        // Each place is in the central widget's coordinates. Each font comes from the style
        // functions the window uses.
        const struct {
            const char* name;
            const char* text;
            QRect place;
            QFont font;
        } rows[] = {
            {"标签1", "Kestrava", {40, 8, 416, 64}, titleFont()},
            {"分组框1", "考试时间设定：", {40, 79, 416, 88}, guiFont()},
            {"标签2", "每桌考试时间:", {77, 116, 103, 24}, plain16Font()},
            {"编辑框1", "60", {186, 116, 32, 24}, bold16Font()},
            {"标签3", "秒", {223, 116, 32, 24}, plain16Font()},
            {"标签5", "考试桌数:", {271, 116, 70, 24}, plain16Font()},
            {"编辑框2", "10", {349, 116, 32, 24}, bold16Font()},
            {"标签6", "桌", {385, 116, 32, 24}, plain16Font()},
            {"分组框2", "提示信息：", {40, 196, 416, 164}, guiFont()},
            {"透明标签1",
             "考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n"
             "开始考试和结束考试自动语音提示．\r\n\r\n每桌考试时间结束前5秒也会有提示音．",
             {57, 216, 384, 80},
             plain16Font()},
            {"倒计时标签", "考试总时间：0秒．", {57, 303, 213, 24}, bold16Font()},
            {"标签7", "时间倒计时：0秒．", {57, 328, 213, 24}, bold16Font()},
            {"单选框1", "女播音员", {40, 374, 95, 24}, guiFont()},
            {"单选框2", "男播音员", {166, 374, 95, 24}, guiFont()},
            {"按钮1", "开始考试", {381, 374, 73, 29}, guiFont()},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.name)
                << QByteArray(row.name) << QString::fromUtf8(row.text) << row.place << row.font;
        }
    }
    void freshStartControls() {
        QFETCH(QByteArray, name);
        QFETCH(QString, text);
        QFETCH(QRect, placeInClientArea);
        QFETCH(QFont, font);
        QWidget* widget = control(name.constData());
        QCOMPARE(controlText(widget), text);
        const QWidget* client = m_window->centralWidget();
        // Positions are mapped to the central widget, so the menu bar's height does not shift
        // them.
        QCOMPARE(QRect(widget->mapTo(client, QPoint(0, 0)), widget->size()), placeInClientArea);
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        // Only the family list, the pixel size and boldness are compared, not every QFont
        // attribute.
        QCOMPARE(widget->font().families(), font.families());
        QCOMPARE(widget->font().pixelSize(), font.pixelSize());
        QCOMPARE(widget->font().bold(), font.bold());
    }

    // Faces without font files (generic names, faces of another platform)
    // leave a list that names an installed face; a list without one stays
    // as it is, for fontconfig's substitution.
    void facesPresent_data() {
        QTest::addColumn<QStringList>("wanted");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("present");
        const QString noto = QStringLiteral("Noto Sans CJK SC");
        const QString ukai = QStringLiteral("AR PL UKai CN");
        // "Sans Serif" has no entry in installed, so only noto is left.
        QTest::newRow("generic default face before an installed one")
            << QStringList{QStringLiteral("Sans Serif"), noto} << QStringList{noto}
            << QStringList{noto};
        QTest::newRow("faces of another platform before an installed one")
            << QStringList{QStringLiteral("楷体"), QStringLiteral("KaiTi"), ukai}
            << QStringList{ukai} << QStringList{ukai};
        // Order follows wanted, not installed: ukai comes before noto even though installed lists
        // noto first, and "Sans Serif" drops out.
        QTest::newRow("installed faces keep the order asked for")
            << QStringList{ukai, QStringLiteral("Sans Serif"), noto} << QStringList{noto, ukai}
            << QStringList{ukai, noto};
        // When no wanted face is installed, the list comes back unchanged, generic name included.
        QTest::newRow("none installed: the list as it is")
            << QStringList{QStringLiteral("Sans Serif"), noto} << QStringList{}
            << QStringList{QStringLiteral("Sans Serif"), noto};
        // "noto sans cjk sc" matches the installed name regardless of case, and the spelling asked
        // for is kept.
        QTest::newRow("case aside") << QStringList{QStringLiteral("noto sans cjk sc")}
                                    << QStringList{noto}
                                    << QStringList{QStringLiteral("noto sans cjk sc")};
        // noto is asked for twice; the second copy and "Sans Serif" are dropped.
        QTest::newRow("a face asked for twice is kept once")
            << QStringList{noto, QStringLiteral("Sans Serif"), noto} << QStringList{noto}
            << QStringList{noto};
    }
    void facesPresent() {
        QFETCH(QStringList, wanted);
        QFETCH(QStringList, installed);
        QFETCH(QStringList, present);
        QCOMPARE(kestrava::facesPresent(wanted, installed), present);
    }

    // Each window font names the face it is drawn in first, so that Qt
    // loads it at once instead of asking fontconfig for the fallbacks of a
    // face that has no files.
    void windowFontsNameTheirFaceFirst_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("title font") << titleFont();
        QTest::newRow("bold 16 font") << bold16Font();
        QTest::newRow("plain 16 font") << plain16Font();
        QTest::newRow("GUI font") << guiFont();
    }
    void windowFontsNameTheirFaceFirst() {
        QFETCH(QFont, font);
        QVERIFY(!font.families().isEmpty());
        // QFontInfo resolves the face actually used, which must be the first family named.
        QCOMPARE(QFontInfo(font).family(), font.families().constFirst());
    }

    void freshStartWindow() {
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Kestrava"));
        // frameGeometry includes the window frame, so 500x480 is the outer size. A minimum equal
        // to the maximum fixes the size.
        QCOMPARE(m_window->frameGeometry().size(), QSize(500, 480));
        QCOMPARE(m_window->minimumSize(), m_window->maximumSize());
        QVERIFY(!(m_window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_window->windowFlags() & Qt::WindowMinimizeButtonHint);
        // At start the focus is on 编辑框2, and 单选框1 is the checked radio.
        QCOMPARE(focusedName(), QByteArray("编辑框2"));
        QVERIFY(control<QRadioButton>("单选框1")->isChecked());
        QVERIFY(!control<QRadioButton>("单选框2")->isChecked());
        QVERIFY(!control<TickTimer>("时钟1")->isActive());
        QVERIFY(m_played.empty());
        QVERIFY(m_state.tableBoundaries.empty());
        const QIcon icon = m_window->windowIcon();
        // Exactly these five sizes, no more, no fewer.
        QCOMPARE(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32),
                                                      QSize(48, 48), QSize(64, 64)}));
        for (const QSize& size : icon.availableSizes()) {
            // Each size is a real picture: the stopwatch is opaque, the
            // corners around it transparent.
            const QImage image = icon.pixmap(size).toImage();
            QCOMPARE(image.size(), size);
            // For 16x16 the probe is at (8, 9), since 16*4/7 truncates to 9; for 48x48 it is at
            // (24, 27). The bottom-left corner pixel must be fully transparent.
            QCOMPARE(image.pixelColor(size.width() / 2, size.height() * 4 / 7).alpha(), 255);
            QCOMPARE(image.pixelColor(0, size.height() - 1).alpha(), 0);
        }

        const QList<QAction*> menus = m_window->menuBar()->actions();
        QCOMPARE(menus.size(), 1);
        // The & marks the access key and is part of the stored text.
        QCOMPARE(menus[0]->text(), QStringLiteral("F&程序说明"));
        QStringList items;
        for (const QAction* item : menus[0]->menu()->actions()) {
            // The three items carry no shortcuts and cannot be checked. Their order matters,
            // because usageMessage and exitMenuItemAsksForExitCodeZero reach them by index.
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(!item->isCheckable());
            items << item->text();
        }
        QCOMPARE(items, (QStringList{QStringLiteral("试听效果"), QStringLiteral("使用说明"),
                                     QStringLiteral("退出程序")}));
    }

    void editBoxesLook_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("编辑框1") << QByteArray("编辑框1");
        QTest::newRow("编辑框2") << QByteArray("编辑框2");
    }
    void editBoxesLook() {
        QFETCH(QByteArray, name);
        auto* edit = control<QLineEdit>(name.constData());
        // Only the horizontal bits are compared, so any vertical alignment passes.
        QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(edit->palette().color(QPalette::Text), red);
        QCOMPARE(edit->palette().color(QPalette::Base), white);
        QVERIFY(edit->hasFrame());
        // Any characters and any length are taken as typed.
        edit->clear();
        const QString typed = QStringLiteral("abc -x 60.5 99999999999999999999999999999999");
        edit->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), typed);
    }

    // Locked by 开始考试, the boxes look locked: no longer red on white.
    void lockedEditBoxesLookLocked() {
        // Both grabs are converted to RGB32 so that pixel() gives comparable colours before and
        // after.
        const QImage before = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        clickThroughWindow(control<QPushButton>("按钮1"));
        QVERIFY(!control("编辑框1")->isEnabled() && !control("编辑框2")->isEnabled());
        const QImage after = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const char* name : {"编辑框1", "编辑框2"}) {
            QWidget* edit = control(name);
            // The rectangle is mapped to the window, because grab() renders the whole window.
            const QRect place(edit->mapTo(m_window.get(), QPoint(0, 0)), edit->size());
            // Counts the pixels inside the edit's rectangle that the predicate accepts.
            const auto count = [&](const QImage& image, const std::function<bool(QColor)>& is) {
                int found = 0;
                for (int y = place.top(); y <= place.bottom(); ++y) {
                    for (int x = place.left(); x <= place.right(); ++x) {
                        found += is(QColor(image.pixel(x, y))) ? 1 : 0;
                    }
                }
                return found;
            };
            // Red means a red channel above 200 with green and blue both below 80.
            const auto isRed = [](QColor c) {
                return c.red() > 200 && c.green() < 80 && c.blue() < 80;
            };
            const auto isWhite = [](QColor c) {
                return c == QColor(Qt::white);
            };
            // For a 32x24 edit the area is 768: before the start more than 256 pixels must be pure
            // white, and afterwards fewer than 256, with no red pixel left.
            const int area = place.width() * place.height();
            QVERIFY2(count(before, isRed) > 0, name);
            QVERIFY2(count(before, isWhite) > area / 3, name);
            QVERIFY2(count(after, isRed) == 0, name);
            QVERIFY2(count(after, isWhite) < area / 3, name);
        }
    }

    void tabCycle_data() {
        QTest::addColumn<QByteArrayList>("disabled");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QByteArrayList>("expected");

        // One Tab per expected entry. The last entry is the starting control again, which shows
        // that the order wraps around.
        QTest::newRow("Tab, all enabled")
            << QByteArrayList{} << QByteArray("编辑框1") << true
            << QByteArrayList{"按钮1", "编辑框2", "单选框1", "单选框2", "编辑框1"};
        QTest::newRow("Shift+Tab, all enabled")
            << QByteArrayList{} << QByteArray("编辑框1") << false
            << QByteArrayList{"单选框2", "单选框1", "编辑框2", "按钮1", "编辑框1"};
        // Disabled edits are left out of the cycle in both directions.
        QTest::newRow("Tab after an exam")
            << QByteArrayList{"编辑框1", "编辑框2"} << QByteArray("单选框1") << true
            << QByteArrayList{"单选框2", "按钮1", "单选框1"};
        QTest::newRow("Shift+Tab after an exam")
            << QByteArrayList{"编辑框1", "编辑框2"} << QByteArray("单选框1") << false
            << QByteArrayList{"按钮1", "单选框2", "单选框1"};
        // With one enabled control, Tab keeps the focus on 按钮1.
        QTest::newRow("Tab, only one control enabled")
            << QByteArrayList{"编辑框1", "编辑框2", "单选框1", "单选框2"} << QByteArray("按钮1")
            << true << QByteArrayList{"按钮1", "按钮1"};
        // With nothing focused, Tab and Shift+Tab still give no focus.
        QTest::newRow("Tab with no control focused")
            << QByteArrayList{} << QByteArray() << true << QByteArrayList{"", ""};
        QTest::newRow("Shift+Tab with no control focused")
            << QByteArrayList{} << QByteArray() << false << QByteArrayList{"", ""};
    }
    void tabCycle() {
        QFETCH(QByteArrayList, disabled);
        QFETCH(QByteArray, start);
        QFETCH(bool, forward);
        QFETCH(QByteArrayList, expected);
        // Controls are disabled before focusing, so the starting control is always one that can
        // take the focus.
        for (const QByteArray& name : disabled) {
            control(name.constData())->setEnabled(false);
        }
        focus(start);
        QCOMPARE(focusedName(), start);
        QByteArrayList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(handle(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
            visited << focusedName();
        }
        QCOMPARE(visited, expected);
    }

    void arrowsOnRadioButtons_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<int>("key");
        // Every arrow key moves between the two radios, in both directions.
        for (const auto& [key, keyName] :
             {std::pair{Qt::Key_Right, "Right"}, std::pair{Qt::Key_Left, "Left"},
              std::pair{Qt::Key_Up, "Up"}, std::pair{Qt::Key_Down, "Down"}}) {
            QTest::addRow("女 %s", keyName)
                << QByteArray("单选框1") << QByteArray("单选框2") << int(key);
            QTest::addRow("男 %s", keyName)
                << QByteArray("单选框2") << QByteArray("单选框1") << int(key);
        }
    }
    void arrowsOnRadioButtons() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(int, key);
        auto* source = control<QRadioButton>(from.constData());
        auto* target = control<QRadioButton>(to.constData());
        // The state a user meets: the focused button is the checked one.
        source->setChecked(true);
        target->setChecked(false);
        source->setFocus(Qt::OtherFocusReason);
        QSignalSpy sourceClicks(source, &QAbstractButton::clicked);
        QSignalSpy targetClicks(target, &QAbstractButton::clicked);
        // toggled on the target counts the check itself, apart from the click.
        QSignalSpy targetChecks(target, &QAbstractButton::toggled);

        QTest::keyClick(handle(), Qt::Key(key));

        QCOMPARE(focusedName(), to);
        QVERIFY(target->isChecked());
        QVERIFY(!source->isChecked());
        // Only the target emits clicked; the source stays silent.
        QCOMPARE(targetClicks.size(), 1);
        QCOMPARE(sourceClicks.size(), 0);
        // Checked before the click is raised, as for a mouse click.
        QCOMPARE(targetChecks.size(), 1);
    }

    void arrowsInEditBoxMoveTheCaret() {
        auto* edit = control<QLineEdit>("编辑框2");
        edit->setFocus(Qt::OtherFocusReason);
        // Left moves the caret from 2 to 1 and keeps the focus on the edit, so arrows in an edit
        // do not move between controls.
        edit->setCursorPosition(2);
        QTest::keyClick(handle(), Qt::Key_Left);
        QCOMPARE(edit->cursorPosition(), 1);
        QCOMPARE(focusedName(), QByteArray("编辑框2"));
    }

    void clickOnRadioIndicator_data() {
        QTest::addColumn<QByteArray>("clicked");
        QTest::newRow("unchecked 单选框2") << QByteArray("单选框2");
        QTest::newRow("already checked 单选框1") << QByteArray("单选框1");
    }
    void clickOnRadioIndicator() {
        QFETCH(QByteArray, clicked);
        auto* radio = control<QRadioButton>(clicked.constData());
        QSignalSpy clicks(radio, &QAbstractButton::clicked);
        // clickIndicator comes from the click-through support code and clicks the radio's
        // indicator.
        clickIndicator(radio);
        QCOMPARE(clicks.size(), 1);
        // A click only ever checks; it never clears the clicked button.
        QVERIFY(radio->isChecked());
    }

    void escapeClosesTheWindow_data() {
        QTest::addColumn<QByteArray>("focused");
        for (const char* name : {"编辑框1", "按钮1", "编辑框2", "单选框1", "单选框2"}) {
            QTest::newRow(name) << QByteArray(name);
        }
        // An empty name means no control has the focus; Escape must still close the window.
        QTest::newRow("no control") << QByteArray();
    }
    void escapeClosesTheWindow() {
        QFETCH(QByteArray, focused);
        focus(focused);
        QCOMPARE(focusedName(), focused);
        QTest::keyClick(handle(), Qt::Key_Escape);
        // After Escape the window is hidden.
        QVERIFY(!m_window->isVisible());
    }

    // Return, Enter and F1 are no commands of the window; a key held with
    // Alt is one, so it types nothing into a setting, as on Windows, where
    // it goes to the menu bar.
    void keysThatDoNothing_data() {
        QTest::addColumn<QByteArray>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // Six key combinations for each of the five controls, 30 rows in all.
        for (const char* name : {"编辑框1", "按钮1", "编辑框2", "单选框1", "单选框2"}) {
            QTest::addRow("Return in %s", name) << QByteArray(name) << int(Qt::Key_Return) << 0;
            QTest::addRow("Enter in %s", name) << QByteArray(name) << int(Qt::Key_Enter) << 0;
            QTest::addRow("F1 in %s", name) << QByteArray(name) << int(Qt::Key_F1) << 0;
            QTest::addRow("Alt+F in %s", name)
                << QByteArray(name) << int(Qt::Key_F) << int(Qt::AltModifier);
            QTest::addRow("Alt+1 in %s", name)
                << QByteArray(name) << int(Qt::Key_1) << int(Qt::AltModifier);
            QTest::addRow("Alt+Shift+A in %s", name)
                << QByteArray(name) << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ShiftModifier);
        }
    }
    void keysThatDoNothing() {
        QFETCH(QByteArray, focused);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        focus(focused);
        QSignalSpy starts(control<QPushButton>("按钮1"), &QAbstractButton::clicked);
        QSignalSpy females(control<QRadioButton>("单选框1"), &QAbstractButton::clicked);
        QSignalSpy males(control<QRadioButton>("单选框2"), &QAbstractButton::clicked);
        QTest::keyClick(handle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(focusedName(), focused);
        QVERIFY(m_window->isVisible());
        // Besides no clicks, the edits keep their starting texts 60 and 10 and no modal window
        // opens.
        QCOMPARE(starts.size() + females.size() + males.size(), 0);
        QCOMPARE(control<QLineEdit>("编辑框1")->text(), QStringLiteral("60"));
        QCOMPARE(control<QLineEdit>("编辑框2")->text(), QStringLiteral("10"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // 按钮1 disabling itself while it has the focus, as an exam start does.
    void disablingTheFocusedControlLeavesNoFocus() {
        // The adapter disables 按钮1 while it has the focus. Afterwards no control holds the focus,
        // Tab does not bring it back, and Escape still closes the window.
        focus("按钮1");
        controls().setControlEnabled(ExamControl::StartButton, false);
        QCOMPARE(focusedName(), QByteArray());
        QTest::keyClick(handle(), Qt::Key_Tab);
        QCOMPARE(focusedName(), QByteArray());
        QTest::keyClick(handle(), Qt::Key_Escape);
        QVERIFY(!m_window->isVisible());
    }

    void controlsAdapter() {
        ExamControls& adapter = controls();
        // At start the adapter reads 60, and after 编辑框2 is cleared it reads an empty string.
        QCOMPARE(QString::fromStdU16String(adapter.settingText(Setting::SecondsPerTable)),
                 QStringLiteral("60"));
        control<QLineEdit>("编辑框2")->clear();
        QCOMPARE(QString::fromStdU16String(adapter.settingText(Setting::TableCount)), QString());

        adapter.setCaption(Caption::ExamTotal, u"考试总时间：600秒");
        adapter.setCaption(Caption::Countdown, u"时间倒计时：599秒");
        // Caption::ExamTotal goes to 倒计时标签 and Caption::Countdown to 标签7.
        QCOMPARE(control<CaptionLabel>("倒计时标签")->text(), QStringLiteral("考试总时间：600秒"));
        QCOMPARE(control<CaptionLabel>("标签7")->text(), QStringLiteral("时间倒计时：599秒"));

        QSignalSpy clicks(control<QRadioButton>("单选框2"), &QAbstractButton::clicked);
        // The test expects both radios to read as checked after 单选框2 is checked through the
        // adapter, and 单选框1 to read unchecked only after an explicit false. None of these calls
        // emits clicked.
        adapter.setChecked(ExamControl::MaleRadio, true);
        QVERIFY(adapter.isChecked(ExamControl::MaleRadio));
        QVERIFY(adapter.isChecked(ExamControl::FemaleRadio));
        adapter.setChecked(ExamControl::FemaleRadio, false);
        QVERIFY(!adapter.isChecked(ExamControl::FemaleRadio));
        QCOMPARE(clicks.size(), 0);

        auto* clock = control<TickTimer>("时钟1");
        // A period of 1000 starts the clock with that period, and 0 stops it.
        adapter.setTimerPeriod(1000);
        QVERIFY(clock->isActive());
        QCOMPARE(clock->period(), 1000);
        adapter.setTimerPeriod(0);
        QVERIFY(!clock->isActive());

        adapter.setControlEnabled(ExamControl::SecondsPerTableEdit, false);
        QVERIFY(!control("编辑框1")->isEnabled());
        adapter.setControlEnabled(ExamControl::SecondsPerTableEdit, true);
        QVERIFY(control("编辑框1")->isEnabled());
    }

    void refusedTableCountGivesFocusBackToTheTableCount() {
        // The focus starts on 按钮1, so the final check shows that the refusal moved it to 编辑框2 once
        // the box closed.
        focus("按钮1");
        QString caption;
        QString text;
        const bool shown =
            whileMessageBox([&] { controls().refuseTableCount(); },
                            [&](QMessageBox* box) {
                                caption = box->windowTitle();
                                text = box->text();
                                QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                            });
        QVERIFY(shown);
        QCOMPARE(caption, QStringLiteral("提示"));
        QCOMPARE(text, QStringLiteral("考试桌数不能超过100000桌．"));
        QCOMPARE(focusedName(), QByteArray("编辑框2"));
    }

    void usageMessage() {
        // Index 1 of the only menu is 使用说明, as freshStartWindow's item order shows.
        QAction* usage = m_window->menuBar()->actions()[0]->menu()->actions()[1];
        QSignalSpy starts(control<QPushButton>("按钮1"), &QAbstractButton::clicked);
        QMessageBox* shown = nullptr;
        QString caption;
        QString text;
        // Starts at a value the final check rejects, so the check cannot pass unless inspect ran.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QList<QAbstractButton*> buttons;
        whileMessageBox([&] { usage->trigger(); },
                        [&](QMessageBox* box) {
                            shown = box;
                            caption = box->windowTitle();
                            text = box->text();
                            icon = box->icon();
                            buttons = box->buttons();
                            QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                            // The box is application modal and has no parent widget.
                            QCOMPARE(box->parentWidget(), nullptr);
                            // The main window takes no click while the message is up.
                            clickThroughWindow(control<QPushButton>("按钮1"));
                        });
        QVERIFY(shown != nullptr);
        QCOMPARE(caption, QStringLiteral("使用说明"));
        // The text is split on CRLF into exactly four lines; the first two are compared word for
        // word, and there is no trailing newline.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QStringLiteral("欢迎使用本软件，Kestrava！"));
        QCOMPARE(lines[1], QStringLiteral("先设置考试桌数,每桌考试时间,点击开始考试．"));
        QVERIFY(!text.endsWith(QStringLiteral("\n")));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QCOMPARE(buttons.size(), 1);
        // No clicked signal from 按钮1, so the click made while the box was up did not reach it.
        QCOMPARE(starts.size(), 0);
    }

    void exitMenuItemAsksForExitCodeZero() {
        // Index 2 of the only menu is 退出程序; triggering it must call the exit callback once, with
        // 0.
        QAction* exit = m_window->menuBar()->actions()[0]->menu()->actions()[2];
        exit->trigger();
        QCOMPARE(m_exitCodes, std::vector<int>{0});
    }
};

// QTEST_MAIN creates the application object that the widgets need.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
