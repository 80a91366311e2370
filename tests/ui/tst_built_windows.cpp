// The Linux program's two windows and its menu, as built, held against
// their one description (ui/): every control's kind, names, text, place,
// font, colours and first state, the Tab cycles, the menu's items and the
// clip of every audition button.
#include "exam/ExamState.h"
#include "linux/ui/AnnouncerRadio.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/GroupBox.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/PictureBox.h"
#include "linux/ui/QtText.h"
#include "linux/ui/SettingEdit.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowStyle.h"
#include "tests/support/WhileModal.h"
#include "ui/AuditionRow.h"
#include "ui/AuditionWindowDescription.h"
#include "ui/MainWindowDescription.h"
#include "ui/ProgramMenu.h"
#include "ui/UsageMessage.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

using namespace kestrava;

namespace {

enum class Window { Main, Audition };

const WindowDescription& describe(Window window) {
    return window == Window::Main ? mainWindowDescription() : auditionWindowDescription();
}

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
    if (auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (auto* banner = qobject_cast<const BannerLabel*>(widget)) {
        return banner->text();
    }
    if (auto* label = qobject_cast<const TransparentLabel*>(widget)) {
        return label->text();
    }
    return {};
}

bool isKind(const QWidget* widget, ControlKind kind) {
    switch (kind) {
    case ControlKind::Banner:
        return qobject_cast<const BannerLabel*>(widget) != nullptr;
    case ControlKind::Label:
        return qobject_cast<const CaptionLabel*>(widget) != nullptr ||
               qobject_cast<const QLabel*>(widget) != nullptr;
    case ControlKind::TransparentLabel:
        return qobject_cast<const TransparentLabel*>(widget) != nullptr;
    case ControlKind::GroupBox:
        return qobject_cast<const GroupBox*>(widget) != nullptr;
    case ControlKind::EditBox:
        return dynamic_cast<const SettingEdit*>(widget) != nullptr;
    case ControlKind::RadioButton:
        return qobject_cast<const AnnouncerRadio*>(widget) != nullptr;
    case ControlKind::PushButton:
        return qobject_cast<const QPushButton*>(widget) != nullptr;
    case ControlKind::PictureBox:
        return qobject_cast<const PictureBox*>(widget) != nullptr;
    }
    return false;
}

// The colour in which the control's text comes out: a CaptionLabel and the
// banner paint red themselves, the others take their palette's.
QColor textColour(const QWidget* widget) {
    if (qobject_cast<const CaptionLabel*>(widget) != nullptr ||
        qobject_cast<const BannerLabel*>(widget) != nullptr) {
        return red;
    }
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) {
        return widget->palette().color(QPalette::Active, QPalette::Text);
    }
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

// Checks the built windows control by control against their descriptions. init() gives each test
// function a fresh, active main window, and cleanup() drops both windows.
class BuiltWindowsTest : public QObject {
    Q_OBJECT

private:
    ExamState m_state;
    // Clips the play callbacks were asked for; cleared in each init().
    std::vector<ClipId> m_played;
    std::unique_ptr<MainWindow> m_main;
    // Created only by the tests that need it, with m_main passed first, and reset before the main
    // window in cleanup().
    std::unique_ptr<AuditionWindow> m_audition;

    // The top-level widget under which a window's named controls and its focus widget are looked
    // up.
    QWidget* top(Window window) {
        return window == Window::Main ? static_cast<QWidget*>(m_main.get()) : m_audition.get();
    }
    // What a control without a group box stands in.
    QWidget* client(Window window) {
        return window == Window::Main ? m_main->centralWidget() : m_audition.get();
    }
    // Searches every descendant by object name; null when none has the name.
    QWidget* control(Window window, std::u16string_view name) {
        return top(window)->findChild<QWidget*>(qText(name));
    }

    // One data row per window, for the tests that check a whole window.
    void addWindowRows() {
        QTest::addColumn<Window>("window");
        QTest::newRow("main window") << Window::Main;
        QTest::newRow("audition window") << Window::Audition;
    }

private slots:
    void init() {
        m_played.clear();
        // The main window's play callback records each clip; the other two callbacks do nothing.
        m_main = std::make_unique<MainWindow>(
            m_state, [this](ClipId clip) { m_played.push_back(clip); }, [](int) {}, [](bool) {});
        m_main->onMainWindowCreated();
        m_main->showCentred();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
    }
    void cleanup() {
        m_audition.reset();
        m_main.reset();
    }

