// The operator's guide, docs/使用说明.md, quotes the windows' texts in
// 「」 so that a reader finds the control it names. Every such quote must be
// a text the real windows show: the main window with its menu before an
// exam, after 开始考试 and after the first tick, the usage message, the
// message that refuses too many tables, and the audition window. The texts
// are read from the built widgets through their accessibility interfaces,
// as a screen reader reads them, and from the text each control shows, not
// from the sources.
#include "exam/ExamState.h"
#include "linux/ui/AuditionWindow.h"
#include "linux/ui/MainWindow.h"
#include "tests/support/WhileModal.h"

#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace kestrava;

namespace {

// A text as shown, and each of its lines: a quote may name one paragraph
// of a longer text.
void addText(QSet<QString>& texts, QString text) {
    text.remove(QLatin1Char('&')); // a menu's access-key mark is not shown
    if (text.isEmpty()) {
        return;
    }
    texts.insert(text);
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r?\\n")))) {
        if (!line.isEmpty()) {
            texts.insert(line);
        }
    }
}

// Every text of `window` and its controls, menus included.
QSet<QString> shownTexts(QWidget* window) {
    QSet<QString> texts;
    addText(texts, window->windowTitle());
    QList<QWidget*> widgets = window->findChildren<QWidget*>();
    widgets.prepend(window);
    for (QWidget* widget : widgets) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget)) {
            addText(texts, accessible->text(QAccessible::Name));
            addText(texts, accessible->text(QAccessible::Value));
        }
        // What a control shows where its accessible name says more, as the
        // audition window's buttons do ("女声" read as "女声 开始考试语音").
        for (const char* property : {"text", "title"}) {
            addText(texts, widget->property(property).toString());
        }
    }
    for (const QAction* action : window->findChildren<QAction*>()) {
        addText(texts, action->text());
    }
    return texts;
}

QSet<QString> messageTexts(QWidget* modal) {
    QSet<QString> texts;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        addText(texts, box->windowTitle());
        addText(texts, box->text());
    }
    return texts;
}

QAction* menuItem(MainWindow& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QPushButton* button(QWidget& window, const QString& text) {
    for (QPushButton* candidate : window.findChildren<QPushButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    return nullptr;
}

struct Program {
    ExamState state;
    MainWindow main{state, [](ClipId) {}, [](int) {},
                    [](bool) {
                    }};

    Program() {
        main.onMainWindowCreated();
        main.show();
    }
};

} // namespace

class TestGuideTexts : public QObject {
    Q_OBJECT

private:
    QSet<QString> m_texts;

private slots:
    void initTestCase() {
        {
            Program program;
            m_texts += shownTexts(&program.main);
            QAction* usage = menuItem(program.main, QStringLiteral("使用说明"));
            QVERIFY(usage);
            QVERIFY(whileModal(
                "QMessageBox", [usage] { usage->trigger(); },
                [this](QWidget* modal) {
                    m_texts += messageTexts(modal);
                    modal->close();
                }));
            QPushButton* start = button(program.main, QStringLiteral("开始考试"));
            QVERIFY(start);
            QTest::mouseClick(start, Qt::LeftButton);
            m_texts += shownTexts(&program.main);
            // The first tick's caption, computed by the countdown.
            const QRegularExpression ticked(QStringLiteral("^时间倒计时：\\d+秒$"));
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    const QSet<QString> texts = shownTexts(&program.main);
                    for (const QString& text : texts) {
                        if (ticked.match(text).hasMatch()) {
                            m_texts += texts;
                            return true;
                        }
                    }
                    return false;
                }(),
                10000);
        }
        {
            Program program;
            auto* tables = program.main.findChild<QLineEdit*>(QStringLiteral("编辑框2"));
            QVERIFY(tables);
            tables->setText(QStringLiteral("100001"));
            QPushButton* start = button(program.main, QStringLiteral("开始考试"));
            QVERIFY(start);
            QVERIFY(whileModal(
                "QMessageBox", [start] { QTest::mouseClick(start, Qt::LeftButton); },
                [this](QWidget* modal) {
                    m_texts += messageTexts(modal);
                    modal->close();
                }));
        }
        AuditionWindow audition(nullptr, [](ClipId) {});
        audition.show();
        m_texts += shownTexts(&audition);
    }

    // Each text in 「」 is shown by a window (the empty pair explains the
    // convention).
    void quotedTextsAreShown() {
        QFile guide(QStringLiteral(KESTRAVA_GUIDE));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        const QRegularExpression quote(QStringLiteral("「([^」]+)」"));
        QStringList quoted;
        QStringList missing;
        for (const QRegularExpressionMatch& match : quote.globalMatch(text)) {
            quoted << match.captured(1);
            if (!m_texts.contains(match.captured(1))) {
                missing << match.captured(1);
            }
        }
        QVERIFY2(quoted.size() >= 20, "the guide quotes hardly any control");
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("quoted by the guide, shown by no window: ") +
                            missing.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestGuideTexts)
#include "tst_guide_texts.moc"
