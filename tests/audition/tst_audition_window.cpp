/*
 * Tests the audition window: each play button asks for its own clip through the callback, Tab and
 * Shift+Tab cycle through nine buttons, and Return, Enter and F1 do nothing. It also checks the
 * window's texts, size, picture and thank-you label. ShownWindow shows a window on its own and
 * records the clips it asks for. The closing tests instead go through openAudition inside
 * whileModal, whose second callback gets the open window. Each test builds a fresh window, so no
 * state passes between tests.
 */
#include "HostWindow.h"
#include "audio/ClipId.h"
#include "tests/support/ClickThroughWindow.h"
#include "tests/support/WhileModal.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/PictureBox.h"
#include "linux/ui/TransparentLabel.h"
#include "linux/ui/WindowStyle.h"

#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <vector>

using namespace kestrava;

// Lets ClipId sit in a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(kestrava::ClipId)

namespace {

// Passed to every whileModal call below as the class name of the window it expects.
const char* const auditionWindow = "kestrava::AuditionWindow";

// The tests here press no play button; nothing is to sound.
void noSound(ClipId) {
}

QPushButton* button(QWidget* window, const QString& name) {
    // Stops the whole run with qFatal instead of returning null, so callers use the result
    // unchecked.
    auto* found = window->findChild<QPushButton*>(name);
    if (found == nullptr) {
        qFatal("no button %s", qPrintable(name));
    }
    return found;
}

// The focus widget is set when the window system's activation arrives,
// which can come after qWaitForWindowActive has returned: the first focus of
// a window just shown is waited for (QTRY_COMPARE).
QString focusName() {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// An audition window shown on its own, with every requested clip recorded.
// On the heap, as 返回 makes the window destroy itself.
struct ShownWindow {
    std::vector<ClipId> played;
    // Requests are appended in order, so a test can compare the whole list. The QPointer turns
    // null if the window deletes itself.
    QPointer<AuditionWindow> window =
        new AuditionWindow(nullptr, [this](ClipId clip) { played.push_back(clip); });

    ShownWindow() {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window)) {
            qFatal("audition window not active");
        }
    }
    // When the window has already destroyed itself, data() is null and the delete does nothing.
    ~ShownWindow() { delete window.data(); }
};

} // namespace

class AuditionWindowTest : public QObject {
    Q_OBJECT
private slots:
    void playButtonRequestsItsClip_data();
    void playButtonRequestsItsClip();
    void tabCycle_data();
    void tabCycle();
    void enterAndF1DoNothing_data();
    void enterAndF1DoNothing();
    void texts();
    void closingReturnsToTheHost_data();
    void closingReturnsToTheHost();
    void secondReturnClickIsHarmless();
    void secondOpeningStartsFresh();
    void pictureIsStretchedOverTheBox();
    void thanksTextFitsItsBox();
};

void AuditionWindowTest::playButtonRequestsItsClip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("rowCaption");
    QTest::addColumn<ClipId>("clip");
    QTest::newRow("按钮1") << "按钮1"
                           << "女声"
                           << "1:开始考试语音．" << ClipId::StartFemale;
    QTest::newRow("按钮6") << "按钮6"
                           << "男声"
                           << "1:开始考试语音．" << ClipId::StartMale;
    QTest::newRow("按钮3") << "按钮3"
                           << "女声"
                           << "2:考试结束语音．" << ClipId::EndFemale;
    QTest::newRow("按钮7") << "按钮7"
                           << "男声"
                           << "2:考试结束语音．" << ClipId::EndMale;
    QTest::newRow("按钮4") << "按钮4"
                           << "女声"
                           << "3:每桌考完移位．" << ClipId::MoveFemale;
    QTest::newRow("按钮8") << "按钮8"
                           << "男声"
                           << "3:每桌考完移位．" << ClipId::MoveMale;
    QTest::newRow("按钮5") << "按钮5"
                           << "女声"
                           << "4:五秒提示音．" << ClipId::FiveSecondTone;
    // 按钮9 asks for the same clip as 按钮5: both buttons of row 4 map to FiveSecondTone.
    QTest::newRow("按钮9") << "按钮9"
                           << "男声"
                           << "4:五秒提示音．" << ClipId::FiveSecondTone;
}

