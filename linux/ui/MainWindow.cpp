#include "linux/ui/MainWindow.h"

#include "exam/CountdownTick.h"
#include "exam/ExamContext.h"
#include "exam/ExamStart.h"
#include "exam/TabCycle.h"
#include "linux/ui/AccessibleControls.h"
#include "linux/ui/AltAloneGuard.h"
#include "linux/ui/AnnouncerRadio.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/CaptionLabel.h"
#include "app/EventGate.h"
#include "linux/ui/GroupBox.h"
#include "linux/ui/MainWindowControls.h"
#include "linux/ui/OuterFrame.h"
#include "linux/ui/ProgramIcon.h"
#include "linux/ui/SettingEdit.h"
#include "linux/ui/TickTimer.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/UsageMessage.h"
#include "linux/ui/WindowMoveLock.h"
#include "linux/ui/WindowPlacement.h"
#include "linux/ui/WindowStyle.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <limits>

namespace kestrava {

namespace {

const QString helpText = QStringLiteral("考试总时间为：每桌考试时间×考试桌数，单位为秒．\r\n\r\n"
                                        "开始考试和结束考试自动语音提示．\r\n\r\n"
                                        "每桌考试时间结束前5秒也会有提示音．");

void setTextColours(QWidget* widget, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Window, faceColour());
    widget->setPalette(palette);
}

CaptionLabel* addCaption(const QString& text, const QFont& font, QWidget* parent, QRect place) {
    auto* label = new CaptionLabel(text, font, parent);
    label->setGeometry(place);
    return label;
}

QLineEdit* addEditBox(const QString& name, const QString& accessibleName, const QString& text,
                      QWidget* parent, QRect place) {
    auto* edit = new SettingEdit(text, parent);
    edit->setObjectName(name);
    // Without a name of its own each box would be read by the group box's
    // title, the same for both.
    edit->setAccessibleName(accessibleName);
    edit->setGeometry(place);
    edit->setFont(bold16Font());
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMaxLength(std::numeric_limits<int>::max());
    // Red on white while the box takes input; a locked box keeps the
    // platform's disabled colours, so that it looks locked.
    QPalette palette = edit->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::Text, red);
    }
    edit->setPalette(palette);
    edit->setCursorPosition(0);
    return edit;
}

GroupBox* addGroupBox(const QString& text, QWidget* parent, QRect place) {
    auto* box = new GroupBox(text, parent);
    box->setGeometry(place);
    box->setFont(guiFont());
    setTextColours(box, black);
    return box;
}

AnnouncerRadio* addRadio(const QString& name, const QString& text, QWidget* parent, QRect place) {
    auto* radio = new AnnouncerRadio(text, parent);
    radio->setObjectName(name);
    radio->setGeometry(place);
    radio->setFont(guiFont());
    setTextColours(radio, black);
    return radio;
}

} // namespace

