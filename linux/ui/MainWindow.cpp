/*
 * Builds the main window and routes its events. The constructor makes the controls from the
 * description, then the menu, the exam context over a MainWindowControls adapter, and an Esc
 * shortcut. Button clicks, menu actions and clock ticks reach their handlers only through
 * handlersMayRun, so nothing runs before onMainWindowCreated or while the event gate is closed.
 * showCentred then shows the window with its place held by a move lock.
 */
#include "linux/ui/MainWindow.h"

#include "app/EventGate.h"
#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamStart.h"
#include "exam/TabCycle.h"
#include "linux/ui/AccessibleControls.h"
#include "linux/ui/AltAloneGuard.h"
#include "linux/ui/AnnouncerRadio.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/BuiltControls.h"
#include "linux/ui/CaptionLabel.h"
#include "linux/ui/MainWindowControls.h"
#include "linux/ui/OuterFrame.h"
#include "linux/ui/ProgramIcon.h"
#include "linux/ui/QtText.h"
#include "linux/ui/TaskMessage.h"
#include "linux/ui/TickTimer.h"
#include "linux/ui/WindowMoveLock.h"
#include "linux/ui/WindowPlacement.h"
#include "linux/ui/WindowStyle.h"
#include "ui/MainWindowDescription.h"
#include "ui/ProgramMenu.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <span>

namespace kestrava {

namespace {

void setTextColours(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, faceColour());
    widget->setPalette(palette);
}

} // namespace

MainWindow::MainWindow(ExamState& state, std::function<void(ClipId)> play,
                       std::function<void(int)> exitProgram,
                       std::function<void(bool)> keepSessionAwake)
    : m_exitProgram(std::move(exitProgram)) {
    installAccessibleControls();
    setWindowTitle(qText(mainWindowDescription().title));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Sized as if there were no frame: clientSizeFor with empty margins returns the outer size
    // unchanged.
    setFixedSize(clientSizeFor(outerSize(), {}));
    buildControls();
    buildMenu();
    new AltAloneGuard(this);

    // The widgets struct needs the built controls and the clock, so this has to follow
    // buildControls. The exam context then uses the controls; m_controls is declared before
    // m_exam, so it is destroyed after it.
    m_controls = std::make_unique<MainWindowControls>(
        MainWindowWidgets{{m_secondsPerTable, m_tableCount, m_examTotal, m_countdown, m_female,
                           m_male, m_startButton},
                          this,
                          m_clock});
    m_exam = std::make_unique<ExamContext>(
        ExamContext{state, *m_controls, std::move(play), std::move(keepSessionAwake)});

    // No control takes Esc for itself, so it closes the window from
    // anywhere in it, with or without a focused control.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

MainWindow::~MainWindow() = default;

QSize MainWindow::outerSize() {
    const WindowDescription& description = mainWindowDescription();
    return {description.width, description.height};
}

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->setAutoFillBackground(true);
    setTextColours(client, black);

    const WindowDescription& description = mainWindowDescription();
    // BuiltControls is a local: the widgets belong to client, so only the pointers looked up here
    // outlive it.
    const BuiltControls controls(description, *client);
    m_secondsPerTable = controls.get<QLineEdit>(mainWindowNames::secondsPerTable);
    m_tableCount = controls.get<QLineEdit>(mainWindowNames::tableCount);
    m_examTotal = controls.get<CaptionLabel>(mainWindowNames::examTotal);
    m_countdown = controls.get<CaptionLabel>(mainWindowNames::countdown);
    m_female = controls.get<AnnouncerRadio>(mainWindowNames::female);
    m_male = controls.get<AnnouncerRadio>(mainWindowNames::male);
    m_startButton = controls.get<QPushButton>(mainWindowNames::startButton);
    m_firstFocus = controls.widget(description.firstFocus);
    m_firstChecked = controls.get<AnnouncerRadio>(description.firstChecked);

    m_clock = new TickTimer(this);
    m_clock->setObjectName(QStringLiteral("时钟1"));

    // description.tabCycle needs at least as many entries as the array's five. StrongFocus lets
    // each control take focus both by Tab and by click.
    for (std::size_t i = 0; i < m_tabCycle.size(); ++i) {
        m_tabCycle[i] = controls.widget(description.tabCycle[i]);
        m_tabCycle[i]->setFocusPolicy(Qt::StrongFocus);
    }

    connect(m_startButton, &QPushButton::clicked, this, [this] { forward(startExam); });
    connect(m_female, &QAbstractButton::clicked, this, [this] { forward(selectFemale); });
    connect(m_male, &QAbstractButton::clicked, this, [this] { forward(selectMale); });
    // An arrow key on either radio button moves the choice to the other one of the pair.
    connect(m_female, &AnnouncerRadio::arrowPressed, this,
            [this] { moveAnnouncerChoice(m_female, m_male); });
    connect(m_male, &AnnouncerRadio::arrowPressed, this,
            [this] { moveAnnouncerChoice(m_male, m_female); });
    connect(m_clock, &TickTimer::ticked, this, [this] { forward(onTick); });
}