void AuditionWindowTest::playButtonRequestsItsClip() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, rowCaption);
    QFETCH(ClipId, clip);
    ShownWindow shown;
    QPushButton* play = button(shown.window, name);
    QCOMPARE(play->text(), caption);

    // The caption of a row is the label at the button's height in the same box.
    QLabel* row = nullptr;
    // The last label whose top matches the button's top is kept; the check below fails if none
    // matches.
    for (auto* label : play->parentWidget()->findChildren<QLabel*>()) {
        if (label->y() == play->y()) {
            row = label;
        }
    }
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(), rowCaption);

    clickThroughWindow(play);
    // Exactly one request, the row's clip, and the window stays open after playing.
    QCOMPARE(shown.played, std::vector<ClipId>{clip});
    QVERIFY(shown.window->isVisible());
}

void AuditionWindowTest::tabCycle_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("expected");
    // Nine presses from 按钮1 end back on 按钮1, so the list is one full cycle. It runs from 按钮2 down
    // to 按钮5, then from 按钮9 back up to 按钮6.
    QTest::newRow("Tab") << int(Qt::Key_Tab)
                         << QStringList{"按钮2", "按钮3", "按钮4", "按钮5", "按钮9",
                                        "按钮8", "按钮7", "按钮6", "按钮1"};
    // The same nine buttons, visited in reverse order.
    QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab)
                               << QStringList{"按钮6", "按钮7", "按钮8", "按钮9", "按钮5",
                                              "按钮4", "按钮3", "按钮2", "按钮1"};
}

void AuditionWindowTest::tabCycle() {
    QFETCH(int, key);
    QFETCH(QStringList, expected);
    ShownWindow shown;
    // The cycle is counted from the first focus, which must be 按钮1.
    QTRY_COMPARE(focusName(), QStringLiteral("按钮1"));
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Keys go to the window handle so they take the window system's path; Backtab is sent with
        // Shift held, as a keyboard produces it.
        QTest::keyClick(shown.window->windowHandle(), Qt::Key(key),
                        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        visited << focusName();
    }
    QCOMPARE(visited, expected);
}

void AuditionWindowTest::enterAndF1DoNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Nine rows: Return, Enter and F1 on each of 按钮1, 按钮9 and 按钮2.
    for (const char* name : {"按钮1", "按钮9", "按钮2"}) {
        for (auto [keyName, key] :
             {std::pair{"Return", Qt::Key_Return}, std::pair{"Enter", Qt::Key_Enter},
              std::pair{"F1", Qt::Key_F1}}) {
            QTest::addRow("%s on %s", keyName, name) << QString::fromUtf8(name) << int(key);
        }
    }
}

void AuditionWindowTest::enterAndF1DoNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    ShownWindow shown;
    QPointer<AuditionWindow> window = shown.window;
    button(window, focus)->setFocus();
    QTest::keyClick(window->windowHandle(), Qt::Key(key));
    // Runs any queued deleteLater now, so a window that scheduled its own destruction on the key
    // would already be gone for the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(shown.played.empty());
    QCOMPARE(focusName(), focus);
}

void AuditionWindowTest::texts() {
    ShownWindow shown;
    QCOMPARE(shown.window->windowTitle(), QString());
    QVERIFY(shown.window->windowFlags() & Qt::FramelessWindowHint);
    // 500 by 480 pixels, with no frame and no title.
    QCOMPARE(shown.window->size(), QSize(500, 480));
    QCOMPARE(shown.window->findChild<QGroupBox*>("分组框1")->title(), QStringLiteral("音效试听区"));
    QCOMPARE(shown.window->findChild<QGroupBox*>("分组框2")->title(), QStringLiteral("微信扫码区"));
    QCOMPARE(button(shown.window, "按钮2")->text(), QStringLiteral("返回"));
    // Two paragraphs split by the blank line \r\n\r\n; thanksTextFitsItsBox expects them as two
    // bands of ink.
    QCOMPARE(shown.window->findChild<TransparentLabel*>("透明标签1")->text(),
             QStringLiteral("\u3000\u3000你的支持，就是我们的动力！有什么好的建议或BUG，"
                            "请扫上面二维码联系我！再次\r\n\r\n"
                            "感谢支持！我会一直开发相关行业软件，并在第一时间发布出来供大家免费"
                            "使用．"));
    // No button is default or auto-default; enterAndF1DoNothing checks that Return and Enter do
    // not click the focused one.
    for (QPushButton* each : shown.window->findChildren<QPushButton*>()) {
        QVERIFY2(!each->autoDefault() && !each->isDefault(), qPrintable(each->objectName()));
    }
}

