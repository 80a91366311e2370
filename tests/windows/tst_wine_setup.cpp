// The Wine set-up every Windows test runs in (with-wine.sh), as a Windows
// program sees it: a Simplified Chinese locale with code page 936, and a
// default GUI font that is a Chinese face from the fonts fontconfig knows,
// with glyphs for Chinese text rather than boxes.
#include "tests/windows/support/WindowsBuild.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

QMap<QString, QString> probe() {
    const WineRun run =
        runUnderWine(windowsBuildFile(QStringLiteral("probes/locale-probe.exe")), {}, 120000);
    QMap<QString, QString> values;
    if (!run.finished || run.exitCode != 0) {
        return values;
    }
    for (const QString& line : QString::fromUtf8(run.output).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1).trimmed());
        }
    }
    return values;
}

} // namespace

class TestWineSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_values = probe();
        QVERIFY2(!m_values.isEmpty(), "locale-probe.exe did not run under Wine");
    }

    void asAChineseWindowsSeesIt_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("ansi code page 936") << "codepage"
                                            << "936";
        QTest::newRow("user locale zh-CN") << "locale"
                                           << "zh-CN";
        QTest::newRow("gui font in the gb2312 character set") << "charset"
                                                              << "134";
        QTest::newRow("gui font draws chinese") << "missingglyphs"
                                                << "0";
    }

    void asAChineseWindowsSeesIt() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QCOMPARE(m_values.value(name), value);
    }

    // The face Wine chose is one of the installed fonts, found through
    // fontconfig, not a name without a font behind it.
    void guiFontIsAnInstalledFont() {
        const QString face = m_values.value(QStringLiteral("guifont"));
        QVERIFY(!face.isEmpty());
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
        QVERIFY(list.waitForFinished(30000));
        const QString families = QString::fromUtf8(list.readAllStandardOutput());
        QVERIFY2(families.split(QRegularExpression(QStringLiteral("[,\\n]"))).contains(face),
                 qPrintable(face + QStringLiteral(" is not a fontconfig family")));
    }

    // Each run has a prefix of its own, never the user's ~/.wine.
    void prefixIsPrivate() {
        const QString prefix = qEnvironmentVariable("WINEPREFIX");
        QVERIFY(!prefix.isEmpty());
        QVERIFY(QDir(prefix).exists(QStringLiteral("drive_c")));
        QVERIFY(QDir(prefix).canonicalPath() != QDir::home().filePath(QStringLiteral(".wine")));
    }

private:
    QMap<QString, QString> m_values;
};

QTEST_GUILESS_MAIN(TestWineSetup)
#include "tst_wine_setup.moc"
