// The listening test's signal analysis on synthetic signals whose answers are
// known by construction.
#include "tests/e2e/ClipDamage.h"
#include "tests/e2e/ClipDetection.h"
#include "tests/e2e/Correlation.h"
#include "tests/e2e/ExpectedPrompts.h"
#include "tests/e2e/HeardComparison.h"
#include "tests/e2e/Resampling.h"
#include "tests/e2e/SoundActivity.h"
#include "tests/e2e/WaveDecoding.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

using namespace kestrava::e2e;

// Registering these types lets addColumn and QFETCH carry Interval and vectors of Damage as test
// data.
Q_DECLARE_METATYPE(Interval)
Q_DECLARE_METATYPE(std::vector<Damage>)

namespace {

// Seeded Mersenne Twister, so the same seed always gives the same samples and every case is
// reproducible; values are uniform between -amplitude and amplitude.
std::vector<float> noise(std::size_t count, unsigned seed, float amplitude = 0.5f) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (auto& sample : samples)
        sample = value(generator);
    return samples;
}

// The sample count is seconds times rate, truncated: 0.13 s at 44100 Hz gives 5733 samples; the
// phase starts at zero.
std::vector<float> sine(double frequency, int rate, double seconds, float amplitude = 0.5f) {
    std::vector<float> samples(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(i) / rate));
    return samples;
}

// Adds rather than overwrites, so sounds can overlap; whatever of `source` runs past the end of
// `target` is dropped, which the cut-off correlation case relies on.
void mixInto(std::vector<float>& target, const std::vector<float>& source, std::size_t at,
             float gain = 1.0f) {
    for (std::size_t i = 0; i < source.size() && at + i < target.size(); ++i)
        target[at + i] += gain * source[i];
}

// A canonical 16-bit PCM image; `bits` and the chunk ids can be spoilt.
QByteArray waveImage(int channels, int rate, const std::vector<std::int16_t>& interleaved,
                     int bits = 16, const char* form = "WAVE") {
    // Writes every field little-endian through `put`, the byte order decodeWave reads.
    QByteArray image;
    auto put = [&](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            image.append(char((value >> (8 * i)) & 0xff));
    };
    const auto dataSize = std::uint32_t(interleaved.size() * 2);
    image.append("RIFF");
    // The RIFF size counts everything after its own field: 4 for the form id, 24 for the fmt chunk
    // with its header and 8 for the data header make 36, plus the samples.
    put(36 + dataSize, 4);
    image.append(form);
    image.append("fmt ");
    put(16, 4);
    put(1, 2);
    put(std::uint32_t(channels), 2);
    put(std::uint32_t(rate), 4);
    // Byte rate and block align follow from 2 bytes per sample; decodeWave does not read them.
    put(std::uint32_t(rate * channels * 2), 4);
    put(std::uint32_t(channels * 2), 2);
    put(std::uint32_t(bits), 2);
    image.append("data");
    put(dataSize, 4);
    for (auto sample : interleaved)
        put(std::uint16_t(sample), 2);
    return image;
}

// A byte view of the QByteArray's own storage; it is only usable while `image` lives, which each
// caller keeps for the call.
std::span<const std::byte> bytesOf(const QByteArray& image) {
    return std::as_bytes(std::span(image.constData(), std::size_t(image.size())));
}

// Zero crossings upwards per second: the frequency of a clean tone.
double measuredFrequency(const MonoSignal& signal) {
    // Counts only rising crossings from below zero, so a sine that starts at exactly zero is not
    // counted at its first sample; a clean 426 Hz tone over one second gives about 426.
    int crossings = 0;
    for (std::size_t i = 1; i < signal.samples.size(); ++i)
        crossings += signal.samples[i - 1] < 0 && signal.samples[i] >= 0;
    return crossings / signal.seconds();
}

// Largest absolute value over the half-open range from..to; an empty range gives 0.
float peakOf(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float peak = 0;
    for (std::size_t i = from; i < to; ++i)
        peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

} // namespace

// Each slot builds its input here so the expected answer follows from how it was built, then
// checks one analysis function (decoding, resampling, correlation, detection, damage, schedule)
// against it.
class AnalysisTest : public QObject {
    Q_OBJECT

private slots:
    // Frames pair left and right: (16384, 0) averages to 8192, which is 0.25 of 32768; (-32768,
    // -32768) gives -1; (100, 300) gives 200/32768.
    void decodesStereoAsTheMeanOfItsChannels() {
        const auto image = waveImage(2, 44100, {16384, 0, -32768, -32768, 100, 300});
        const auto signal = decodeWave(bytesOf(image));
        QVERIFY(signal);
        QCOMPARE(signal->rate, 44100);
        QCOMPARE(signal->samples, (std::vector<float>{0.25f, -1.0f, 200.0f / 32768}));
    }

