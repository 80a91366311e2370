/*
 * Checks the bench helpers that benchmark reports rest on: spreadOf's count, minimum, median, 99th
 * percentile and maximum over unsorted samples, medianMax's fixed-decimal figure, and printRow's
 * output line. The first two tests are data-driven: each _data method adds rows that the matching
 * test method fetches by column name, so a new case is one more newRow with its values in column
 * order. The last test points standard output at a temporary file and compares that file byte for
 * byte.
 */
#include "bench/BenchRow.h"
#include "bench/Spread.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>
#include <vector>

// Registers std::vector<double> as a metatype, which addColumn and QFETCH need before they accept
// the samples column.
Q_DECLARE_METATYPE(std::vector<double>)

class TestBenchRows : public QObject {
    Q_OBJECT

private slots:
    void spreadOfSamples_data();
    void spreadOfSamples();
    void medianMaxFigure_data();
    void medianMaxFigure();
    void rowIsOneFlushedLineOfFiveFields();
};

void TestBenchRows::spreadOfSamples_data() {
    QTest::addColumn<std::vector<double>>("samples");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p99");
    QTest::addColumn<double>("max");

    QTest::newRow("no samples") << std::vector<double>{} << 0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("one sample") << std::vector<double>{7.5} << 1 << 7.5 << 7.5 << 7.5 << 7.5;
    QTest::newRow("odd count, unsorted")
        << std::vector<double>{5, -1, 3} << 3 << -1.0 << 3.0 << 5.0 << 5.0;
    // Sorted, this is 1, 2, 3, 4; the median taken is the element at index 4 / 2 = 2, which is 3,
    // not the mean 2.5.
    QTest::newRow("even count takes the upper median")
        << std::vector<double>{4, 1, 3, 2} << 4 << 1.0 << 3.0 << 4.0 << 4.0;
    std::vector<double> thousandAndOne;
    // Filled from 1000 down to 0, so spreadOf must sort first; sorted, index 500 is the median
    // 500, and 0.99 × 1000 = 990 gives a p99 of 990.
    for (int i = 1000; i >= 0; --i) {
        thousandAndOne.push_back(i);
    }
    QTest::newRow("1001 samples: p99 is the 991st in order")
        << thousandAndOne << 1001 << 0.0 << 500.0 << 990.0 << 1000.0;
    // 0.99 x 59 = 58.41: the sample nearest is the 59th, not the last.
    std::vector<double> sixty;
    // The values are 0 to 58, then 1000 last; the median at index 30 is 30.
    for (int i = 0; i < 60; ++i) {
        sixty.push_back(i == 59 ? 1000 : i);
    }
    QTest::newRow("60 samples: p99 leaves one outlier out")
        << sixty << 60 << 0.0 << 30.0 << 58.0 << 1000.0;
}

void TestBenchRows::spreadOfSamples() {
    QFETCH(std::vector<double>, samples);
    QFETCH(int, count);
    QFETCH(double, min);
    QFETCH(double, median);
    QFETCH(double, p99);
    QFETCH(double, max);
    const bench::Spread spread = bench::spreadOf(samples);
    QCOMPARE(int(spread.count), count);
    QCOMPARE(spread.min, min);
    QCOMPARE(spread.median, median);
    QCOMPARE(spread.p99, p99);
    QCOMPARE(spread.max, max);
}

void TestBenchRows::medianMaxFigure_data() {
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("figure");

    // Each figure is rounded to the given number of decimals: 1097.6 becomes 1098 with none, and
    // -1.54 becomes -1.5 with one.
    QTest::newRow("three decimals") << 0.0204 << 1.5521 << 3 << "median 0.020 / max 1.552";
    QTest::newRow("none") << 1094.4 << 1097.6 << 0 << "median 1094 / max 1098";
    QTest::newRow("negative") << -1.54 << 8.21 << 1 << "median -1.5 / max 8.2";
}

void TestBenchRows::medianMaxFigure() {
    QFETCH(double, median);
    QFETCH(double, max);
    QFETCH(int, decimals);
    QFETCH(QString, figure);
    // Only median and max are set, and the expected figure uses only those two fields.
    bench::Spread spread;
    spread.median = median;
    spread.max = max;
    QCOMPARE(QString::fromStdString(bench::medianMax(spread, decimals)), figure);
}

// bench/report.sh takes the lines that start with "@bench" and cuts them at
// the tabs; a benchmark that its time limit kills keeps the rows already in
// its log only if each was flushed as it was printed.
void TestBenchRows::rowIsOneFlushedLineOfFiveFields() {
    QTemporaryFile log;
    QVERIFY(log.open());
    // Flushes what is already buffered, so earlier output goes to the terminal and not into the
    // log.
    std::fflush(stdout);
    // Keeps a duplicate of the terminal descriptor, so stdout can be pointed back at it once the
    // rows are captured.
    const int terminal = dup(STDOUT_FILENO);
    QVERIFY(dup2(log.handle(), STDOUT_FILENO) >= 0);
    // Each expected row has five tab-separated fields: @bench, the name, the measured value, the
    // target and the verdict; okOrMissed(false) gives MISSED and passOrFail(true) gives PASS.
    bench::printRow("tick lateness", bench::formatted("%d of %d", 3, 4) + " ms", "max <= 20 ms",
                    bench::okOrMissed(false));
    bench::printRow("start-up", "1.24 x", "<= 1.15 x", bench::passOrFail(true));
    // Read before stdout is flushed by anyone else or put back.
    QFile written(log.fileName());
    const bool opened = written.open(QIODevice::ReadOnly);
    const QByteArray text = written.readAll();
    // stdout is restored before any QVERIFY or QCOMPARE can return early, so a failing check does
    // not leave later output going into the log.
    dup2(terminal, STDOUT_FILENO);
    close(terminal);
    QVERIFY(opened);
    QCOMPARE(text, QByteArray("@bench\ttick lateness\t3 of 4 ms\tmax <= 20 ms\tMISSED\n"
                              "@bench\tstart-up\t1.24 x\t<= 1.15 x\tPASS\n"));
}

// Generates main without creating an application object, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestBenchRows)
#include "tst_bench_rows.moc"
