/*
 * Pins down the text and number conversions behind the exam captions and settings. textToInteger
 * reads the leading integer from UTF-16 text after folding full-width forms and clamps it to the
 * int range. foldFullWidth maps a fixed set of characters to ASCII. realToInteger truncates a
 * double and keeps its low 32 bits. integerToText writes decimal without regard to the global
 * locale, and joinTexts concatenates its pieces. The tables are written as QString and converted
 * through utf16 and qt on each call.
 */
#include "exam/NumberConversions.h"

#include <QTest>
#include <cmath>
#include <limits>
#include <locale>
#include <string>

using namespace kestrava;

namespace {

// The table rows are written as QString; the conversions take and give
// UTF-16 standard strings, compared here as QString for readable failures.
std::u16string utf16(const QString& text) {
    return text.toStdU16String();
}

QString qt(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// A locale that groups digits in threes with a dot, as German does.
struct GroupingPunctuation : std::numpunct<char> {
    // Installed as the global C++ locale in integerToTextWritesPercentD, this groups digits in
    // threes with '.', so any locale-aware formatting would show in the text.
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

} // namespace

class TestNumberConversions : public QObject {
    Q_OBJECT

private slots:
    void textToIntegerReadsTheLeadingNumber_data();
    void textToIntegerReadsTheLeadingNumber();
    void absentTextIsZero();
    void foldFullWidthMapsExactlyTheTable_data();
    void foldFullWidthMapsExactlyTheTable();
    void realToIntegerTruncatesAndKeepsTheLow32Bits_data();
    void realToIntegerTruncatesAndKeepsTheLow32Bits();
    void realToIntegerTruncatesTowardZeroToTheEdges_data();
    void realToIntegerTruncatesTowardZeroToTheEdges();
    void integerToTextWritesPercentD_data();
    void integerToTextWritesPercentD();
    void joinTextsConcatenatesInOrder();
};

void TestNumberConversions::textToIntegerReadsTheLeadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // The rows show the reading rules. Leading white space is skipped, one optional sign is
    // allowed, and digits are read up to the first non-digit. Anything unread gives 0, and results
    // past the int range clamp to its nearest end.
    QTest::newRow("60") << QStringLiteral("60") << 60;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    QTest::newRow("decimal point") << QStringLiteral("1.9") << 1;
    QTest::newRow("negative decimal point") << QStringLiteral("-1.9") << -1;
    QTest::newRow("plus") << QStringLiteral("+5") << 5;
    // Only one sign is accepted: a second sign stops the read before any digit, so the result is
    // 0.
    QTest::newRow("two signs") << QStringLiteral("+-5") << 0;
    // White space is skipped only before the sign, so a space after it ends the read with no
    // digits.
    QTest::newRow("space after minus") << QStringLiteral("- 5") << 0;
    QTest::newRow("spaces before minus") << QStringLiteral("  -7") << -7;
    QTest::newRow("tab") << QStringLiteral("\t60") << 60;
    QTest::newRow("carriage return line feed") << QStringLiteral("\r\n9") << 9;
    QTest::newRow("60 seconds") << QStringLiteral(u"60秒") << 60;
    QTest::newRow("chinese numerals") << QStringLiteral(u"六十") << 0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0;
    // Exponents and hex prefixes are not understood: "1e3" stops at 'e' and gives 1, and "0x1A"
    // reads the "0" and stops at 'x'.
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1;
    QTest::newRow("hex prefix") << QStringLiteral("0x1A") << 0;
    QTest::newRow("grouping") << QStringLiteral("1,000") << 1;
    QTest::newRow("full-width 20") << QStringLiteral(u"\uFF12\uFF10") << 20;
    QTest::newRow("full-width minus 5") << QStringLiteral(u"\uFF0D\uFF15") << -5;
    QTest::newRow("ideographic space full-width 60") << QStringLiteral(u"\u3000\uFF16\uFF10") << 60;
    // The full-width stop folds to '.', which ends the number like an ASCII decimal point.
    QTest::newRow("full-width stop") << QStringLiteral(u"\uFF11\uFF0E\uFF15") << 1;
    // Folding runs over the whole text before reading, so full-width and ASCII digits join into
    // one number: 1, 2 and 3 give 123.
    QTest::newRow("ASCII 1 full-width 2 ASCII 3") << QStringLiteral(u"1\uFF123") << 123;
    QTest::newRow("full-width 3 ASCII space full-width 0") << QStringLiteral(u"\uFF13 \uFF10") << 3;
    QTest::newRow("int max") << QStringLiteral("2147483647") << 2147483647;
    // One past int max clamps to 2147483647 instead of wrapping to int min.
    QTest::newRow("above int max") << QStringLiteral("2147483648") << 2147483647;
    QTest::newRow("int min") << QStringLiteral("-2147483648") << std::numeric_limits<int>::min();
    QTest::newRow("below int min")
        << QStringLiteral("-2147483649") << std::numeric_limits<int>::min();
    QTest::newRow("eleven nines") << QStringLiteral("99999999999") << 2147483647;

    // Mixed full-width and ASCII text.
    QTest::newRow("full-width plus ASCII digits") << QStringLiteral(u"\uFF0B42") << 42;
    QTest::newRow("ASCII minus full-width digits") << QStringLiteral(u"-\uFF14\uFF12") << -42;
    QTest::newRow("ideographic and ASCII spaces mixed")
        << QStringLiteral(u" \u3000\t\u3000\uFF0D8") << -8;
    // After folding this is "-+5", which has two signs, so the result is 0.
    QTest::newRow("full-width minus then ASCII plus") << QStringLiteral(u"\uFF0D+5") << 0;
    // The ideographic space folds to an ASCII space, and a space after the sign ends the read.
    QTest::newRow("ideographic space after sign") << QStringLiteral(u"-\u30005") << 0;
    QTest::newRow("full-width 6 ASCII 0 seconds") << QStringLiteral(u"\uFF160秒") << 60;
    // The full-width dollar is not folded, so it is neither a sign nor white space, and reading
    // stops at once.
    QTest::newRow("full-width dollar is no sign") << QStringLiteral(u"\uFF045") << 0;
    QTest::newRow("yen folds to dollar, no digit") << QStringLiteral(u"\uFFE55") << 0;
    // These full-width digits read 4294967296, which is 2^32. The result clamps to int max, where
    // a 32-bit wrap would give 0.
    QTest::newRow("full-width digits above int max")
        << QStringLiteral(u"\uFF14\uFF12\uFF19\uFF14\uFF19\uFF16\uFF17\uFF12\uFF19\uFF16")
        << 2147483647;
    // The folded text is -2147483648, which lands exactly on int min without clamping.
    QTest::newRow("mixed digits at int min")
        << QStringLiteral(u"\uFF0D2147\uFF14\uFF18\uFF13648") << std::numeric_limits<int>::min();
    // Leading zeros add nothing to the value, so a long run of them cannot count as overflow.
    QTest::newRow("many leading zeros") << QStringLiteral("0000000000000000000042") << 42;
    // -(2^64 + 1) is beyond even 64 bits, yet it still clamps to int min and does not wrap to -1.
    QTest::newRow("twenty digits above 2^64")
        << QStringLiteral("-18446744073709551617") << std::numeric_limits<int>::min();
    // -(2^32 - 1) has low 32 bits equal to 1, but the result clamps to int min, so no truncation
    // happens here.
    QTest::newRow("2^32 minus 1") << QStringLiteral("-4294967295")
                                  << std::numeric_limits<int>::min();
    // Only ASCII white space and the ideographic space are skipped: the line separator, the
    // no-break space and other Unicode digits all stop the read.
    QTest::newRow("line separator is no white space") << QStringLiteral(u"\u20285") << 0;
    QTest::newRow("no-break space is no white space") << QStringLiteral(u"\u00A05") << 0;
    QTest::newRow("Arabic-Indic digits are no digits") << QStringLiteral(u"\u0665") << 0;
    QTest::newRow("superscript two is no digit") << QStringLiteral(u"1\u00B2") << 1;
    // The QString keeps the NUL inside it, and reading stops there, so the 7 after it is not read.
    QTest::newRow("NUL ends the number") << QString(QChar(u'7')) + QChar(u'\0') + QChar(u'7') << 7;
    QTest::newRow("form feed and vertical tab") << QStringLiteral("\f\v3") << 3;
}

void TestNumberConversions::textToIntegerReadsTheLeadingNumber() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(textToInteger(utf16(text)), expected);
}