    // The rows fail at different checks: the 8-bit one on bits, "AVI " on the form tag, the empty
    // one on its empty data chunk, and the 30-byte one because the fmt chunk claims 16 bytes where
    // only 10 remain after its header at 12..20.
    void refusesWhatIsNotSixteenBitWave_data() {
        QTest::addColumn<QByteArray>("image");
        QTest::newRow("8-bit") << waveImage(1, 16000, {1, 2}, 8);
        QTest::newRow("not WAVE") << waveImage(1, 16000, {1, 2}, 16, "AVI ");
        QTest::newRow("no samples") << waveImage(1, 16000, {});
        QTest::newRow("truncated") << waveImage(1, 16000, {1, 2, 3, 4}).left(30);
    }
    void refusesWhatIsNotSixteenBitWave() {
        QFETCH(QByteArray, image);
        QVERIFY(!decodeWave(bytesOf(image)));
    }

    void resamplingKeepsPitchLevelAndLength_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("tone rate down to voice rate") << 44100 << 16000;
        QTest::newRow("voice rate up to a sink rate") << 16000 << 48000;
    }
    // One second of tone in must come out as exactly `to` samples at the new rate, with the same
    // pitch within 2 Hz; only the middle half is checked for level, so any ramp at the edges does
    // not count.
    void resamplingKeepsPitchLevelAndLength() {
        QFETCH(int, from);
        QFETCH(int, to);
        const MonoSignal tone{from, sine(426, from, 1.0)};
        const auto out = resample(tone, to);
        QCOMPARE(out.rate, to);
        QCOMPARE(out.samples.size(), std::size_t(to));
        QVERIFY2(std::abs(measuredFrequency(out) - 426) <= 2, "pitch changed");
        // Away from the edges the level is that of the input.
        QVERIFY(std::abs(peakOf(out.samples, std::size_t(to / 4), std::size_t(3 * to / 4)) - 0.5f) <
                0.02f);
    }

    // 8 kHz holds frequencies only up to 4 kHz, and the check spans samples 400 to 3600 of the
    // 4000, away from the ends.
    void resamplingDownRemovesWhatTheNewRateCannotHold() {
        // 7 kHz cannot be held at 8 kHz; kept, it would alias to 1 kHz.
        const auto out = resample({44100, sine(7000, 44100, 0.5)}, 8000);
        QVERIFY(peakOf(out.samples, 400, 3600) < 0.05f);
    }

    // The background's amplitude is a tenth of the pattern's, so both copies stand clear of it;
    // the louder copy has the higher ratio over the background and so the higher score. Peaks are
    // asked for above 0.8 and at least a pattern length apart, and come back in time order. A
    // perfect match would score 1, and the bound of 1.0001 only leaves room for float rounding.
    void correlationFindsScaledCopiesAtTheirLags() {
        const auto pattern = noise(800, 1);
        auto signal = noise(20000, 2, 0.05f); // background well below the copies
        mixInto(signal, pattern, 3000, 0.3f);
        mixInto(signal, pattern, 12345, 0.8f); // a louder copy
        const auto curve = normalizedCorrelation(signal, pattern);
        QCOMPARE(curve.size(), signal.size());
        QCOMPARE(findPeaks(curve, 0.8f, pattern.size()), (std::vector<std::size_t>{3000, 12345}));
        QVERIFY(curve[3000] > 0.9f && curve[3000] <= 1.0001f);
        QVERIFY(curve[12345] > 0.95f);
    }

    // Where the window under the pattern is all zeros, the score is expected to be exactly 0, not
    // the result of dividing by zero energy.
    void correlationOfUnrelatedSoundOrSilenceStaysLow() {
        const auto pattern = noise(800, 3);
        std::vector<float> signal(10000, 0.0f);
        mixInto(signal, noise(4000, 4), 5000);
        const auto curve = normalizedCorrelation(signal, pattern);
        QVERIFY(*std::max_element(curve.begin(), curve.end()) < 0.3f);
        QCOMPARE(curve[100], 0.0f); // silence under the whole pattern
    }

    // Only 800 of the 1000 samples overlap, so the score is the overlap's energy divided by the
    // square root of the overlap's energy times the whole pattern's: for even noise that is the
    // square root of 800/1000, about 0.894.
    void correlationScoresAPatternCutOffByTheEnd() {
        const auto pattern = noise(1000, 5);
        std::vector<float> signal(5000, 0.0f);
        mixInto(signal, pattern, 4200); // only 800 of its 1000 samples fit
        const auto curve = normalizedCorrelation(signal, pattern);
        const auto best = std::max_element(curve.begin(), curve.end()) - curve.begin();
        QCOMPARE(best, 4200);
        QVERIFY(std::abs(curve[4200] - std::sqrt(0.8f)) < 0.05f);
    }

    // With threshold 0.5 and distance 3: 0.4 is never a peak; 0.9 at 0 and 0.7 at 4 are four apart
    // and both kept, while 0.6 sits beside a higher neighbour; 0.7 at 1 lies within 3 of 0.95 at 3
    // and is dropped; a flat top of three 0.8s yields its first index only.
    void peaksAreLocalMaximaKeptApartStrongestFirst_data() {
        QTest::addColumn<std::vector<float>>("curve");
        QTest::addColumn<std::vector<std::size_t>>("peaks");
        QTest::newRow("below threshold")
            << std::vector<float>{0.1f, 0.4f, 0.2f} << std::vector<std::size_t>{};
        QTest::newRow("two far apart") << std::vector<float>{0.9f, 0.2f, 0.1f, 0.1f, 0.7f, 0.6f}
                                       << std::vector<std::size_t>{0, 4};
        QTest::newRow("weaker neighbour dropped")
            << std::vector<float>{0.1f, 0.7f, 0.2f, 0.95f, 0.3f, 0.1f, 0.1f}
            << std::vector<std::size_t>{3};
        QTest::newRow("plateau counted once")
            << std::vector<float>{0.1f, 0.8f, 0.8f, 0.8f, 0.1f} << std::vector<std::size_t>{1};
    }
    void peaksAreLocalMaximaKeptApartStrongestFirst() {
        QFETCH(std::vector<float>, curve);
        QFETCH(std::vector<std::size_t>, peaks);
        QCOMPARE(findPeaks(curve, 0.5f, 3), peaks);
    }

    // The look-alike is the voice plus independent noise at 0.6 gain, with 0.36 of the voice's
    // energy, so it still scores about 1/sqrt(1.36), near 0.86, against the played voice, above
    // the 0.6 threshold. The case expects only Voice there, and the tone, though made at 44.1 kHz,
    // is found from its 16 kHz copy.
    void detectsClipsOfOtherRatesAndIgnoresLookAlikes() {
        const int rate = 16000;
        // A tone-like clip made at 44.1 kHz, a noise "voice", and a look-alike
        // of that voice that was never played.
        const MonoSignal tone{44100, sine(426, 44100, 0.13, 0.1f)};
        const auto voice = noise(9000, 6);
        auto lookAlike = voice;
        mixInto(lookAlike, noise(9000, 7), 0, 0.6f);

        std::vector<float> recording(rate * 4, 0.0f);
        const auto toneHere = resample(tone, rate).samples;
        mixInto(recording, voice, rate / 2);           // 0.5 s
        mixInto(recording, toneHere, 2 * rate);        // 2.0 s
        // 1600 samples at 16 kHz are 0.1 s, so this copy starts at 3.1 s.
        mixInto(recording, toneHere, 3 * rate + 1600); // 3.1 s
        const std::vector<ReferenceClip> clips{{"Voice", {rate, voice}},
                                               {"LookAlike", {rate, lookAlike}},
                                               {"Tone", resample(tone, rate)}};
        const auto heard = detectClips({rate, recording}, clips, 0.6f);
        QCOMPARE(heard.size(), std::size_t(3));
        const std::vector<std::pair<std::string, double>> expected{
            {"Voice", 0.5}, {"Tone", 2.0}, {"Tone", 3.1}};
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(heard[i].name, expected[i].first);
            QVERIFY(std::abs(heard[i].startSeconds - expected[i].second) < 0.001);
        }
        // The voice's duration is its own length, 9000 samples at 16 kHz, or 0.5625 s.
        QVERIFY(std::abs(heard[0].durationSeconds - 9000.0 / rate) < 1e-9);
    }

    void findsWhereAClipHeardAcrossGapsBegan_data() {
        QTest::addColumn<bool>("ownPause");
        QTest::addColumn<bool>("quietTail");
        QTest::addColumn<std::vector<Interval>>("gaps"); // in the clip's time
        QTest::addColumn<double>("lost");                // of the clip at each gap
        QTest::newRow("no gap") << false << false << std::vector<Interval>{} << 0.0;
        QTest::newRow("25 ms gap 20 ms in")
            << false << false << std::vector<Interval>{{0.020, 0.045}} << 0.0;
        QTest::newRow("gap late in the clip")
            << false << false << std::vector<Interval>{{0.300, 0.360}} << 0.0;
        QTest::newRow("gap that took 3 ms, late in the clip")
            << false << false << std::vector<Interval>{{0.300, 0.340}} << 0.003;
        QTest::newRow("gap that took 20 ms")
            << false << false << std::vector<Interval>{{0.300, 0.330}} << 0.020;
        QTest::newRow("gap before the clip's quiet tail")
            << false << true << std::vector<Interval>{{0.300, 0.350}} << 0.0;
        QTest::newRow("two gaps early")
            << false << false << std::vector<Interval>{{0.010, 0.040}, {0.100, 0.140}} << 0.0;
        QTest::newRow("the clip's own pause") << true << false << std::vector<Interval>{} << 0.0;
        QTest::newRow("the clip's own pause and a gap")
            << true << false << std::vector<Interval>{{0.020, 0.045}} << 0.0;
        QTest::newRow("the clip's own pause lengthened")
            << true << false << std::vector<Interval>{{0.150, 0.170}} << 0.0;
    }
    // The voice is 0.4 s of noise at 16 kHz, placed after 0.5 s of zero frames; each gap row adds
    // zero frames at that point in the clip, then skips `lost` seconds of it. In "gap that took 20
    // ms", 30 ms of silence go in at 0.3 s and 20 ms of the clip are skipped, so the heard clip is
    // 10 ms longer than 0.4 s. That is the duration the case expects, still starting at 0.5 s.
    void findsWhereAClipHeardAcrossGapsBegan() {
        QFETCH(bool, ownPause);
        QFETCH(bool, quietTail);
        QFETCH(std::vector<Interval>, gaps);
        QFETCH(double, lost);
        const int rate = 16000;
        auto voice = noise(std::size_t(0.4 * rate), 10);
        if (ownPause) // 35 ms of digital silence of its own, as the male clips have
            std::fill(voice.begin() + std::ptrdiff_t(0.15 * rate),
                      voice.begin() + std::ptrdiff_t(0.185 * rate), 0.0f);
        if (quietTail) // its last 100 ms faint, as a voice dies away
            std::for_each(voice.begin() + std::ptrdiff_t(0.3 * rate), voice.end(),
                          [](float& sample) { sample /= 30; });
        // The clip at 0.5 s, its output running dry at each gap and going on
        // `lost` further into the clip.
        std::vector<std::int16_t> frames(std::size_t(0.5 * rate), 0);
        // How much longer than the clip the heard version runs: each gap's length less what it
        // skipped.
        double gapped = 0;
        for (std::size_t i = 0; i < voice.size(); ++i) {
            for (const auto& gap : gaps)
                if (i == std::size_t(gap.start * rate)) {
                    frames.insert(frames.end(), std::size_t((gap.end - gap.start) * rate), 0);
                    gapped += gap.end - gap.start - lost;
                    // Skipping ahead loses those clip samples for good; with lost = 0 the loop
                    // only inserts silence.
                    i += std::size_t(lost * rate);
                }
            frames.push_back(std::int16_t(std::lround(voice[i] * 32767)));
        }
        // A second of zeros after the clip, so it is not cut off at the end of the recording.
        frames.resize(frames.size() + std::size_t(rate), 0);

        const auto recording = mixToMono(frames, 1, rate);
        const std::vector<ReferenceClip> clips{{"Voice", {rate, voice}}};
        // Exact-zero runs of at least 2 ms are what is passed as gaps; the clip's own 35 ms pause
        // is such a run too, which is why the own-pause rows expect the same single detection with
        // no extra duration.
        const auto heard = followAcrossGaps(recording, clips, detectClips(recording, clips, 0.6f),
                                            digitalSilences(frames, 1, rate, 0.002), 0.6f);
        QCOMPARE(heard.size(), std::size_t(1));
        QVERIFY2(std::abs(heard[0].startSeconds - 0.5) < 0.001,
                 qPrintable(QString::number(heard[0].startSeconds)));
        QVERIFY2(std::abs(heard[0].durationSeconds - (0.4 + gapped)) < 0.001,
                 qPrintable(QString::number(heard[0].durationSeconds)));
    }

    // A tone cut short where it fades, then the next tone after the gap:
    // the next tone is a clip of its own, not the first one going on.
    void aGapBeforeTheNextClipOfTheSameKindEndsTheFirst() {
        // The tone decays from 0.12 s with a time constant of 160 samples (10 ms), so by 0.15 s it
        // is down to about e^-3, roughly 5 % of its level.
        const int rate = 16000;
        auto tone = sine(426, rate, 0.2);
        for (std::size_t i = std::size_t(0.12 * rate); i < tone.size(); ++i)
            tone[i] *= float(std::exp(-double(i - std::size_t(0.12 * rate)) / (0.01 * rate)));
        std::vector<std::int16_t> frames(std::size_t(2 * rate), 0);
        // Writes the first `count` samples of the tone from `at` seconds on, as int16 scaled by
        // 32767.
        const auto put = [&](double at, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i)
                frames[std::size_t(at * rate) + i] = std::int16_t(std::lround(tone[i] * 32767));
        };
        put(0.5, std::size_t(0.15 * rate)); // the rest of its fade lost
        put(1.0, tone.size());
        const auto recording = mixToMono(frames, 1, rate);
        const std::vector<ReferenceClip> clips{{"Tone", {rate, tone}}};
        const auto heard = followAcrossGaps(recording, clips, detectClips(recording, clips, 0.6f),
                                            digitalSilences(frames, 1, rate, 0.002), 0.6f);
        // Both detections are expected to last the clip's full 0.2 s, the first one too, although
        // only 0.15 s of it was put in; the second starts at 1.0 s, half a second after the first.
        QCOMPARE(heard.size(), std::size_t(2));
        for (std::size_t i = 0; i < heard.size(); ++i)
            QVERIFY2(std::abs(heard[i].startSeconds - (0.5 + 0.5 * double(i))) < 0.001 &&
                         std::abs(heard[i].durationSeconds - 0.2) < 0.001,
                     qPrintable(QStringLiteral("tone %1 at %2 s for %3 s")
                                    .arg(i)
                                    .arg(heard[i].startSeconds)
                                    .arg(heard[i].durationSeconds)));
    }

    void findsAClipChoppedByGaps_data() {
        QTest::addColumn<std::vector<Interval>>("gaps"); // in the clip's time
        QTest::addColumn<double>("shared"); // seconds of its opening another clip has too
        QTest::newRow("three gaps, one every 100 ms")
            << std::vector<Interval>{{0.1, 0.13}, {0.2, 0.23}, {0.3, 0.33}} << 0.0;
        QTest::newRow("one gap in an opening another clip shares")
            << std::vector<Interval>{{0.18, 0.2}} << 0.25;
    }
    // Gaps here insert silence without losing any of the clip, so the heard clip is 0.4 s plus
    // every gap. In the second row the other clip shares the voice's first 0.25 s, and the gap at
    // 0.18 s falls inside that opening; only "Voice" is expected.
    void findsAClipChoppedByGaps() {
        QFETCH(std::vector<Interval>, gaps);
        QFETCH(double, shared);
        const int rate = 16000;
        const auto voice = noise(std::size_t(0.4 * rate), 12);
        auto other = noise(voice.size(), 13);
        // With shared = 0 nothing is copied and the two clips are unrelated noise.
        std::copy_n(voice.begin(), std::size_t(shared * rate), other.begin());
        std::vector<std::int16_t> frames(std::size_t(0.5 * rate), 0);
        double gapped = 0;
        for (std::size_t i = 0; i < voice.size(); ++i) {
            for (const auto& gap : gaps)
                if (i == std::size_t(gap.start * rate)) {
                    frames.insert(frames.end(), std::size_t((gap.end - gap.start) * rate), 0);
                    gapped += gap.end - gap.start;
                }
            frames.push_back(std::int16_t(std::lround(voice[i] * 32767)));
        }
        frames.resize(frames.size() + std::size_t(rate), 0);
        const auto recording = mixToMono(frames, 1, rate);
        // The other clip first: where both go on across the gaps alike, the
        // order of the clips must not decide.
        const std::vector<ReferenceClip> clips{{"Other", {rate, other}}, {"Voice", {rate, voice}}};
        // Whole, it matches too weakly to be found ...
        QVERIFY(detectClips(recording, clips, 0.6f).empty());
        // ... but its pieces each match where they continue it.
        const auto audible = audibleIntervals(recording, -50, 0.01);
        const auto heard = detectChoppedClips(recording, clips, audible,
                                              digitalSilences(frames, 1, rate, 0.002), 0.6f, 0.3f);
        QCOMPARE(heard.size(), std::size_t(1));
        QCOMPARE(heard[0].name, std::string("Voice"));
        QVERIFY2(std::abs(heard[0].startSeconds - 0.5) < 0.001,
                 qPrintable(QString::number(heard[0].startSeconds)));
        QVERIFY2(std::abs(heard[0].durationSeconds - (0.4 + gapped)) < 0.001,
                 qPrintable(QString::number(heard[0].durationSeconds)));
    }

    void startsWhereTheSoundOfAClipBegins_data() {
        QTest::addColumn<double>("lost");        // seconds of the opening never heard
        QTest::addColumn<Interval>("gap");       // in the clip's time, as heard
        QTest::addColumn<double>("clickBefore"); // a separate sound ending this early
        QTest::addColumn<double>("onset");       // where the sound of the clip begins
        QTest::newRow("whole and on time") << 0.0 << Interval{} << 0.0 << 0.5;
        QTest::newRow("opening lost") << 0.017 << Interval{} << 0.0 << 0.517;
        QTest::newRow("opening lost and a short gap")
            << 0.017 << Interval{0.005, 0.010} << 0.0 << 0.517;
        QTest::newRow("a click 20 ms before stays apart") << 0.0 << Interval{} << 0.020 << 0.5;
    }
    void startsWhereTheSoundOfAClipBegins() {
        QFETCH(double, lost);
        QFETCH(Interval, gap);
        QFETCH(double, clickBefore);
        QFETCH(double, onset);
        // The tone as the clips have it: a 426 Hz sine that rises within a
        // few milliseconds, peaks at 34 ms and fades out by 130 ms.
        const int rate = 11025;
        // 130 ms of tone at 11025 Hz, at 0.08 before shaping.
        auto tone = sine(426, rate, 0.13, 0.08f);
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = double(i) / rate;
            // Before 34 ms the level rises linearly over the first 3 ms while the second factor
            // climbs from 0.5 to 1; at t = 0.034 both are 1, matching exp(0) on the other side, so
            // the envelope is continuous at its peak and then decays with a 30 ms time constant.
            tone[i] *= float(t < 0.034 ? std::min(1.0, t / 0.003) * (0.5 + t / 0.068)
                                       : std::exp(-(t - 0.034) / 0.03));
        }
        // The heard version starts `lost` seconds into the clip; a gap of zero width inserts
        // nothing.
        std::vector<float> heard(tone.begin() + std::ptrdiff_t(lost * rate), tone.end());
        heard.insert(heard.begin() + std::ptrdiff_t(gap.start * rate),
                     std::size_t((gap.end - gap.start) * rate), 0.0f);
        std::vector<float> recording(2 * rate, 0.0f);
        // Placing it at 0.5 + lost keeps the clip's timeline starting at 0.5 s, so with 17 ms lost
        // the first sound is at 0.517 s, which is what that row expects as the start.
        mixInto(recording, heard, std::size_t(std::lround((0.5 + lost) * rate)));
        // The click is 10 ms of noise ending `clickBefore` before 0.5 s: for 20 ms it runs from
        // 0.47 to 0.48 s, and the expected start stays 0.5 s.
        if (clickBefore > 0)
            mixInto(recording, noise(std::size_t(0.01 * rate), 11, 0.2f),
                    std::size_t((0.5 - clickBefore - 0.01) * rate));

        const MonoSignal signal{rate, recording};
        const std::vector<ReferenceClip> clips{{"Tone", {rate, tone}}};
        const auto found =
            startAtOnsets(signal, clips, detectClips(signal, clips, 0.6f), -45, 0.010, 0.100);
        QCOMPARE(found.size(), std::size_t(1));
        QVERIFY2(std::abs(found[0].startSeconds - onset) < 0.001,
                 qPrintable(QString::number(found[0].startSeconds)));
    }

    void digitalSilenceIsExactZeroAtEveryChannel() {
        // At 1000 Hz one frame is 1 ms, so the 0.005 s minimum is 5 frames. Frames 0 to 9 are
        // silent, giving 0 to 0.010 s; frames 10 to 14 sound on the right only and are not silent;
        // frames 15 to 17 are only 3 and too short; frame 18 is loud; frames 19 to 38 give 0.019
        // to 0.039 s.
        const int rate = 1000;
        // Stereo: 10 silent frames, 5 frames with only the right channel
        // sounding, 3 silent (too short), one loud frame, then 20 silent.
        std::vector<std::int16_t> frames(2 * 10, 0);
        for (int i = 0; i < 5; ++i)
            frames.insert(frames.end(), {0, 1});
        frames.insert(frames.end(), 2 * 3, 0);
        frames.insert(frames.end(), {500, -500});
        frames.insert(frames.end(), 2 * 20, 0);
        const auto silences = digitalSilences(frames, 2, rate, 0.005);
        QCOMPARE(silences.size(), std::size_t(2));
        QCOMPARE(silences[0].start, 0.0);
        QCOMPARE(silences[0].end, 0.010);
        QCOMPARE(silences[1].start, 0.019);
        QCOMPARE(silences[1].end, 0.039);
    }

    void damageIsWhatTheClipDoesNotHave_data() {
        // The clip, at 8 kHz: 100 ms of tone, a pause of 20 ms of exact
        // silence, 200 ms of noise. Heard in stereo: `cut` frames taken out
        // at `at`, then `inserted` frames of silence put in there.
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("cut");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<std::vector<Damage>>("expected");
        QTest::newRow("whole, its own pause kept") << 0 << 0 << 0 << std::vector<Damage>{};
        QTest::newRow("gap in the noise") << 1600 << 0 << 160 << std::vector<Damage>{{200, 20}};
        QTest::newRow("gap in the tone") << 400 << 0 << 24 << std::vector<Damage>{{50, 3}};
        QTest::newRow("own pause lengthened") << 880 << 0 << 120 << std::vector<Damage>{{100, 15}};
        QTest::newRow("samples replaced by silence, then its own pause")
            << 400 << 24 << 24 << std::vector<Damage>{{50, 3}};
        QTest::newRow("piece lost") << 1200 << 240 << 0 << std::vector<Damage>{{290, 30, true}};
        QTest::newRow("piece lost for silence")
            << 1200 << 240 << 240 << std::vector<Damage>{{150, 30}, {290, 30, true}};
    }

    // At 8 kHz the clip is 800 samples of tone (100 ms), 160 of silence (20 ms) and 1600 of noise
    // (200 ms), 320 ms in all. The row offsets are in samples and the expected damage in ms: 1600
    // is 200 ms, 24 is 3 ms, 240 is 30 ms. Lengthening the own pause at sample 880 is expected to
    // be placed where the pause begins, at 100 ms. In the lost rows, 290 ms is the clip's 320 ms
    // less the 30 ms cut.
    void damageIsWhatTheClipDoesNotHave() {
        QFETCH(int, at);
        QFETCH(int, cut);
        QFETCH(int, inserted);
        QFETCH(std::vector<Damage>, expected);
        const int rate = 8000;
        MonoSignal clip{rate, sine(440, rate, 0.100)};
        clip.samples.resize(clip.samples.size() + 160, 0.0f);
        const auto rest = noise(1600, 7);
        clip.samples.insert(clip.samples.end(), rest.begin(), rest.end());
        std::vector<float> heard = clip.samples;
        heard.erase(heard.begin() + at, heard.begin() + at + cut);
        heard.insert(heard.begin() + at, std::size_t(inserted), 0.0f);
        // 240 frames, 30 ms of silence after the clip, are added in every row.
        heard.resize(heard.size() + 240, 0.0f); // the quiet after it
        std::vector<std::int16_t> frames;
        for (float sample : heard) {
            const auto value = std::int16_t(std::lround(sample * 32767));
            // Both channels carry the same value, so the stereo input holds the same sound as the
            // mono clip.
            frames.insert(frames.end(), {value, value});
        }
        const auto damage = clipDamage(frames, 2, rate, clip);
        QCOMPARE(damage.size(), expected.size());
        for (std::size_t i = 0; i < damage.size(); ++i) {
            // Place and length may each be off by up to 1 ms.
            QVERIFY2(std::abs(damage[i].placeMs - expected[i].placeMs) <= 1 &&
                         std::abs(damage[i].lengthMs - expected[i].lengthMs) <= 1 &&
                         damage[i].lost == expected[i].lost,
                     qPrintable(QStringLiteral("damage %1: %2 ms at %3 ms, lost %4")
                                    .arg(i)
                                    .arg(damage[i].lengthMs)
                                    .arg(damage[i].placeMs)
                                    .arg(damage[i].lost)));
        }
    }

    void examPromptsFollowTheCountdown() {
        const std::vector<std::pair<std::string, int>> sixByTwo{
            {"StartFemale", 0},    {"FiveSecondTone", 1},  {"FiveSecondTone", 2},
            {"FiveSecondTone", 3}, {"FiveSecondTone", 4},  {"FiveSecondTone", 5},
            {"MoveFemale", 6},     {"FiveSecondTone", 7},  {"FiveSecondTone", 8},
            {"FiveSecondTone", 9}, {"FiveSecondTone", 10}, {"FiveSecondTone", 11},
            {"EndFemale", 12}};
        // Six seconds by two tables, female: the start at 0, a tone each second 1 to 5, the table
        // change at 6, tones at 7 to 11 and the end at 12, 13 prompts in all.
        const auto due = expectedPrompts(6, 2, true);
        QCOMPARE(due.size(), sixByTwo.size());
        for (std::size_t i = 0; i < due.size(); ++i) {
            QCOMPARE(due[i].name, sixByTwo[i].first);
            QCOMPARE(due[i].second, sixByTwo[i].second);
        }
        // 60 s by 10 tables, male: tones at 545 … 541 remaining, a change at 540.
        const auto long_ = expectedPrompts(60, 10, false);
        // The long exam has one start, then per table five tones and one change or end, so 1 + 10
        // × 6 entries; index 5, the first table's last tone, falls at 59 s, just before the change
        // at 60.
        QCOMPARE(long_.size(), std::size_t(1 + 10 * 6));
        QCOMPARE(long_[5].second, 59);
        QCOMPARE(long_[6].name, std::string("MoveMale"));
        QCOMPARE(long_[6].second, 60);
        QCOMPARE(long_.back().name, std::string("EndMale"));
        QCOMPARE(long_.back().second, 600);
    }

    void comparesHeardWithDue_data() {
        QTest::addColumn<std::vector<Detection>>("heard");
        QTest::addColumn<QStringList>("mismatches");
        const double origin = 10.0;
        // Clips are due at 0, 1 and 2 s after the origin of 10 s, with a tolerance of 0.05 s;
        // 1.049 and 1.951 are both inside it.
        QTest::newRow("on time within 50 ms")
            << std::vector<Detection>{{"Start", origin, 0.9, 1},
                                      {"Tone", origin + 1.049, 0.1, 1},
                                      {"End", origin + 1.951, 0.9, 1}}
            << QStringList{};
        // Outside the tolerance a clip counts twice, as missing where it was due and as unexpected
        // where it was heard, both times written relative to the origin.
        QTest::newRow("late by 60 ms")
            << std::vector<Detection>{{"Start", origin, 0.9, 1},
                                      {"Tone", origin + 1.06, 0.1, 1},
                                      {"End", origin + 2, 0.9, 1}}
            << QStringList{"missing Tone at +1.000 s", "unexpected Tone at +1.060 s"};
        // The lines come with the missing ones first, then the unexpected ones in time order.
        QTest::newRow("wrong clip and an extra one")
            << std::vector<Detection>{{"Start", origin, 0.9, 1},
                                      {"Tone", origin + 1, 0.1, 1},
                                      {"Tone", origin + 1.5, 0.1, 1},
                                      {"Move", origin + 2, 0.9, 1}}
            << QStringList{"missing End at +2.000 s", "unexpected Tone at +1.500 s",
                           "unexpected Move at +2.000 s"};
    }
    void comparesHeardWithDue() {
        QFETCH(std::vector<Detection>, heard);
        QFETCH(QStringList, mismatches);
        const std::vector<ExpectedClip> due{{"Start", 0}, {"Tone", 1}, {"End", 2}};
        QStringList found;
        for (const auto& line : scheduleMismatches(heard, 10.0, due, 0.05))
            found << QString::fromStdString(line);
        QCOMPARE(found, mismatches);
    }

    void findsSoundThatNoClipAccountsFor() {
        const int rate = 16000;
        std::vector<float> samples(rate * 3, 0.0f);
        // 0.2 s of noise at 0.3 amplitude from 1.0 s; the 0.001-amplitude burst at 2.0 s is
        // expected not to make an interval of its own.
        mixInto(samples, noise(rate / 5, 8, 0.3f), rate);        // 1.0 … 1.2 s
        mixInto(samples, noise(rate / 10, 9, 0.001f), 2 * rate); // far below the threshold
        const auto audible = audibleIntervals({rate, samples}, -50, 0.01);
        QCOMPARE(audible.size(), std::size_t(1));
        // Each edge may be off by up to 0.011 s.
        QVERIFY(std::abs(audible[0].start - 1.0) < 0.011 && std::abs(audible[0].end - 1.2) < 0.011);

        // A clip heard from 1.0 s for 0.2 s accounts for the whole interval.
        QVERIFY(unexplainedSound(audible, {{"Clip", 1.0, 0.2, 1}}, 0.02).empty());
        const auto cutShort = unexplainedSound(audible, {{"Clip", 1.0, 0.1, 1}}, 0.02);
        QCOMPARE(cutShort.size(), std::size_t(1));
        // Cut short at 1.1 s, the clip leaves sound from 1.12 s: its end plus the 0.02 s margin.
        QVERIFY(std::abs(cutShort[0].start - 1.12) < 1e-9);
        // With no detections the whole interval is unexplained.
        QCOMPARE(unexplainedSound(audible, {}, 0.02).size(), std::size_t(1));
    }
};

// QTEST_APPLESS_MAIN runs the test object without creating any Qt application object, since these
// cases only compute on signals.
QTEST_APPLESS_MAIN(AnalysisTest)
#include "tst_e2e_analysis.moc"