void MainWindow::buildMenu() {
    const ProgramMenu& description = programMenu();
    menuBar()->setFont(guiFont());
    menuBar()->setAccessibleName(qText(description.barAccessibleName));
    QMenu* menu = menuBar()->addMenu(qText(description.caption));
    menu->setFont(guiFont());
    menu->setAccessibleName(qText(description.accessibleName));
    for (const MenuItem& item : description.items) {
        // The command is captured by value, so each action runs the command of its own item.
        connect(menu->addAction(qText(item.caption)), &QAction::triggered, this,
                [this, command = item.command] { runMenuCommand(command); });
    }
}

void MainWindow::runMenuCommand(MenuCommand command) {
    // Menu commands pass through the same gate as the controls, Exit included.
    if (!handlersMayRun()) {
        return;
    }
    switch (command) {
    case MenuCommand::OpenAudition:
        // Returns only after the audition window has closed; its buttons use the same play
        // function as the exam.
        openAudition(*this, m_exam->play);
        return;
    case MenuCommand::ShowUsage:
        showUsage();
        return;
    case MenuCommand::Exit:
        m_exitProgram(0);
        return;
    }
}

// m_created is set first, so from this call on handlersMayRun depends only on the event gate.
// setChecked emits no clicked signal, so checking the first radio button runs no exam handler.
void MainWindow::onMainWindowCreated() {
    m_created = true;
    m_firstFocus->setFocus(Qt::OtherFocusReason);
    m_firstChecked->setChecked(true);
}

void MainWindow::showCentred() {
    // The native window must exist before the hint can be set on it, and
    // after the window flags have been set for the last time.
    winId();
    preventMoving(*this);
    // The lock holds the outer rectangle, frame included, centred by outer size on the primary
    // screen's geometry; other screens are not considered.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto* lock = new WindowMoveLock(
        *this, QRect(screen.topLeft() + centredTopLeft(screen.size(), outerSize()), outerSize()));
    lock->hold();
    show();
}

bool MainWindow::handlersMayRun() const {
    // False before onMainWindowCreated and whenever the event gate is closed; signals that arrive
    // then are dropped, not queued.
    return m_created && eventGateOpen();
}

void MainWindow::forward(void (*handler)(ExamContext&)) {
    if (handlersMayRun()) {
        handler(*m_exam);
    }
}

void MainWindow::moveAnnouncerChoice(AnnouncerRadio* from, AnnouncerRadio* to) {
    // A disabled target leaves both the focus and the choice unchanged.
    if (!to->isEnabled()) {
        return;
    }
    to->setFocus(Qt::OtherFocusReason);
    to->setChecked(true);
    // Both states are set before the click, so the handler it triggers already sees the new choice
    // in place.
    from->setChecked(false);
    // A click in every respect, so the handler runs as for the mouse.
    to->click();
}

// Replaces Qt's focus chain: nextInTabCycle picks the next or previous entry of m_tabCycle from
// the focused widget and skips hidden or disabled ones. Returning true tells Qt the key is
// handled, also when there is no target.
bool MainWindow::focusNextPrevChild(bool next) {
    // With no control focused, Tab and Shift+Tab do nothing.
    const auto target = nextInTabCycle(
        std::span<QWidget* const>(m_tabCycle), focusWidget(), next, [this](const QWidget* control) {
            // isVisibleTo(this) judges visibility relative to the window, so the test gives the
            // same answer before the window is shown.
            return control->isVisibleTo(this) && control->isEnabled();
        });
    if (target) {
        (*target)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing is never refused, also during an exam; the window's timer
    // goes with it.
    m_clock->setPeriod(0);
    event->accept();
}

} // namespace kestrava
