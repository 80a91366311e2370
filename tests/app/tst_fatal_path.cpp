// The fatal path's pieces that both programs share: the failure messages,
// the box text, what a failure does while a report is under way, when the
// reserve goes, the text written where no box can be shown, and the
// allocation functions with their refusal hook.
#include "app/AllocationFailure.h"
#include "app/AllocationFailureMessage.h"
#include "app/AllocationRefusal.h"
#include "app/EndWithoutBox.h"
#include "app/FailureMessage.h"
#include "app/FatalErrorText.h"
#include "app/FatalReport.h"

#include <QProcess>
#include <QTest>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

using namespace kestrava;

namespace {

// The one size this program's allocation functions refuse.
constexpr std::size_t refusedBytes = 123457;

// Passed on the command line to make a child copy of this test binary call endWithoutBox instead
// of running the tests. The parent in endWithoutBox() sets it and main() checks for it.
constexpr char endWithoutBoxArgument[] = "--end-without-box";

// The length is passed explicitly, so the view needs no terminating zero. Embedded zeros are kept.
QString toQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// This is the refusal hook the program's allocation functions consult. Only the one exact size
// refusedBytes is refused, so a test can make one request fail on demand without exhausting
// memory. Every other size, including 0 and refusedBytes - 1, is granted.
bool kestrava::allocationRefused(std::size_t bytes) {
    return bytes == refusedBytes;
}

// These declarations are needed so that the two enums can be QTest columns and be read back with
// QFETCH.
Q_DECLARE_METATYPE(FailureSite)
Q_DECLARE_METATYPE(FatalStep)

class TestFatalPath : public QObject {
    Q_OBJECT

private slots:
    void allocationFailureMessage_data();
    void allocationFailureMessage();
    void failureMessage_data();
    void failureMessage();
    void fatalErrorText_data();
    void fatalErrorText();
    void fatalStep_data();
    void fatalStep();
    void fatalReport_data();
    void fatalReport();
    void endWithoutBox_data();
    void endWithoutBox();
    void allocationFunctions_data();
    void allocationFunctions();
};

void TestFatalPath::allocationFailureMessage_data() {
    // An empty optional stands for a failure whose size is unknown. It gives the message without a
    // number.
    QTest::addColumn<std::optional<std::size_t>>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero") << std::optional<std::size_t>(0)
                          << QStringLiteral("分配 0 字节内存失败!");
    QTest::newRow("list of 100000")
        << std::optional<std::size_t>(400000) << QStringLiteral("分配 400000 字节内存失败!");
    // 70368744177664 is 2^46. The digits come out whole only if the size is formatted at its full
    // width, not cut to 32 bits.
    QTest::newRow("beyond 32 bits") << std::optional<std::size_t>(70368744177664)
                                    << QStringLiteral("分配 70368744177664 字节内存失败!");
    // This is the largest 64-bit std::size_t, 2^64 - 1, whose 20 digits are the longest number the
    // message can hold.
    QTest::newRow("largest request") << std::optional<std::size_t>(18446744073709551615ull)
                                     << QStringLiteral("分配 18446744073709551615 字节内存失败!");
    QTest::newRow("size unknown") << std::optional<std::size_t>()
                                  << QStringLiteral("分配内存失败!");
}

void TestFatalPath::allocationFailureMessage() {
    QFETCH(std::optional<std::size_t>, bytes);
    QFETCH(QString, message);
    QCOMPARE(toQString(AllocationFailureMessage(bytes).text()), message);
}

void TestFatalPath::failureMessage_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("failed request with its size")
        << QStringLiteral("sized") << QStringLiteral("分配 4096 字节内存失败!");
    // A toolkit's container throws a plain std::bad_alloc: no size to tell.
    QTest::newRow("failed request without a size")
        << QStringLiteral("plain") << QStringLiteral("分配内存失败!");
    // std::bad_array_new_length derives from std::bad_alloc and carries no size, so it takes the
    // same sizeless message as a plain std::bad_alloc.
    QTest::newRow("array length beyond reach")
        << QStringLiteral("array length") << QStringLiteral("分配内存失败!");
    QTest::newRow("system error") << QStringLiteral("system")
                                  << QStringLiteral("timer: Access is denied.");
    // Each of the two non-ASCII bytes in the description becomes one U+FFFD. The ASCII around them
    // passes through unchanged.
    QTest::newRow("bytes outside ASCII")
        << QStringLiteral("not ASCII") << QStringLiteral("timer \uFFFD\uFFFD ok");
    // A 300-character description is cut to its first 128 characters.
    QTest::newRow("description cut at 128")
        << QStringLiteral("long") << QString(128, QLatin1Char('x'));
}

