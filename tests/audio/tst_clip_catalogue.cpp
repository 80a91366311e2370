/*
 * Checks the clip images built into the program as 16-bit PCM WAV files: the canonical 44-byte
 * header of each, the timing and level of the voice clips, the shape of the tone, that every clip
 * has storage of its own, that each image matches its file byte for byte, and the longest data
 * chunk. The helpers read little-endian header fields and decode interleaved samples starting at
 * byte 44. The tests then run the measures on those samples. Data rows come from newClipRow, one
 * per ClipId.
 */
#include "audio/ClipCatalogue.h"
#include "tests/support/ClipNames.h"

#include <QFile>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using kestrava::ClipId;
using kestrava::clipImage;
using kestrava::newClipRow;

namespace {

// Assembles `width` bytes with the lowest first, so the bytes 10 00 00 00 give 16; widths above 4
// would shift past the 32-bit result.
std::uint32_t readLe(std::span<const std::byte> bytes, std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value |= std::to_integer<std::uint32_t>(bytes[offset + i]) << (8 * i);
    }
    return value;
}

// The four bytes at `offset`, taken as text, so a chunk tag such as "RIFF" can be compared
// directly.
QByteArray tag(std::span<const std::byte> bytes, std::size_t offset) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data() + offset), 4);
}

// One channel of the image's samples as fractions of full scale.
std::vector<double> channel(std::span<const std::byte> image, int index, int channels) {
    std::vector<double> out;
    // Frames are interleaved 16-bit samples, so a channel starts 2 × index bytes past the header
    // and steps 2 × channels bytes; in stereo the right channel is read at 46, 50, 54 and so on.
    // The loop stops when fewer than two bytes remain.
    for (std::size_t at = 44 + 2 * index; at + 1 < image.size(); at += 2 * channels) {
        // The cast to int16_t restores the sign before scaling, so 0x8000 becomes -32768 and then
        // exactly -1.0.
        out.push_back(static_cast<std::int16_t>(readLe(image, at, 2)) / 32768.0);
    }
    return out;
}

double peakOf(const std::vector<double>& x) {
    double peak = 0;
    for (double v : x) {
        peak = std::max(peak, std::abs(v));
    }
    return peak;
}

// A fraction of 0.5 gives about -6.02 dB; a peak of zero gives minus infinity, which fails every
// range check below.
double dbfs(double fraction) {
    return 20 * std::log10(fraction);
}

// Milliseconds of the first and one past the last sample above `level`.
std::pair<double, double> spanAbove(const std::vector<double>& x, double level, double rate) {
    const auto above = [&](double v) {
        return std::abs(v) > level;
    };
    const auto first = std::find_if(x.begin(), x.end(), above);
    const auto last = std::find_if(x.rbegin(), x.rend(), above);
    // The reverse iterator makes `x.rend() - last` one past the index of the last loud sample. At
    // 16000 Hz, an index of 160 is 10 ms. If nothing is above the level, the pair is (duration,
    // 0).
    return {1000.0 * static_cast<double>(first - x.begin()) / rate,
            1000.0 * static_cast<double>(x.rend() - last) / rate};
}

// Amplitude of the component at `hz`, by correlation over the whole clip.
double amplitudeAt(const std::vector<double>& x, double hz, double rate) {
    // The sums are left unnormalised, since the callers only compare amplitudes of the same clip,
    // so the length factor cancels out.
    double re = 0;
    double im = 0;
    for (std::size_t n = 0; n < x.size(); ++n) {
        const double phase = 2 * std::numbers::pi * hz * static_cast<double>(n) / rate;
        re += x[n] * std::cos(phase);
        im += x[n] * std::sin(phase);
    }
    return std::hypot(re, im);
}

// The peak within [fromMs, toMs) relative to the clip's peak.
double relativePeak(const std::vector<double>& x, double fromMs, double toMs, double rate) {
    const auto from = static_cast<std::size_t>(std::ceil(fromMs * rate / 1000));
    // Both ends round up and the end is clamped to the clip, so 68 ms at 44100 Hz starts at sample
    // 2999 (from 2998.8). A window past the end is empty and gives 0.
    const auto to = std::min(x.size(), static_cast<std::size_t>(std::ceil(toMs * rate / 1000)));
    double peak = 0;
    for (std::size_t n = from; n < to; ++n) {
        peak = std::max(peak, std::abs(x[n]));
    }
    // The result is relative to the whole clip's peak, so a silent clip would give 0/0.
    return peak / peakOf(x);
}

} // namespace

class ClipCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void canonicalHeader_data();
    void canonicalHeader();
    void voiceClip_data();
    void voiceClip();
    void toneShape();
    void startAnnouncementsAreTwoRecordings();
    void imageIsItsFile_data();
    void imageIsItsFile();
    void longestClipSamples();
};

