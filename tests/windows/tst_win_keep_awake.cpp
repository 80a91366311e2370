#include "tests/windows/support/WindowsBuild.h"

#include <QTest>

// keepSystemAwake of the Windows program, run by a probe under Wine with a
// recorder in place of SetThreadExecutionState (Wine only stubs the call):
// on asks for the system and the display with ES_CONTINUOUS, so the request
// lasts until it is given back, and off gives it back.
class TestWinKeepAwake : public QObject {
    Q_OBJECT

private slots:
    void asksForSystemAndDisplay_data();
    void asksForSystemAndDisplay();
};

void TestWinKeepAwake::asksForSystemAndDisplay_data() {
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QByteArray>("asked");

    // ES_CONTINUOUS 0x80000000, ES_DISPLAY_REQUIRED 0x2, ES_SYSTEM_REQUIRED 0x1.
    QTest::newRow("on, then off") << QStringList{"on", "off"}
                                  << QByteArray("state 0x80000003\nstate 0x80000000\n");
    QTest::newRow("off alone") << QStringList{"off"} << QByteArray("state 0x80000000\n");
    QTest::newRow("a second exam") << QStringList{"on", "off", "on", "off"}
                                   << QByteArray("state 0x80000003\nstate 0x80000000\n"
                                                 "state 0x80000003\nstate 0x80000000\n");
}

void TestWinKeepAwake::asksForSystemAndDisplay() {
    QFETCH(QStringList, calls);
    QFETCH(QByteArray, asked);
    const WineRun wine = runUnderWine(
        windowsBuildFile(QStringLiteral("probes/keep-awake-probe.exe")), calls, 60'000);
    QVERIFY2(wine.finished && wine.exitCode == 0, wine.output.constData());
    QCOMPARE(QByteArray(wine.output).replace("\r\n", "\n"), asked);
}

QTEST_GUILESS_MAIN(TestWinKeepAwake)
#include "tst_win_keep_awake.moc"