void AuditionWindowTest::closingReturnsToTheHost_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Esc") << true;
    QTest::newRow("返回") << false;
}

void AuditionWindowTest::closingReturnsToTheHost() {
    QFETCH(bool, byEscape);
    HostWindow host;
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    // A known focus on the host, checked again after the window closes to show that it comes back.
    host.second->setFocus();
    QCOMPARE(QApplication::focusWidget(), host.second);

    bool returned = false;
    QPointer<QWidget> seen;
    const bool opened = whileModal(
        auditionWindow,
        [&] {
            // The callback checks that returned is still false, so openAudition must not come back
            // while the window is open.
            openAudition(host, noSound);
            returned = true;
        },
        [&](QWidget* window) {
            seen = window;
            QTRY_COMPARE(focusName(), QStringLiteral("按钮1"));

            // The host's timer goes on; its clicks and keys are blocked.
            const int ticksBefore = host.ticks;
            // Waits for more than three further ticks, e.g. from 5 to at least 9, showing that the
            // host's timer runs during the modal loop.
            QTRY_VERIFY(host.ticks > ticksBefore + 3);
            // Neither this click nor the key below may reach the host while the window is open.
            clickThroughWindow(host.button);
            QTest::keyClick(host.windowHandle(), 'x');
            QCOMPARE(host.clicks, 0);
            QCOMPARE(host.second->text(), QString());

            if (byEscape) {
                QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
                QVERIFY(!window->isVisible());
            } else {
                // The 返回 button, the other way of closing.
                clickThroughWindow(button(window, "按钮2"));
            }
            QVERIFY(!returned);
        });
    QVERIFY(opened);
    QVERIFY(returned);
    // The window is destroyed, not just hidden, by the time openAudition has returned.
    QVERIFY(!seen);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // Activation comes back asynchronously, hence the wait.
    QTRY_COMPARE(QApplication::activeWindow(), &host);
    QCOMPARE(QApplication::focusWidget(), host.second);
    // Input reaches the host again: the key types into its focused field, and the click is counted
    // once.
    QTest::keyClick(host.windowHandle(), 'x');
    QCOMPARE(host.second->text(), QStringLiteral("x"));
    clickThroughWindow(host.button);
    QCOMPARE(host.clicks, 1);
}