void TestFatalPath::failureMessage() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The lambda takes the exception by reference to std::exception, so FailureMessage gets each
    // object's own dynamic type and must tell the kinds apart itself.
    const auto messageOf = [](const std::exception& failure) {
        return toQString(FailureMessage(failure).text());
    };
    if (kind == QLatin1String("sized")) {
        QCOMPARE(messageOf(AllocationFailure(4096)), message);
    } else if (kind == QLatin1String("plain")) {
        QCOMPARE(messageOf(std::bad_alloc()), message);
    } else if (kind == QLatin1String("array length")) {
        QCOMPARE(messageOf(std::bad_array_new_length()), message);
    } else if (kind == QLatin1String("system")) {
        QCOMPARE(messageOf(std::runtime_error("timer: Access is denied.")), message);
    } else if (kind == QLatin1String("not ASCII")) {
        QCOMPARE(messageOf(std::runtime_error("timer \xb7\xc3 ok")), message);
    } else {
        // This branch serves the "long" row, the only kind not matched above.
        QCOMPARE(messageOf(std::runtime_error(std::string(300, 'x'))), message);
    }
}

void TestFatalPath::fatalErrorText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::newRow("a message") << QStringLiteral("磁盘已满")
                               << QStringLiteral("运行时出错!\r\n\r\n错误信息：磁盘已满\r\n");
    // A null QString gives an empty view. The label is then followed directly by the closing
    // break.
    QTest::newRow("no message") << QString() << QStringLiteral("运行时出错!\r\n\r\n错误信息：\r\n");
    // The 31-character message makes 15 + 31 + 2 = 48 characters, well inside the 160-character
    // buffer, so nothing is cut.
    QTest::newRow("the longest size")
        << QStringLiteral("分配 18446744073709551615 字节内存失败!")
        << QStringLiteral(
               "运行时出错!\r\n\r\n错误信息：分配 18446744073709551615 字节内存失败!\r\n");
    // The buffer holds 160 characters: 15 before the message, 2 after it.
    QTest::newRow("too long, cut, the last break kept")
        << QString(200, u'错')
        << QStringLiteral("运行时出错!\r\n\r\n错误信息：") + QString(143, u'错') +
               QStringLiteral("\r\n");
}

void TestFatalPath::fatalErrorText() {
    QFETCH(QString, message);
    QFETCH(QString, text);
    // The view points straight into the QString's UTF-16 storage. Its length is message.size() in
    // UTF-16 units, not in characters.
    const FatalErrorText composed(
        std::u16string_view(reinterpret_cast<const char16_t*>(message.utf16()),
                            static_cast<std::size_t>(message.size())));
    QCOMPARE(toQString(composed.text()), text);
    // Whole and zero-terminated for the system's box.
    QCOMPARE(QString::fromUtf16(composed.zeroTerminated()), text);
}

