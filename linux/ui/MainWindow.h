#pragma once

#include "audio/ClipId.h"
#include "ui/ProgramMenu.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;

namespace kestrava {

class AnnouncerRadio;
class CaptionLabel;
class MainWindowControls;
class TickTimer;
struct ExamContext;
struct ExamState;

// The start-up window. It builds its controls, shows the exam's captions and
// forwards its events to the exam handlers and the menu handlers; the
// decisions are the handlers' own.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The window's outer size, frame, title bar and menu bar included.
    static QSize outerSize();

    // Built hidden, with every control in its first state. `play` sounds a
    // clip for the exam handlers and the audition window's buttons;
    // `exitProgram` is what 退出程序 calls; `keepSessionAwake` is how the
    // exam asks the desktop session not to blank, lock or suspend.
    MainWindow(ExamState& state, std::function<void(ClipId)> play,
               std::function<void(int)> exitProgram, std::function<void(bool)> keepSessionAwake);
    ~MainWindow() override;

    // Handler of the created event; handlers of the controls run only after it.
    void onMainWindowCreated();
    // Shows the window centred on the primary screen by its outer size, and
    // keeps it there with that size.
    void showCentred();

    ExamContext& exam() { return *m_exam; }

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    void runMenuCommand(MenuCommand command);
    bool handlersMayRun() const;
    void forward(void (*handler)(ExamContext&));
    void moveAnnouncerChoice(AnnouncerRadio* from, AnnouncerRadio* to);

    QLineEdit* m_secondsPerTable = nullptr;
    QLineEdit* m_tableCount = nullptr;
    CaptionLabel* m_examTotal = nullptr;
    CaptionLabel* m_countdown = nullptr;
    AnnouncerRadio* m_female = nullptr;
    AnnouncerRadio* m_male = nullptr;
    QPushButton* m_startButton = nullptr;
    TickTimer* m_clock = nullptr;
    QWidget* m_firstFocus = nullptr;
    AnnouncerRadio* m_firstChecked = nullptr;
    // The fixed Tab order: 编辑框1, 按钮1, 编辑框2, 单选框1, 单选框2.
    std::array<QWidget*, 5> m_tabCycle{};

    std::unique_ptr<MainWindowControls> m_controls;
    std::unique_ptr<ExamContext> m_exam;
    std::function<void(int)> m_exitProgram;
    bool m_created = false;
};

} // namespace kestrava