void AuditionWindowTest::secondReturnClickIsHarmless() {
    QPointer<QWidget> seen;
    const bool opened = whileModal(
        auditionWindow,
        [] {
            QWidget owner;
            openAudition(owner, noSound);
        },
        [&](QWidget* window) {
            seen = window;
            // Both clicks handled before the event loop gets back to the
            // queued destroy, as when they arrive in one batch of events.
            QPushButton* back = button(window, "按钮2");
            // click() handles each press synchronously, so the second press runs while the
            // destruction from the first is still queued; seen must stay non-null between them.
            back->click();
            QVERIFY(seen);
            back->click();
            QVERIFY(seen);
        });
    QVERIFY(opened);
    QVERIFY(!seen);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // No top-level widget is left over by either click.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void AuditionWindowTest::secondOpeningStartsFresh() {
    const bool openedFirst = whileModal(
        auditionWindow,
        [] {
            QWidget owner;
            openAudition(owner, noSound);
        },
        [](QWidget* window) {
            QTRY_COMPARE(focusName(), QStringLiteral("按钮1"));
            // Moves focus from 按钮1 to 按钮6 before closing, so that the second opening can show this
            // focus is not carried over.
            QTest::keyClick(window->windowHandle(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(focusName(), QStringLiteral("按钮6"));
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        });
    QVERIFY(openedFirst);
    const bool openedAgain = whileModal(
        auditionWindow,
        [] {
            QWidget owner;
            openAudition(owner, noSound);
        },
        [](QWidget* window) {
            // The new window starts on 按钮1 again.
            QTRY_COMPARE(focusName(), QStringLiteral("按钮1"));
            QVERIFY(window->isVisible());
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        });
    QVERIFY(openedAgain);
}

void AuditionWindowTest::pictureIsStretchedOverTheBox() {
    ShownWindow shown;
    auto* box = shown.window->findChild<PictureBox*>("图片框1");
    QVERIFY(box != nullptr);
    // 200 by 173 at (12, 15) in its parent, so the parent's top left is at (264, 138) in the
    // window, which gives (276, 153).
    QCOMPARE(box->geometry(), QRect(12, 15, 200, 173));
    QCOMPARE(box->mapTo(shown.window, QPoint(0, 0)), QPoint(276, 153));

    QImage picture(QStringLiteral(":/picture/contact.png"));
    QVERIFY(!picture.isNull());
    // Reference image: the resource stretched to exactly 200 by 173 without keeping its aspect
    // ratio; both images are compared in RGB32.
    const QImage expected =
        picture.scaled(200, 173, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(200, 173));
    // Smoothing differs between scalers; a kept aspect ratio or an unscaled
    // picture would differ by far more than this.
    qint64 difference = 0;
    for (int y = 0; y < 173; ++y) {
        for (int x = 0; x < 200; ++x) {
            difference += qAbs(qGray(drawn.pixel(x, y)) - qGray(expected.pixel(x, y)));
        }
    }
    // The mean absolute grey difference over the 34600 pixels must be below 8; a total of 276800
    // gives exactly 8 and fails.
    QVERIFY2(difference / (200 * 173) < 8, qPrintable(QString::number(difference / (200 * 173))));
}

void AuditionWindowTest::thanksTextFitsItsBox() {
    ShownWindow shown;
    auto* label = shown.window->findChild<TransparentLabel*>("透明标签1");
    QVERIFY(label != nullptr);
    QCOMPARE(label->geometry(), QRect(19, 358, 462, 46));
    QCOMPARE(label->font().families(), guiFont().families());
    // The height the label needs at its own width is logged with the two font sizes and must fit
    // in 46.
    const int laidOut = label->heightForWidth(462);
    qInfo("thank-you text: %d px face (control face %d px), %d px high at width 462",
          QFontInfo(label->font()).pixelSize(), QFontInfo(guiFont()).pixelSize(), laidOut);
    QVERIFY2(laidOut <= 46, qPrintable(QString::number(laidOut)));

    // The same text and face drawn without the box's bottom edge: all of its
    // ink lies within the box's 46 pixels, in one band for each paragraph.
    TransparentLabel unclipped(label->text(), label->font(), nullptr);
    // The 200-pixel height leaves room for any ink that would fall below the box's 46 pixels.
    unclipped.resize(462, 200);
    QImage image(unclipped.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Drawn onto white, so text pixels stand out with a grey value under 128.
    unclipped.render(&image, {}, {}, QWidget::DrawChildren);
    std::vector<int> inkedRows;
    // Each row with at least one dark pixel is recorded once, in increasing order.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                inkedRows.push_back(y);
                break;
            }
        }
    }
    QVERIFY(!inkedRows.empty());
    QVERIFY2(inkedRows.back() < 46, qPrintable(QString::number(inkedRows.back())));
    int bands = 1;
    for (std::size_t i = 1; i < inkedRows.size(); ++i) {
        // A gap starts a new band: rows 3 to 14 and 28 to 40 have one gap between them, which
        // gives 2 bands.
        bands += inkedRows[i] > inkedRows[i - 1] + 1 ? 1 : 0;
    }
    QCOMPARE(bands, 2);
}

QTEST_MAIN(AuditionWindowTest)
#include "tst_audition_window.moc"