// underWay says whether a failure is already being reported. Together with where the failure
// happened, it selects the step.
void TestFatalPath::fatalStep_data() {
    QTest::addColumn<bool>("underWay");
    QTest::addColumn<FailureSite>("site");
    QTest::addColumn<FatalStep>("step");
    QTest::newRow("first failure of the program")
        << false << FailureSite::Program << FatalStep::ShowBox;
    QTest::newRow("first failure where no box can be")
        << false << FailureSite::NoBox << FatalStep::EndWithoutBox;
    QTest::newRow("later failure behind the box")
        << true << FailureSite::Program << FatalStep::LeaveBoxUp;
    QTest::newRow("the box itself fails") << true << FailureSite::Box << FatalStep::EndWithoutBox;
    QTest::newRow("later failure off the box's thread")
        << true << FailureSite::NoBox << FatalStep::EndWithoutBox;
}

void TestFatalPath::fatalStep() {
    QFETCH(bool, underWay);
    QFETCH(FailureSite, site);
    QFETCH(FatalStep, step);
    QCOMPARE(kestrava::fatalStep(underWay, site), step);
}

void TestFatalPath::fatalReport_data() {
    // Failures one after the other, each "site:step", with whether the
    // reserve is still held after it. The box text is always the first's.
    QTest::addColumn<QList<FailureSite>>("sites");
    QTest::addColumn<QList<FatalStep>>("steps");
    QTest::addColumn<QList<bool>>("reserveHeld");
    QTest::newRow("box, then ticks behind it, then the box fails")
        << QList{FailureSite::Program, FailureSite::Program, FailureSite::Program, FailureSite::Box}
        << QList{FatalStep::ShowBox, FatalStep::LeaveBoxUp, FatalStep::LeaveBoxUp,
                 FatalStep::EndWithoutBox}
        << QList{false, false, false, false};
    // No box is built: the reserve stays, it would be of no use freed.
    QTest::newRow("first failure off the box's thread")
        << QList{FailureSite::NoBox} << QList{FatalStep::EndWithoutBox} << QList{true};
    QTest::newRow("box, then a failure off its thread")
        << QList{FailureSite::Program, FailureSite::NoBox}
        << QList{FatalStep::ShowBox, FatalStep::EndWithoutBox} << QList{false, false};
}

void TestFatalPath::fatalReport() {
    QFETCH(QList<FailureSite>, sites);
    QFETCH(QList<FatalStep>, steps);
    QFETCH(QList<bool>, reserveHeld);
    // A fresh report holds no reserve until prepare() is called, and its box text stays empty
    // until the first failure.
    FatalReport report;
    QVERIFY(!report.reserveHeld());
    // The reserve is 512 × 1024 = 524288 bytes.
    report.prepare(512 * 1024);
    QVERIFY(report.reserveHeld());
    QCOMPARE(toQString(report.boxText().text()), QString());
    // Failure i reports messages[i]. No row has more than four sites, so the index stays in range.
    const std::u16string messages[] = {u"分配 16 字节内存失败!", u"分配 24 字节内存失败!",
                                       u"分配内存失败!", u"创建主窗口失败!"};
    for (qsizetype i = 0; i < sites.size(); ++i) {
        // After every failure, including the box's own, the box text still carries the first
        // message, "分配 16 字节内存失败!".
        QCOMPARE(report.onFailure(messages[i], sites[i]), steps[i]);
        QCOMPARE(report.reserveHeld(), reserveHeld[i]);
        QCOMPARE(toQString(report.boxText().text()),
                 QStringLiteral("运行时出错!\r\n\r\n错误信息：分配 16 字节内存失败!\r\n"));
    }
}