void ClipCatalogueTest::canonicalHeader_data() {
    QTest::addColumn<ClipId>("clip");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    for (ClipId clip : kestrava::allClipIds) {
        const bool tone = clip == ClipId::FiveSecondTone;
        // Only the tone is stereo at 44100 Hz; every voice clip is mono at 16000 Hz.
        newClipRow(clip) << (tone ? 2 : 1) << (tone ? 44100 : 16000);
    }
}

void ClipCatalogueTest::canonicalHeader() {
    QFETCH(ClipId, clip);
    QFETCH(int, channels);
    QFETCH(int, rate);
    const auto image = clipImage(clip);
    QVERIFY(image.size() > 44);
    QCOMPARE(tag(image, 0), QByteArray("RIFF"));
    // The RIFF size counts everything after its own eight bytes of tag and size.
    QCOMPARE(readLe(image, 4, 4), image.size() - 8);
    QCOMPARE(tag(image, 8), QByteArray("WAVE"));
    QCOMPARE(tag(image, 12), QByteArray("fmt "));
    // A fmt chunk of 16 bytes with format tag 1 is plain PCM with no extension, which is what
    // places the data chunk at byte 36.
    QCOMPARE(readLe(image, 16, 4), 16u);
    QCOMPARE(readLe(image, 20, 2), 1u);
    QCOMPARE(readLe(image, 22, 2), std::uint32_t(channels));
    QCOMPARE(readLe(image, 24, 4), std::uint32_t(rate));
    // The byte rate is frames per second times the frame size; for the tone that is 44100 × 2 × 2
    // = 176400, and the block align is 4.
    QCOMPARE(readLe(image, 28, 4), std::uint32_t(rate * channels * 2));
    QCOMPARE(readLe(image, 32, 2), std::uint32_t(channels * 2));
    QCOMPARE(readLe(image, 34, 2), 16u);
    QCOMPARE(tag(image, 36), QByteArray("data"));
    QCOMPARE(readLe(image, 40, 4), image.size() - 44);
    // The data must hold whole frames only, so a trailing odd byte or half frame would fail here.
    QCOMPARE((image.size() - 44) % (channels * 2), 0u);
    // The bytes are the program's own data: the same pointer every time.
    QCOMPARE(clipImage(clip).data(), image.data());
}

void ClipCatalogueTest::voiceClip_data() {
    QTest::addColumn<ClipId>("clip");
    for (ClipId clip : kestrava::allClipIds) {
        if (clip != ClipId::FiveSecondTone) {
            newClipRow(clip);
        }
    }
}

void ClipCatalogueTest::voiceClip() {
    QFETCH(ClipId, clip);
    const auto image = clipImage(clip);
    QCOMPARE(readLe(image, 22, 2), 1u);
    const auto samples = channel(image, 0, 1);
    // Durations come from the sample count, so 15000 mono samples give 937.5 ms.
    const double durationMs = 1000.0 * static_cast<double>(samples.size()) / 16000;
    QVERIFY2(durationMs <= 938.9, qPrintable(QString::number(durationMs)));
    const double peak = dbfs(peakOf(samples));
    QVERIFY2(peak >= -11 && peak <= -4, qPrintable(QString::number(peak)));
    // A threshold of 0.01 is about -40 dBFS; the sound must begin within 17 ms and end within 24
    // ms of the clip's end.
    const auto [onset, end] = spanAbove(samples, 0.01, 16000);
    QVERIFY2(onset <= 17, qPrintable(QString::number(onset)));
    QVERIFY2(durationMs - end <= 24, qPrintable(QString::number(durationMs - end)));
}

