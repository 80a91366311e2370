/*
 * Tests decodePng against Qt's own PNG reader over RGB, grey, palette and alpha images, including
 * a file bundled with the program. It also checks that empty, foreign, cut or damaged bytes give a
 * null image. Further tests check the header fields and chunk list of the stored contact picture,
 * and that a PictureBox given a null image shows only its face colour. The helpers read resources,
 * encode QImages to PNG in memory and walk the chunk layout by offset.
 */
#include "linux/ui/PictureBox.h"
#include "linux/ui/PngPicture.h"
#include "linux/ui/WindowStyle.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace kestrava;

namespace {

QByteArray resourceBytes(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("resource %s missing", qPrintable(name));
    }
    return file.readAll();
}

QByteArray pictureBytes() {
    return resourceBytes(QStringLiteral(":/picture/contact.png"));
}

QByteArray encoded(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qFatal("could not encode");
    }
    return bytes;
}

// Chunk types in file order.
QStringList chunkTypes(const QByteArray& png) {
    QStringList types;
    // Skips the 8-byte signature. Each chunk has a 4-byte big-endian length, a 4-byte type, its
    // data and a 4-byte CRC, hence the step of 12 plus the length; a chunk is read only while its
    // length and type fit.
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        types << QString::fromLatin1(png.mid(at + 4, 4));
        at += 12 + length;
    }
    return types;
}

// Offset of the first byte of the first IDAT chunk's data.
qsizetype idatData(const QByteArray& png) {
    // Takes the first occurrence of the bytes IDAT as the chunk type and returns the offset just
    // past it.
    return png.indexOf("IDAT") + 4;
}

} // namespace

class PngPictureTest : public QObject {
    Q_OBJECT
private slots:
    void decodesLikeAnIndependentDecoder_data();
    void decodesLikeAnIndependentDecoder();
    void badBytesGiveNullImage_data();
    void badBytesGiveNullImage();
    void storedPictureHasTheExpectedForm();
    void boxWithoutPictureShowsItsBackground();
};

void PngPictureTest::decodesLikeAnIndependentDecoder_data() {
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<QImage::Format>("format");
    // Opaque sources, grey and palette included, are expected as RGB888; sources with alpha as
    // RGBA8888.
    QTest::newRow("the window's picture") << pictureBytes() << QImage::Format_RGB888;

    // Odd widths make rows whose length is not a multiple of four.
    QImage rgb(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            // Each pixel gets distinct channels, e.g. (4, 2) gives (167, 183, 158).
            rgb.setPixel(x, y, qRgb(40 * x + 7, 90 * y + 3, (x * 31 + y * 17) % 256));
        }
    }
    QTest::newRow("RGB 5x3") << encoded(rgb) << QImage::Format_RGB888;
    const QImage grey = rgb.scaled(7, 2).convertToFormat(QImage::Format_Grayscale8);
    QTest::newRow("grey 7x2") << encoded(grey) << QImage::Format_RGB888;
    const QImage palette = rgb.scaled(3, 3).convertToFormat(QImage::Format_Indexed8);
    QTest::newRow("palette 3x3") << encoded(palette) << QImage::Format_RGB888;

    // Transparent, half-transparent and opaque pixels side by side, as at
    // the rim of the program icon.
    QImage rgba = rgb.convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < rgba.width(); ++x) {
        // Row 1 runs through alpha 0, 60, 120, 180 and 240 across its five pixels.
        rgba.setPixelColor(x, 1, QColor(200, 40 * x, 90, 60 * x));
    }
    QTest::newRow("RGBA 5x3") << encoded(rgba) << QImage::Format_RGBA8888;
    // A palette with transparent entries is written with a tRNS chunk.
    QImage seeThrough(4, 2, QImage::Format_Indexed8);
    seeThrough.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0), qRgba(0, 0, 255, 128)});
    for (int y = 0; y < seeThrough.height(); ++y) {
        for (int x = 0; x < seeThrough.width(); ++x) {
            // (x + y) % 3 uses all three entries, so transparent, opaque and half-transparent
            // pixels all appear.
            seeThrough.setPixel(x, y, (x + y) % 3);
        }
    }
    QTest::newRow("palette with transparent entries")
        << encoded(seeThrough) << QImage::Format_RGBA8888;
    QTest::newRow("the window icon, 16 px")
        << resourceBytes(QStringLiteral(":/icon/hicolor/16x16/apps/kestrava.png"))
        << QImage::Format_RGBA8888;
}