MainWindow::MainWindow(ExamState& state, std::function<void(ClipId)> play,
                       std::function<void(int)> exitProgram,
                       std::function<void(bool)> keepSessionAwake)
    : m_exitProgram(std::move(exitProgram)) {
    installAccessibleControls();
    setWindowTitle(QStringLiteral("Kestrava"));
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(clientSizeFor(outerSize, {}));
    buildControls();
    buildMenu();
    new AltAloneGuard(this);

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

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    setCentralWidget(client);
    client->setAutoFillBackground(true);
    setTextColours(client, black);

    auto* banner = new BannerLabel(QStringLiteral("Kestrava"), client);
    banner->setObjectName(QStringLiteral("标签1"));
    banner->setGeometry(40, 8, 416, 64);

    GroupBox* settings = addGroupBox(QStringLiteral("考试时间设定："), client, {40, 79, 416, 88});
    settings->setObjectName(QStringLiteral("分组框1"));
    addCaption(QStringLiteral("每桌考试时间:"), plain16Font(), settings, {37, 37, 103, 24})
        ->setObjectName(QStringLiteral("标签2"));
    m_secondsPerTable = addEditBox(QStringLiteral("编辑框1"), QStringLiteral("每桌考试时间（秒）"),
                                   QStringLiteral("60"), settings, {146, 37, 32, 24});
    addCaption(QStringLiteral("秒"), plain16Font(), settings, {183, 37, 32, 24})
        ->setObjectName(QStringLiteral("标签3"));
    addCaption(QStringLiteral("考试桌数:"), plain16Font(), settings, {231, 37, 70, 24})
        ->setObjectName(QStringLiteral("标签5"));
    m_tableCount = addEditBox(QStringLiteral("编辑框2"), QStringLiteral("考试桌数"),
                              QStringLiteral("10"), settings, {309, 37, 32, 24});
    addCaption(QStringLiteral("桌"), plain16Font(), settings, {345, 37, 32, 24})
        ->setObjectName(QStringLiteral("标签6"));

    GroupBox* hints = addGroupBox(QStringLiteral("提示信息："), client, {40, 196, 416, 164});
    hints->setObjectName(QStringLiteral("分组框2"));
    auto* help = new TransparentLabel(helpText, plain16Font(), hints);
    help->setObjectName(QStringLiteral("透明标签1"));
    help->setGeometry(17, 20, 384, 80);
    m_examTotal =
        addCaption(QStringLiteral("考试总时间：0秒．"), bold16Font(), hints, {17, 107, 213, 24});
    m_examTotal->setObjectName(QStringLiteral("倒计时标签"));
    m_countdown =
        addCaption(QStringLiteral("时间倒计时：0秒．"), bold16Font(), hints, {17, 132, 213, 24});
    m_countdown->setObjectName(QStringLiteral("标签7"));

    m_female =
        addRadio(QStringLiteral("单选框1"), QStringLiteral("女播音员"), client, {40, 374, 95, 24});
    m_male =
        addRadio(QStringLiteral("单选框2"), QStringLiteral("男播音员"), client, {166, 374, 95, 24});
    m_startButton = new QPushButton(QStringLiteral("开始考试"), client);
    m_startButton->setObjectName(QStringLiteral("按钮1"));
    m_startButton->setGeometry(381, 374, 73, 29);
    m_startButton->setFont(guiFont());
    m_startButton->setAutoDefault(false);
    m_startButton->setDefault(false);

    m_clock = new TickTimer(this);
    m_clock->setObjectName(QStringLiteral("时钟1"));

    m_tabCycle = {m_secondsPerTable, m_startButton, m_tableCount, m_female, m_male};
    for (QWidget* control : m_tabCycle) {
        control->setFocusPolicy(Qt::StrongFocus);
    }

    connect(m_startButton, &QPushButton::clicked, this, [this] { forward(startExam); });
    connect(m_female, &QAbstractButton::clicked, this, [this] { forward(selectFemale); });
    connect(m_male, &QAbstractButton::clicked, this, [this] { forward(selectMale); });
    connect(m_female, &AnnouncerRadio::arrowPressed, this,
            [this] { moveAnnouncerChoice(m_female, m_male); });
    connect(m_male, &AnnouncerRadio::arrowPressed, this,
            [this] { moveAnnouncerChoice(m_male, m_female); });
    connect(m_clock, &TickTimer::ticked, this, [this] { forward(onTick); });
}

void MainWindow::buildMenu() {
    menuBar()->setFont(guiFont());
    menuBar()->setAccessibleName(QStringLiteral("菜单栏"));
    QMenu* menu = menuBar()->addMenu(QStringLiteral("F&程序说明"));
    menu->setFont(guiFont());
    menu->setAccessibleName(QStringLiteral("程序说明"));
    connect(menu->addAction(QStringLiteral("试听效果")), &QAction::triggered, this, [this] {
        if (handlersMayRun()) {
            openAudition(*this, m_exam->play);
        }
    });
    connect(menu->addAction(QStringLiteral("使用说明")), &QAction::triggered, this, [this] {
        if (handlersMayRun()) {
            showUsage();
        }
    });
    connect(menu->addAction(QStringLiteral("退出程序")), &QAction::triggered, this, [this] {
        if (handlersMayRun()) {
            m_exitProgram(0);
        }
    });
}

void MainWindow::onMainWindowCreated() {
    m_created = true;
    m_tableCount->setFocus(Qt::OtherFocusReason);
    m_female->setChecked(true);
}

void MainWindow::showCentred() {
    // The native window must exist before the hint can be set on it, and
    // after the window flags have been set for the last time.
    winId();
    preventMoving(*this);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto* lock = new WindowMoveLock(
        *this, QRect(screen.topLeft() + centredTopLeft(screen.size(), outerSize), outerSize));
    lock->hold();
    show();
}

bool MainWindow::handlersMayRun() const {
    return m_created && eventGateOpen();
}

void MainWindow::forward(void (*handler)(ExamContext&)) {
    if (handlersMayRun()) {
        handler(*m_exam);
    }
}

void MainWindow::moveAnnouncerChoice(AnnouncerRadio* from, AnnouncerRadio* to) {
    if (!to->isEnabled()) {
        return;
    }
    to->setFocus(Qt::OtherFocusReason);
    to->setChecked(true);
    from->setChecked(false);
    // A click in every respect, so the handler runs as for the mouse.
    to->click();
}

bool MainWindow::focusNextPrevChild(bool next) {
    const auto current = std::find(m_tabCycle.begin(), m_tabCycle.end(), focusWidget());
    if (current == m_tabCycle.end()) {
        // With no control focused, Tab and Shift+Tab do nothing.
        return true;
    }
    std::array<bool, 5> canTakeFocus{};
    for (std::size_t i = 0; i < m_tabCycle.size(); ++i) {
        canTakeFocus[i] = m_tabCycle[i]->isVisibleTo(this) && m_tabCycle[i]->isEnabled();
    }
    const auto target =
        nextInTabCycle(canTakeFocus, static_cast<std::size_t>(current - m_tabCycle.begin()), next);
    if (target) {
        m_tabCycle[*target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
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
