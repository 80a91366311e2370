/*
 * Drives a real MainWindow for tests. The constructor builds it on m_state with callbacks that
 * record each clip request, paired with the countdown caption shown at that moment, and each exit
 * code; it then shows the window centred and waits until it is active. Helpers look up controls by
 * object name and send keys and clicks through the window's handle. tick() fires the clock's
 * signal directly instead of waiting for time to pass. Free functions build expected request and
 * caption strings and report which controls changed their enabled state between two snapshots.
 */
#include "WiredWindow.h"

#include "tests/support/ClickThroughWindow.h"
#include "tests/support/ClipNames.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/MainWindow.h"
#include "linux/ui/TickTimer.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace kestrava {

WiredWindow::WiredWindow() {
    m_window = std::make_unique<MainWindow>(
        m_state, [this](ClipId clip) { m_requests << request(clip, countdownCaption()); },
        [this](int code) { m_exitCodes.push_back(code); }, [](bool) {});
    m_window->onMainWindowCreated();
    m_window->showCentred();
    // Keys and clicks go to handle(), so they reach the program only once the window is active;
    // qFatal ends the whole run rather than failing one test.
    if (!QTest::qWaitForWindowActive(m_window.get())) {
        qFatal("main window not active");
    }
}

WiredWindow::~WiredWindow() = default;

QWindow* WiredWindow::handle() {
    return m_window->windowHandle();
}

QWidget* WiredWindow::control(const char* name) {
    QWidget* widget = m_window->findChild<QWidget*>(QString::fromUtf8(name));
    // A missing name aborts the process, so callers never receive null.
    if (widget == nullptr) {
        qFatal("no control %s", name);
    }
    return widget;
}

TickTimer* WiredWindow::clock() {
    auto* timer = m_window->findChild<TickTimer*>(QStringLiteral("时钟1"));
    if (timer == nullptr) {
        qFatal("no 时钟1");
    }
    return timer;
}

QString WiredWindow::countdownCaption() {
    return static_cast<CaptionLabel*>(control("标签7"))->text();
}

QString WiredWindow::totalCaption() {
    return static_cast<CaptionLabel*>(control("倒计时标签"))->text();
}

void WiredWindow::key(int key) {
    QTest::keyClick(handle(), Qt::Key(key));
}

// Ctrl+A then Delete clears the box, so the typed text replaces its old contents rather than
// adding to it.
void WiredWindow::typeInto(const char* editBox, const QString& text) {
    clickThroughWindow(control(editBox));
    QTest::keyClick(handle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(handle(), Qt::Key_Delete);
    for (const QChar character : text) {
        // toLatin1 gives 0 for characters outside Latin-1, so only Latin-1 text, such as digits,
        // is typed faithfully.
        QTest::keyClick(handle(), character.toLatin1());
    }
}

void WiredWindow::chooseMenuItem(const QString& item) {
    QMenuBar* bar = m_window->menuBar();
    QAction* menuAction = bar->actions().value(0);
    QVERIFY(menuAction != nullptr);
    QTest::mouseClick(handle(), Qt::LeftButton, {},
                      bar->mapTo(m_window.get(), bar->actionGeometry(menuAction).center()));
    QMenu* menu = menuAction->menu();
    QTRY_VERIFY(menu->isVisible());
    QAction* chosen = nullptr;
    // When several items share the text, the last one in the menu is chosen.
    for (QAction* action : menu->actions()) {
        if (action->text() == item) {
            chosen = action;
        }
    }
    QVERIFY2(chosen != nullptr, qPrintable(item));
    // The pointer travels to the item before the click, as a user's hand
    // does, so the menu has highlighted it when the button goes down.
    const QPoint onItem = menu->actionGeometry(chosen).center();
    QTest::mouseMove(menu->windowHandle(), onItem + QPoint(0, -4));
    QTest::mouseMove(menu->windowHandle(), onItem);
    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, onItem);
}

bool WiredWindow::tick() {
    TickTimer* timer = clock();
    // A stopped clock is left alone and reported as false, so a loop of tick() calls ends once the
    // program stops its timer.
    if (!timer->isActive()) {
        return false;
    }
    emit timer->ticked();
    return true;
}

QString request(ClipId clip, const QString& countdownCaption) {
    return QStringLiteral("%1 @ %2").arg(clipName(clip), countdownCaption);
}

// For example, countdownAt(5) gives 时间倒计时：5秒.
QString countdownAt(int r) {
    return QStringLiteral("时间倒计时：%1秒").arg(r);
}

EnabledSnapshot enabledControls(QWidget* window) {
    // The control's own state, not the one it inherits, so that a window
    // blocked by a modal one still shows what the exam did to its controls.
    EnabledSnapshot snapshot;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        snapshot.emplace_back(widget, !widget->testAttribute(Qt::WA_ForceDisabled));
    }
    return snapshot;
}

QStringList changedControls(const EnabledSnapshot& before, const EnabledSnapshot& after) {
    QStringList changed;
    for (const auto& [widget, enabled] : after) {
        for (const auto& [earlier, wasEnabled] : before) {
            // Widgets present in only one snapshot are never reported; a changed widget without an
            // object name is listed by its class name.
            if (earlier == widget && wasEnabled != enabled) {
                changed << (widget->objectName().isEmpty()
                                ? QString::fromLatin1(widget->metaObject()->className())
                                : widget->objectName());
            }
        }
    }
    // Sorting makes the list independent of the order in which findChildren returned the widgets.
    changed.sort();
    return changed;
}

} // namespace kestrava
