#include "linux/ui/AuditionWindow.h"

#include "linux/ui/AccessibleControls.h"
#include "linux/ui/BannerLabel.h"
#include "linux/ui/GroupBox.h"
#include "linux/ui/ModalRun.h"
#include "linux/ui/PictureBox.h"
#include "linux/ui/PngPicture.h"
#include "linux/ui/TaskbarHint.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowPlacement.h"
#include "linux/ui/WindowStyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <array>

namespace kestrava {

namespace {

constexpr QSize windowSize{500, 480};

struct PlayRow {
    const char* labelName;
    const char* caption;
    // What the row's buttons play, as assistive technology names them.
    const char* clip;
    int y;
    const char* femaleName;
    ClipId femaleClip;
    const char* maleName;
    ClipId maleClip;
};

// The tone has one version only: both buttons of the last row play it.
const std::array<PlayRow, 4> playRows{{
    {"标签2", "1:开始考试语音．", "开始考试语音", 26, "按钮1", ClipId::StartFemale, "按钮6",
     ClipId::StartMale},
    {"标签3", "2:考试结束语音．", "考试结束语音", 65, "按钮3", ClipId::EndFemale, "按钮7",
     ClipId::EndMale},
    {"标签4", "3:每桌考完移位．", "每桌考完移位", 104, "按钮4", ClipId::MoveFemale, "按钮8",
     ClipId::MoveMale},
    {"标签5", "4:五秒提示音．", "五秒提示音", 145, "按钮5", ClipId::FiveSecondTone, "按钮9",
     ClipId::FiveSecondTone},
}};

// Tab and Shift+Tab walk the buttons in this ring.
const char* const tabCycle[] = {"按钮1", "按钮2", "按钮3", "按钮4", "按钮5",
                                "按钮9", "按钮8", "按钮7", "按钮6"};

const char* const thanks =
    "\u3000\u3000你的支持，就是我们的动力！有什么好的建议或BUG，"
    "请扫上面二维码联系我！再次\r\n\r\n"
    "感谢支持！我会一直开发相关行业软件，并在第一时间发布出来供大家免费使用．";

void paintOn(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

GroupBox* makeGroupBox(QWidget* parent, const char* name, const char* title, QRect place) {
    auto* box = new GroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromUtf8(name));
    box->setGeometry(place);
    box->setFont(guiFont());
    paintOn(box, QPalette::WindowText, black);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(name));
    button->setGeometry(place);
    button->setFont(guiFont());
    // A QDialog would make every push button default on focus, so that
    // Enter clicked it; Enter must press nothing here.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QLabel* makeRowLabel(QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setGeometry(place);
    label->setFont(plain16Font());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    paintOn(label, QPalette::WindowText, black);
    return label;
}

QImage loadPicture() {
    QFile file(QStringLiteral(":/picture/contact.png"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return decodePng(file.readAll());
}

} // namespace

AuditionWindow::AuditionWindow(QWidget* owner, PlayFunction play)
    : QDialog(owner), m_play(std::move(play)) {
    installAccessibleControls();
    // The window has no title; assistive technology names it after the menu
    // item that opens it.
    setAccessibleName(QStringLiteral("试听效果"));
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
    setFixedSize(windowSize);
    // On that screen's geometry, its place included: with two monitors the
    // owner's may not be at 0,0.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    move(area.topLeft() + centredTopLeft(area.size(), windowSize));
    setFont(guiFont());
    setAutoFillBackground(true);
    paintOn(this, QPalette::Window, faceColour());

    auto* banner = new BannerLabel(QStringLiteral("Kestrava"), this);
    banner->setObjectName(QStringLiteral("标签1"));
    banner->setGeometry(40, 51, 416, 64);

    GroupBox* playBox = makeGroupBox(this, "分组框1", "音效试听区", {18, 138, 224, 204});
    for (const PlayRow& row : playRows) {
        QPushButton* female = makeButton(playBox, row.femaleName, "女声", {10, row.y, 40, 25});
        makeRowLabel(playBox, row.labelName, row.caption, {55, row.y, 118, 25});
        QPushButton* male = makeButton(playBox, row.maleName, "男声", {176, row.y, 40, 25});
        // Read as "女声 开始考试语音": the caption alone does not tell the
        // rows apart.
        const QString clip = QString::fromUtf8(row.clip);
        female->setAccessibleName(female->text() + u' ' + clip);
        male->setAccessibleName(male->text() + u' ' + clip);
        connect(female, &QPushButton::clicked, this,
                [this, clip = row.femaleClip] { m_play(clip); });
        connect(male, &QPushButton::clicked, this, [this, clip = row.maleClip] { m_play(clip); });
    }

    GroupBox* pictureBox = makeGroupBox(this, "分组框2", "微信扫码区", {264, 138, 224, 204});
    auto* picture = new PictureBox(loadPicture(), pictureBox);
    picture->setObjectName(QStringLiteral("图片框1"));
    picture->setGeometry(12, 15, 200, 173);
    picture->setAccessibleName(QStringLiteral("微信二维码"));

    // In the control font the first paragraph wraps and the second one falls
    // below the box, so the text takes the largest face size that fits.
    auto* thanksLabel = new TransparentLabel(QString::fromUtf8(thanks), guiFont(), this);
    thanksLabel->setObjectName(QStringLiteral("透明标签1"));
    thanksLabel->setGeometry(19, 358, 462, 46);
    thanksLabel->shrinkFontToFit();

    QPushButton* back = makeButton(this, "按钮2", "返回", {213, 423, 73, 29});
    connect(back, &QPushButton::clicked, this, &AuditionWindow::closeAudition);

    QWidget* previous = nullptr;
    for (const char* name : tabCycle) {
        auto* button = findChild<QPushButton*>(QString::fromUtf8(name));
        if (previous != nullptr) {
            setTabOrder(previous, button);
        }
        previous = button;
    }
    findChild<QPushButton*>(QString::fromUtf8(tabCycle[0]))->setFocus();
}

void AuditionWindow::closeAudition() {
    // Queued: a second click before the window is gone changes nothing.
    deleteLater();
}

void openAudition(QWidget& owner, const AuditionWindow::PlayFunction& play) {
    runModal(new AuditionWindow(&owner, play));
}

} // namespace kestrava