void TestNumberConversions::absentTextIsZero() {
    // A default-constructed view has no data and zero size, and it reads as 0 just like an empty
    // string.
    QCOMPARE(textToInteger(std::u16string_view()), 0);
    QCOMPARE(textToInteger(std::u16string()), 0);
}

void TestNumberConversions::foldFullWidthMapsExactlyTheTable_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Each mapped full-width row lands 0xFEE0 below: FF21 gives 'A' and FF5E gives '~'. The kept
    // rows FF00, FF5F, FFE0 and FFE4 mark the edges of the mapped ranges.
    QTest::newRow("ideographic space") << QStringLiteral(u"\u3000") << QStringLiteral(" ");
    QTest::newRow("full-width tilde") << QStringLiteral(u"\uFF5E") << QStringLiteral("~");
    QTest::newRow("white star") << QStringLiteral(u"\u2606") << QStringLiteral("*");
    QTest::newRow("black star") << QStringLiteral(u"\u2605") << QStringLiteral("*");
    QTest::newRow("full-width exclamation") << QStringLiteral(u"\uFF01") << QStringLiteral("!");
    // The full-width dollar is left unchanged even though its neighbours fold; that is why it
    // never reads as a sign in textToInteger.
    QTest::newRow("full-width dollar kept")
        << QStringLiteral(u"\uFF04") << QStringLiteral(u"\uFF04");
    QTest::newRow("yen sign") << QStringLiteral(u"\uFFE5") << QStringLiteral("$");
    QTest::newRow("full-width macron") << QStringLiteral(u"\uFFE3") << QStringLiteral("~");
    QTest::newRow("full-width digits")
        << QStringLiteral(u"\uFF10\uFF11\uFF12\uFF13\uFF14\uFF15\uFF16\uFF17\uFF18\uFF19")
        << QStringLiteral("0123456789");
    QTest::newRow("full-width signs") << QStringLiteral(u"\uFF0B\uFF0D") << QStringLiteral("+-");
    QTest::newRow("full-width letters") << QStringLiteral(u"\uFF21\uFF5A") << QStringLiteral("Az");
    QTest::newRow("full-width right brace") << QStringLiteral(u"\uFF5D") << QStringLiteral("}");
    QTest::newRow("below the block kept") << QStringLiteral(u"\uFF00") << QStringLiteral(u"\uFF00");
    QTest::newRow("left white parenthesis kept")
        << QStringLiteral(u"\uFF5F") << QStringLiteral(u"\uFF5F");
    QTest::newRow("full-width cent kept") << QStringLiteral(u"\uFFE0") << QStringLiteral(u"\uFFE0");
    QTest::newRow("full-width yen neighbour kept")
        << QStringLiteral(u"\uFFE4") << QStringLiteral(u"\uFFE4");
    QTest::newRow("en space kept") << QStringLiteral(u"\u2002") << QStringLiteral(u"\u2002");
    QTest::newRow("chinese kept") << QStringLiteral(u"六十秒") << QStringLiteral(u"六十秒");
    QTest::newRow("ASCII kept") << QStringLiteral("+-60 x") << QStringLiteral("+-60 x");
    // The surrogate pair of an astral character passes through unchanged while the following
    // full-width digit still folds.
    QTest::newRow("astral character kept")
        << QStringLiteral(u"\U0001F600\uFF11") << QStringLiteral(u"\U0001F6001");
    QTest::newRow("mixed") << QStringLiteral(u"\u3000\uFF0D6\uFF10秒\uFFE5")
                           << QStringLiteral(u" -60秒$");
}