    void control_data() {
        QTest::addColumn<Window>("window");
        QTest::addColumn<int>("index");
        for (const Window window : {Window::Main, Window::Audition}) {
            const WindowDescription& description = describe(window);
            for (std::size_t i = 0; i < description.controls.size(); ++i) {
                // One row per described control of both windows, tagged by window and control name
                // and carrying the control's index into description.controls.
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
        // The audition window is built only for its own rows, so rows for the main window test it
        // alone.
        if (window == Window::Audition) {
            m_audition = std::make_unique<AuditionWindow>(m_main.get(), [](ClipId) {});
            m_audition->show();
            QVERIFY(QTest::qWaitForWindowActive(m_audition.get()));
        }

        QWidget* widget = control(window, described.name);
        QVERIFY(widget != nullptr);
        QVERIFY(isKind(widget, described.kind));
        // A control with no described parent sits directly in the window's client; one with a
        // parent sits in the control of that name.
        QCOMPARE(widget->parentWidget(),
                 described.parent.empty() ? client(window) : control(window, described.parent));
        const LayoutRect& place = described.place;
        // The geometry is relative to that parent and must equal the described place exactly.
        QCOMPARE(widget->geometry(), QRect(place.x, place.y, place.width, place.height));
        QCOMPARE(controlText(widget), qText(described.text));
        // An empty described accessible name is not checked.
        if (!described.accessibleName.empty()) {
            QCOMPARE(widget->accessibleName(), qText(described.accessibleName));
        }

        const QFont font = fontFor(described.font);
        QCOMPARE(widget->font().families(), font.families());
        QCOMPARE(widget->font().bold(), font.bold());
        if (described.kind == ControlKind::TransparentLabel && window == Window::Audition) {
            // Made smaller where the text would not fit whole.
            QVERIFY(QFontInfo(widget->font()).pixelSize() <= QFontInfo(font).pixelSize());
        } else {
            QCOMPARE(QFontInfo(widget->font()).pixelSize(), QFontInfo(font).pixelSize());
        }

        // Face and Platform give no text colour to check. BlackOnParent is checked like
        // BlackOnFace, and RedOnWhite also checks the edit's base colour.
        switch (described.colour) {
        case ColourRole::RedOnFace:
            QCOMPARE(textColour(widget), red);
            break;
        case ColourRole::BlackOnFace:
        case ColourRole::BlackOnParent:
            QCOMPARE(textColour(widget), black);
            break;
        case ColourRole::RedOnWhite:
            QCOMPARE(textColour(widget), red);
            QCOMPARE(widget->palette().color(QPalette::Active, QPalette::Base), white);
            break;
        case ColourRole::Face:
        case ColourRole::Platform:
            break;
        }

        // The first state: visible and enabled; checked and focused as the
        // window's first moment leaves them.
        QVERIFY(widget->isVisible());
        QVERIFY(widget->isEnabled());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Only the control named firstChecked may be checked, and only firstFocus may hold the
            // window's focus.
            QCOMPARE(button->isChecked(), described.name == description.firstChecked);
        }
        QCOMPARE(widget == top(window)->focusWidget(), described.name == description.firstFocus);
    }

    void window_data() { addWindowRows(); }
    void window() {
        QFETCH(Window, window);
        const WindowDescription& description = describe(window);
        if (window == Window::Audition) {
            m_audition = std::make_unique<AuditionWindow>(m_main.get(), [](ClipId) {});
            m_audition->show();
            QVERIFY(QTest::qWaitForWindowActive(m_audition.get()));
        }
        QCOMPARE(top(window)->windowTitle(), qText(description.title));
        // An empty accessible name falls back to the title, so the described accessible name must
        // match whichever of the two the window shows.
        QCOMPARE(top(window)->accessibleName().isEmpty() ? top(window)->windowTitle()
                                                         : top(window)->accessibleName(),
                 qText(description.accessibleName));
        // The audition window has no frame: its outer size is its size.
        if (window == Window::Audition) {
            QCOMPARE(top(window)->size(), QSize(description.width, description.height));
        } else {
            // The main window's outer size comes from MainWindow::outerSize(), not from the
            // widget's own size.
            QCOMPARE(MainWindow::outerSize(), QSize(description.width, description.height));
        }
    }

    // Tab from the first control of the cycle goes round it once, Shift+Tab
    // back the other way.
    void tabCycle_data() { addWindowRows(); }
    void tabCycle() {
        QFETCH(Window, window);
        const WindowDescription& description = describe(window);
        if (window == Window::Audition) {
            m_audition = std::make_unique<AuditionWindow>(m_main.get(), [](ClipId) {});
            m_audition->show();
            QVERIFY(QTest::qWaitForWindowActive(m_audition.get()));
        }
        QStringList cycle;
        for (const std::u16string_view name : description.tabCycle) {
            cycle << qText(name);
        }
        // Focus starts on the cycle's first control, and each of n Tab presses, for a cycle of n,
        // records where focus lands.
        control(window, description.tabCycle.front())->setFocus(Qt::OtherFocusReason);
        QStringList forwards;
        for (qsizetype i = 0; i < cycle.size(); ++i) {
            QTest::keyClick(top(window)->windowHandle(), Qt::Key_Tab);
            forwards << top(window)->focusWidget()->objectName();
        }
        QStringList backwards;
        for (qsizetype i = 0; i < cycle.size(); ++i) {
            // Backtab starts from where the forward pass ended, the first control again, and
            // prepending restores forward order. For a cycle A, B, C, forwards is B, C, A;
            // backwards visits C, B, A and records A, B, C.
            QTest::keyClick(top(window)->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            backwards.prepend(top(window)->focusWidget()->objectName());
        }
        // Round once from the first control and back again.
        QCOMPARE(backwards, cycle);
        // Rotated by one, the cycle is the order Tab visits after the first control.
        cycle.append(cycle.takeFirst());
        QCOMPARE(forwards, cycle);
    }

    void menu() {
        const ProgramMenu& described = programMenu();
        QMenuBar* bar = m_main->menuBar();
        QCOMPARE(bar->accessibleName(), qText(described.barAccessibleName));
        const QList<QAction*> menus = bar->actions();
        // The bar must hold exactly one menu, whose item captions match the described items in
        // order.
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menus.front()->text(), qText(described.caption));
        QMenu* menu = menus.front()->menu();
        QCOMPARE(menu->accessibleName(), qText(described.accessibleName));
        QStringList items;
        for (const QAction* action : menu->actions()) {
            items << action->text();
        }
        QStringList expected;
        for (const MenuItem& item : described.items) {
            expected << qText(item.caption);
        }
        QCOMPARE(items, expected);
    }

    // 使用说明 shows the described message, caption and text.
    void usageMessage() {
        const ProgramMenu& described = programMenu();
        QMenu* menu = m_main->menuBar()->actions().front()->menu();
        QAction* item = nullptr;
        for (std::size_t i = 0; i < described.items.size(); ++i) {
            if (described.items[i].command == MenuCommand::ShowUsage) {
                // The described and built items share one order, so the index of the ShowUsage
                // item picks the built action.
                item = menu->actions().at(static_cast<qsizetype>(i));
            }
        }
        QVERIFY(item != nullptr);
        QString caption;
        QString text;
        // Triggering the item opens the message box in a nested loop. inside reads the box's title
        // and text, then presses Return so that trigger() returns, and the comparisons run
        // afterwards.
        QVERIFY(whileModal(
            "QMessageBox", [&] { item->trigger(); },
            [&](QWidget* modal) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                caption = box->windowTitle();
                text = box->text();
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            }));
        QCOMPARE(caption, qText(kestrava::usageMessage.caption));
        QCOMPARE(text, qText(kestrava::usageMessage.text));
    }