void TestFatalPath::endWithoutBox_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("ASCII") << QStringLiteral("abc\r\n") << QByteArray("abc\r\n");
    QTest::newRow("box text")
        << QStringLiteral("运行时出错!\r\n\r\n错误信息：分配 16 字节内存失败!\r\n")
        << QStringLiteral("运行时出错!\r\n\r\n错误信息：分配 16 字节内存失败!\r\n").toUtf8();
    // U+00E9 takes two bytes in UTF-8, C3 A9.
    QTest::newRow("two bytes") << QStringLiteral("é") << QByteArray("\xc3\xa9");
    // In UTF-16 this character is a surrogate pair. It must be written as a single four-byte UTF-8
    // sequence, not as two separate three-byte ones.
    QTest::newRow("surrogate pair")
        << QStringLiteral("\U0001F600") << QByteArray("\xf0\x9f\x98\x80");
    // A high surrogate with no low one after it becomes U+FFFD (EF BF BD). The following 'x' is
    // still written.
    QTest::newRow("lone surrogate")
        << QString(QChar(0xD800)) + QLatin1Char('x') << QByteArray("\xef\xbf\xbdx");
    // More than the buffer on the stack holds at once.
    QTest::newRow("longer than the buffer") << QString(300, u'错') << QString(300, u'错').toUtf8();
}

// endWithoutBox ends the process, so it runs in a child started from this same binary. Only its
// exit and its output streams are checked.
void TestFatalPath::endWithoutBox() {
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QProcess child;
    // As its UTF-16 units in hex: a command line could not carry a lone
    // surrogate.
    const QByteArray units(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(endWithoutBoxArgument), QString::fromLatin1(units.toHex())});
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    // The end without a box must show up as a normal exit with code 255.
    QCOMPARE(child.exitCode(), 255);
    QCOMPARE(child.readAllStandardError(), written);
    // If endWithoutBox returned, the child would go on to run the tests and print their log here,
    // which this check catches.
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
}

void TestFatalPath::allocationFunctions_data() {
    QTest::addColumn<std::size_t>("bytes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused by the program") << refusedBytes << true;
    // One byte below the refused size is granted, which shows that the hook matches only the exact
    // size.
    QTest::newRow("granted") << refusedBytes - 1 << false;
    // A request for zero bytes must succeed like any other granted size.
    QTest::newRow("zero bytes") << std::size_t(0) << false;
}

void TestFatalPath::allocationFunctions() {
    QFETCH(std::size_t, bytes);
    QFETCH(bool, refused);
    // Kept in volatiles so that the requests cannot be optimised away.
    volatile std::size_t size = bytes;
    // Each optional receives the size carried by AllocationFailure and stays empty when the
    // request is granted.
    std::optional<std::size_t> single;
    std::optional<std::size_t> array;
    try {
        ::operator delete(::operator new(size));
    } catch (const AllocationFailure& failure) {
        single = failure.bytes();
    }
    try {
        // For this form to report the same size, new char[size] has to reach the array allocation
        // function as exactly size bytes.
        char* volatile kept = new char[size];
        delete[] kept;
    } catch (const AllocationFailure& failure) {
        array = failure.bytes();
    }
    const std::optional<std::size_t> expected = refused ? std::optional(bytes) : std::nullopt;
    QCOMPARE(single, expected);
    QCOMPARE(array, expected);
    // The nothrow form reports a refusal by returning nullptr instead of throwing. A granted block
    // is released again on the next line.
    void* const quiet = ::operator new(size, std::nothrow);
    QCOMPARE(quiet == nullptr, refused);
    ::operator delete(quiet, std::nothrow);
}

int main(int argc, char* argv[]) {
    // This check comes before QCoreApplication and qExec, so the child does nothing but write the
    // text and end.
    if (argc == 3 && qstrcmp(argv[1], endWithoutBoxArgument) == 0) {
        // The hex decodes back to the raw UTF-16 bytes, two per unit, in the byte order the parent
        // wrote. Both processes run the same binary on the same machine.
        const QByteArray units = QByteArray::fromHex(argv[2]);
        kestrava::endWithoutBox(std::u16string_view(reinterpret_cast<const char16_t*>(units.data()),
                                                    static_cast<std::size_t>(units.size() / 2)));
    }
    // Without the child argument, the binary runs the tests as usual.
    QCoreApplication application(argc, argv);
    TestFatalPath test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fatal_path.moc"