void TestNumberConversions::foldFullWidthMapsExactlyTheTable() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(qt(foldFullWidth(utf16(text))), expected);
}

void TestNumberConversions::realToIntegerTruncatesAndKeepsTheLow32Bits_data() {
    QTest::addColumn<QString>("secondsPerTable");
    QTest::addColumn<QString>("tableCount");
    QTest::addColumn<int>("expected");

    QTest::newRow("60 x 10") << QStringLiteral("60") << QStringLiteral("10") << 600;
    QTest::newRow("-60 x 10") << QStringLiteral("-60") << QStringLiteral("10") << -600;
    QTest::newRow("-60 x -10") << QStringLiteral("-60") << QStringLiteral("-10") << 600;
    // The expected value is the product's low 32 bits read as signed. 46341² = 2147488281, and
    // subtracting 2^32 gives -2147479015. 100000² = 10^10, and subtracting 2 × 2^32 leaves
    // 1410065408.
    QTest::newRow("46341 squared")
        << QStringLiteral("46341") << QStringLiteral("46341") << -2147479015;
    QTest::newRow("100000 squared")
        << QStringLiteral("100000") << QStringLiteral("100000") << 1410065408;
    QTest::newRow("2^31") << QStringLiteral("65536") << QStringLiteral("32768")
                          << std::numeric_limits<int>::min();
    QTest::newRow("2^32") << QStringLiteral("65536") << QStringLiteral("65536") << 0;
    QTest::newRow("int max x 2") << QStringLiteral("2147483647") << QStringLiteral("2") << -2;
    // 134217729 is 2^27 + 1, so its square is 2^54 + 2^28 + 1. The double cannot hold the final 1
    // above 2^53 and drops it, which leaves low 32 bits of 2^28 = 268435456.
    QTest::newRow("rounded above 2^53")
        << QStringLiteral("134217729") << QStringLiteral("134217729") << 268435456;
    // (2^31 - 1)² rounds in double to 2^62 - 2^32, whose low 32 bits are zero.
    QTest::newRow("int max squared")
        << QStringLiteral("2147483647") << QStringLiteral("2147483647") << 0;
    QTest::newRow("int min squared is 2^62")
        << QStringLiteral("-2147483648") << QStringLiteral("-2147483648") << 0;
    // -2^31 × (2^31 - 1) = -2^62 + 2^31 is exact in double, and its low 32 bits are 2^31, which
    // reads as int min.
    QTest::newRow("int min x int max")
        << QStringLiteral("-2147483648") << QStringLiteral("2147483647")
        << std::numeric_limits<int>::min();
}