void ClipCatalogueTest::toneShape() {
    const auto image = clipImage(ClipId::FiveSecondTone);
    // 5816 stereo frames of 4 bytes each, about 131.9 ms at 44100 Hz.
    QCOMPARE(image.size() - 44, 5816u * 4);
    const auto left = channel(image, 0, 2);
    const auto right = channel(image, 1, 2);

    QVERIFY(std::abs(dbfs(peakOf(left)) - -21.86) < 0.1);
    for (std::size_t n = 0; n < left.size(); ++n) {
        // The right channel is the left scaled by 0.62, to within one step of the 16-bit scale.
        QVERIFY2(std::abs(right[n] * 32768 - left[n] * 32768 * 0.62) <= 1.0,
                 qPrintable(QString::number(n)));
    }

    // One sine near 426 Hz: the strongest of a sweep, harmonics far below.
    double strongestHz = 0;
    double strongest = 0;
    // A 1 Hz sweep from 300 to 600 Hz needs 301 full-clip correlations; the step also sets how
    // close the 3 Hz check can be.
    for (double hz = 300; hz <= 600; hz += 1) {
        if (const double a = amplitudeAt(left, hz, 44100); a > strongest) {
            strongest = a;
            strongestHz = hz;
        }
    }
    QVERIFY2(std::abs(strongestHz - 426) <= 3, qPrintable(QString::number(strongestHz)));
    // Ratios to the fundamental's strength, so -40 dB means each harmonic is under 1% of its
    // amplitude.
    QVERIFY(dbfs(amplitudeAt(left, 2 * strongestHz, 44100) / strongest) < -40);
    QVERIFY(dbfs(amplitudeAt(left, 3 * strongestHz, 44100) / strongest) < -40);

    // The envelope: a silent start, a fast attack, the crest near 34 ms and
    // the fade.
    for (std::size_t n = 0; n < 105; ++n) { // the first 2.4 ms
        QVERIFY(std::abs(left[n] * 32768) <= 32);
    }
    // Within the first 3 ms the tone must already reach half of its peak.
    QVERIFY(relativePeak(left, 0, 3, 44100) >= 0.5);
    std::size_t crest = 0;
    for (std::size_t n = 0; n < left.size(); ++n) {
        // The strict comparison keeps the earliest of equal peaks; an index of 1499 is 33.99 ms.
        if (std::abs(left[n]) > std::abs(left[crest])) {
            crest = n;
        }
    }
    QVERIFY2(std::abs(1000.0 * crest / 44100 - 34) <= 4, qPrintable(QString::number(crest)));
    // The fade is checked in steps: under half from 68 ms, under a tenth from 108 ms, under a
    // hundredth from 127 ms.
    QVERIFY(relativePeak(left, 68, 132, 44100) < 0.5);
    QVERIFY(relativePeak(left, 108, 132, 44100) < 0.1);
    QVERIFY(relativePeak(left, 127, 132, 44100) < 0.01);
}

void ClipCatalogueTest::startAnnouncementsAreTwoRecordings() {
    const auto female = clipImage(ClipId::StartFemale);
    const auto male = clipImage(ClipId::StartMale);
    QVERIFY(female.data() != male.data());
    QVERIFY(!std::equal(female.begin(), female.end(), male.begin(), male.end()));
    // Each clip has an image of its own.
    for (ClipId a : kestrava::allClipIds) {
        for (ClipId b : kestrava::allClipIds) {
            // Pointers are the same exactly when the ids are, so no two clips share an image and
            // each clip sees the same image each time.
            QCOMPARE(clipImage(a).data() == clipImage(b).data(), a == b);
        }
    }
}

// The build writes each clip into the program as it is: byte for byte the
// file of its name, none cut short, padded or given another clip's bytes.
void ClipCatalogueTest::imageIsItsFile_data() {
    QTest::addColumn<ClipId>("clip");
    QTest::addColumn<QString>("fileName");
    newClipRow(ClipId::FemaleSelected) << QStringLiteral("female-selected.wav");
    newClipRow(ClipId::MaleSelected) << QStringLiteral("male-selected.wav");
    newClipRow(ClipId::StartFemale) << QStringLiteral("start-female.wav");
    newClipRow(ClipId::StartMale) << QStringLiteral("start-male.wav");
    newClipRow(ClipId::EndFemale) << QStringLiteral("end-female.wav");
    newClipRow(ClipId::EndMale) << QStringLiteral("end-male.wav");
    newClipRow(ClipId::MoveFemale) << QStringLiteral("move-female.wav");
    newClipRow(ClipId::MoveMale) << QStringLiteral("move-male.wav");
    newClipRow(ClipId::FiveSecondTone) << QStringLiteral("five-second-tone.wav");
}

void ClipCatalogueTest::imageIsItsFile() {
    QFETCH(ClipId, clip);
    QFETCH(QString, fileName);
    // KESTRAVA_CLIP_DIR must be defined by the build, with the clip files in that folder.
    QFile file(QStringLiteral(KESTRAVA_CLIP_DIR "/") + fileName);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray expected = file.readAll();
    const auto image = clipImage(clip);
    const QByteArray embedded(reinterpret_cast<const char*>(image.data()),
                              static_cast<qsizetype>(image.size()));
    // The sizes are compared first so that a clip cut short or padded shows up as two lengths, not
    // just a failed equality.
    QCOMPARE(embedded.size(), expected.size());
    QVERIFY(embedded == expected);
}


// Every buffer the player makes ready holds the longest clip's sample data,
// read here from the header of each image: its "data" chunk's size. A play
// copies at most 30,046 bytes.
void ClipCatalogueTest::longestClipSamples() {
    std::size_t longest = 0;
    for (ClipId clip : kestrava::allClipIds) {
        // The data chunk's size at offset 40, the same field canonicalHeader checks.
        longest = std::max<std::size_t>(longest, readLe(clipImage(clip), 40, 4));
    }
    QVERIFY2(longest <= 30046, qPrintable(QString::number(longest)));
    // The library's own figure must match the largest value read from the headers.
    QCOMPARE(kestrava::longestClipSamples(), longest);
}

// The tests use no widgets or event loop, so no application object is made.
QTEST_APPLESS_MAIN(ClipCatalogueTest)
#include "tst_clip_catalogue.moc"