void PngPictureTest::decodesLikeAnIndependentDecoder() {
    QFETCH(QByteArray, png);
    QFETCH(QImage::Format, format);
    const QImage decoded = decodePng(png);
    QVERIFY(!decoded.isNull());
    QCOMPARE(decoded.format(), format);
    // Qt's reader, converted to the same format, gives the expected value of every pixel.
    QImage reference = QImage::fromData(png).convertToFormat(format);
    // Only the pixels are compared, not the colour-space tag Qt's reader adds.
    reference.setColorSpace(QColorSpace());
    QCOMPARE(decoded.size(), reference.size());
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            QCOMPARE(decoded.pixelColor(x, y), reference.pixelColor(x, y));
        }
    }
}

void PngPictureTest::badBytesGiveNullImage_data() {
    QTest::addColumn<QByteArray>("png");
    const QByteArray good = pictureBytes();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a PNG") << QByteArray("GIF89a, certainly not a PNG image at all");
    QTest::newRow("signature only") << good.left(8);
    QTest::newRow("cut inside the header") << good.left(20);
    // Ends 600 bytes into the first IDAT data.
    QTest::newRow("cut inside the image data") << good.left(idatData(good) + 600);

    QByteArray damaged = good;
    // Flips bits in one byte, 300 bytes into the IDAT data; the chunk's length and type stay
    // intact.
    damaged[idatData(good) + 300] = char(damaged[idatData(good) + 300] ^ 0x5a);
    QTest::newRow("image data damaged") << damaged;

    QByteArray zeroWidth = good;
    // Offset 16 is the IHDR width: the 8 signature bytes, then 4 bytes of length and 4 of type.
    qToBigEndian<quint32>(0, zeroWidth.data() + 16);
    QTest::newRow("zero width") << zeroWidth;
}

void PngPictureTest::badBytesGiveNullImage() {
    QFETCH(QByteArray, png);
    QVERIFY(decodePng(png).isNull());
}

void PngPictureTest::storedPictureHasTheExpectedForm() {
    const QByteArray png = pictureBytes();
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    // 578 by 575, read at the fixed IHDR offsets 16 and 20.
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 16), 578u);
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 20), 575u);
    QCOMPARE(int(png[24]), 8); // bits per channel
    QCOMPARE(int(png[25]), 2); // RGB
    QCOMPARE(int(png[28]), 0); // not interlaced
    const QStringList types = chunkTypes(png);
    for (const char* wanted : {"sRGB", "gAMA", "pHYs"}) {
        QVERIFY2(types.contains(QLatin1String(wanted)), wanted);
    }
    // A time stamp or a text would make the picture differ between runs of its generator.
    QVERIFY(!types.contains(QLatin1String("tIME")));
    QVERIFY(!types.contains(QLatin1String("tEXt")));
}

void PngPictureTest::boxWithoutPictureShowsItsBackground() {
    QByteArray truncated = pictureBytes();
    // Keeps only the first half of the file.
    truncated.chop(truncated.size() / 2);
    PictureBox box(decodePng(truncated));
    box.resize(200, 173);
    const QImage drawn = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(drawn.size(), QSize(200, 173));
    // Corners, centre and (53, 46); the good picture below shows that (53, 46) is not background
    // colour, so the check is not empty.
    for (const QPoint at : {QPoint(0, 0), QPoint(100, 86), QPoint(199, 172), QPoint(53, 46)}) {
        QCOMPARE(QColor(drawn.pixel(at)), faceColour());
    }
    // The same box with the good picture is not plain background.
    PictureBox good(decodePng(pictureBytes()));
    good.resize(200, 173);
    QVERIFY(QColor(good.grab().toImage().pixel(53, 46)) != faceColour());
}

QTEST_MAIN(PngPictureTest)
#include "tst_png_picture.moc"