void TestNumberConversions::realToIntegerTruncatesAndKeepsTheLow32Bits() {
    QFETCH(QString, secondsPerTable);
    QFETCH(QString, tableCount);
    QFETCH(int, expected);
    // The first factor is cast to double before multiplying, so the product is formed in double as
    // the caller forms it and cannot overflow int.
    const double product = static_cast<double>(textToInteger(utf16(secondsPerTable))) *
                           textToInteger(utf16(tableCount));
    QCOMPARE(realToInteger(product), expected);
}

void TestNumberConversions::realToIntegerTruncatesTowardZeroToTheEdges_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("1.9") << 1.9 << 1;
    QTest::newRow("-1.9") << -1.9 << -1;
    QTest::newRow("-0.5") << -0.5 << 0;
    // 4294967303.75 truncates to 2^32 + 7, whose low 32 bits are 7; the negative row mirrors it to
    // -7.
    QTest::newRow("2^32 + 7.75") << 4294967303.75 << 7;
    QTest::newRow("-(2^32 + 7.75)") << -4294967303.75 << -7;
    // This value is 2^63 - 1024 and fits in 64 bits, so its low 32 bits read as -1024.
    QTest::newRow("largest double below 2^63")
        << std::nextafter(9223372036854775808.0, 0.0) << -1024;
    QTest::newRow("-2^63") << -9223372036854775808.0 << 0;
    QTest::newRow("2^63") << 9223372036854775808.0 << 0;
    // The low 32 bits of 2^64 + 2^12 would be 4096, yet the result is 0, as it is for infinity and
    // NaN below.
    QTest::newRow("2^64 + 2^12") << 18446744073709555712.0 << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0;
}

void TestNumberConversions::realToIntegerTruncatesTowardZeroToTheEdges() {
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(realToInteger(value), expected);
}

void TestNumberConversions::integerToTextWritesPercentD_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("600") << 600 << QStringLiteral("600");
    QTest::newRow("zero") << 0 << QStringLiteral("0");
    QTest::newRow("-1") << -1 << QStringLiteral("-1");
    QTest::newRow("int min") << std::numeric_limits<int>::min() << QStringLiteral("-2147483648");
    QTest::newRow("int max, no grouping")
        << std::numeric_limits<int>::max() << QStringLiteral("2147483647");
}

void TestNumberConversions::integerToTextWritesPercentD() {
    QFETCH(int, value);
    QFETCH(QString, expected);
    // A grouping locale must not leak into the captions.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingPunctuation));
    const QString text = qt(integerToText(value));
    std::locale::global(previous);
    QCOMPARE(text, expected);
}

void TestNumberConversions::joinTextsConcatenatesInOrder() {
    QCOMPARE(qt(joinTexts({u"考试总时间：", integerToText(600), u"秒"})),
             QStringLiteral(u"考试总时间：600秒"));
    QCOMPARE(qt(joinTexts({u"时间倒计时：", integerToText(-1), u"秒"})),
             QStringLiteral(u"时间倒计时：-1秒"));
    // Null views add nothing, so only "a" and "b" remain. A single null view joins to an empty
    // text.
    QCOMPARE(qt(joinTexts({std::u16string_view(), u"a", std::u16string_view(), u"b"})),
             QStringLiteral("ab"));
    QCOMPARE(qt(joinTexts({std::u16string_view()})), QString());
}

QTEST_APPLESS_MAIN(TestNumberConversions)
#include "tst_number_conversions.moc"