    // Each play button sounds the clip of its row, and nothing else does.
    void playButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<ClipId>("clip");
        // Two rows per audition row, one per button, each tagged by the button's name.
        for (const AuditionRow& row : auditionRows()) {
            QTest::newRow(qPrintable(qText(row.femaleButton)))
                << qText(row.femaleButton) << row.femaleClip;
            QTest::newRow(qPrintable(qText(row.maleButton)))
                << qText(row.maleButton) << row.maleClip;
        }
    }
    void playButton() {
        QFETCH(QString, button);
        QFETCH(ClipId, clip);
        // A fresh audition window whose play callback records into m_played, so the click's clip
        // can be checked.
        m_audition = std::make_unique<AuditionWindow>(
            m_main.get(), [this](ClipId played) { m_played.push_back(played); });
        m_audition->show();
        QVERIFY(QTest::qWaitForWindowActive(m_audition.get()));
        auto* pushButton = m_audition->findChild<QPushButton*>(button);
        QVERIFY(pushButton != nullptr);
        QTest::mouseClick(pushButton, Qt::LeftButton);
        // The one click must have played exactly one clip, the row's own.
        QCOMPARE(m_played, std::vector<ClipId>{clip});
    }
};

QTEST_MAIN(BuiltWindowsTest)
#include "tst_built_windows.moc"
