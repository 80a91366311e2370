#include "linux/ui/AuditionWindow.h"

#include "linux/ui/AccessibleControls.h"
#include "linux/ui/BuiltControls.h"
#include "linux/ui/ModalRun.h"
#include "linux/ui/QtText.h"
#include "linux/ui/TaskbarHint.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowPlacement.h"
#include "linux/ui/WindowStyle.h"
#include "ui/AuditionRow.h"
#include "ui/AuditionWindowDescription.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <utility>

namespace kestrava {

AuditionWindow::AuditionWindow(QWidget* owner, PlayFunction play)
    : QDialog(owner), m_play(std::move(play)) {
    const WindowDescription& description = auditionWindowDescription();
    installAccessibleControls();
    // The window has no title; assistive technology names it after the menu
    // item that opens it.
    setAccessibleName(qText(description.accessibleName));
    // Transient for its owner, which keeps it above the main window also
    // where the compositor alone decides the stacking (Wayland); whether a
    // taskbar lists such a window varies, so it is also told not to.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The native window is made here and its hints set through its QWindow,
    // not through winId(): that marks the dialog native, and Qt answers a
    // native widget that has a parent by giving every other child of the
    // parent (the owner's menu bar and central widget) an X window of its
    // own, for the rest of the run.
    create();
    keepOffTaskbar(*windowHandle());
    showNoTitle(*windowHandle());
    const QSize windowSize(description.width, description.height);
    setFixedSize(windowSize);
    // On that screen's geometry, its place included: with two monitors the
    // owner's may not be at 0,0.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    move(area.topLeft() + centredTopLeft(area.size(), windowSize));
    setFont(guiFont());
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, faceColour());
    setPalette(palette);

    const BuiltControls controls(description, *this);
    for (const AuditionRow& row : auditionRows()) {
        for (const auto& [name, clip] : {std::pair{row.femaleButton, row.femaleClip},
                                         std::pair{row.maleButton, row.maleClip}}) {
            connect(controls.get<QPushButton>(name), &QPushButton::clicked, this,
                    [this, clip] { m_play(clip); });
        }
    }
    controls.get<TransparentLabel>(auditionWindowNames::thanks)->shrinkFontToFit();
    connect(controls.get<QPushButton>(auditionWindowNames::backButton), &QPushButton::clicked, this,
            &AuditionWindow::closeAudition);

    QWidget* previous = nullptr;
    for (const std::u16string_view name : description.tabCycle) {
        QWidget* button = controls.widget(name);
        if (previous != nullptr) {
            setTabOrder(previous, button);
        }
        previous = button;
    }
    controls.widget(description.firstFocus)->setFocus();
}

void AuditionWindow::closeAudition() {
    // Queued: a second click before the window is gone changes nothing.
    deleteLater();
}

void openAudition(QWidget& owner, const AuditionWindow::PlayFunction& play) {
    runModal(new AuditionWindow(&owner, play));
}

} // namespace kestrava
