// The clip player of the Windows program, run by player-probe under Wine
// and heard from a private PulseAudio server whose sink is recorded: Wine
// hands the program's waveOut streams to that server.
#include "audio/ClipCatalogue.h"
#include "audio/ClipId.h"
#include "bench/ClipLoudness.h"
#include "tests/support/HeldPlayerRows.h"
#include "tests/support/Pactl.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/PlayerProbe.h"
#include "tests/windows/support/WindowsBuild.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

using kestrava::ClipId;
using kestrava::test::pactl;
using kestrava::test::PlayerProbe;
using kestrava::test::PulseServer;
using namespace std::chrono_literals;

namespace {

using Clock = PulseServer::Clock;

// Loud: above 1 % of full scale, in the recording as in the clip.
using clip_loudness::loudLevel;

struct Span {
    std::size_t first = 0;
    std::size_t end = 0;
};

// First and one past the last frame of interleaved stereo whose value (per
// `value`) is loud.
template <typename Value>
std::optional<Span> loudSpan(const std::vector<std::int16_t>& samples, Value value) {
    std::optional<Span> span;
    for (std::size_t frame = 0; frame * 2 + 1 < samples.size(); ++frame) {
        if (std::abs(value(&samples[frame * 2])) > loudLevel) {
            if (!span) {
                span = Span{frame, frame + 1};
            }
            span->end = frame + 1;
        }
    }
    return span;
}

int loudest(const std::int16_t* frame) {
    return std::max(std::abs(int(frame[0])), std::abs(int(frame[1])));
}

double framesToMs(std::size_t frames) {
    return 1000.0 * double(frames) / PulseServer::rate;
}

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Milliseconds between the clip's first and last loud sample.
double loudMs(ClipId clip) {
    return clip_loudness::of(clip).loudMs;
}

// Whether a clip's sound, first to last loud frame, is all there. Wine
// feeds each stream from a thread of its own, and on a loaded machine that
// thread now and then starts late, which leaves a gap inside the clip: the
// sound may last longer than the clip, never shorter.
QString wholeClipFault(const std::optional<Span>& span, ClipId clip) {
    if (!span) {
        return QStringLiteral("nothing heard");
    }
    const double heardMs = framesToMs(span->end - span->first);
    if (heardMs < loudMs(clip) - 20 || heardMs > loudMs(clip) + 400) {
        return QStringLiteral("heard for %1 ms, the clip lasts %2 ms")
            .arg(heardMs)
            .arg(loudMs(clip));
    }
    return {};
}

double energy(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) {
        sum += double(s) * s;
    }
    return sum;
}

bool setDefaultSink(const QString& sink) {
    return pactl({QStringLiteral("set-default-sink"), sink}).has_value();
}

// Unloads the module that made the null sink `sink`: the device is gone,
// as a USB speaker pulled out.
bool unloadSink(const QString& sink) {
    const auto modules =
        pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")});
    if (!modules) {
        return false;
    }
    for (const QByteArray& line : modules->split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() >= 3 && fields[1] == "module-null-sink" &&
            fields[2].split(' ').contains("sink_name=" + sink.toUtf8())) {
            return pactl({QStringLiteral("unload-module"), QString::fromUtf8(fields[0])})
                .has_value();
        }
    }
    return false;
}

// A second null sink on the private server, "kestrava_other", whose monitor
// is recorded into a file while it exists: the device a clip must move to.
class OtherSink {
public:
    static constexpr auto name = "kestrava_other";

    ~OtherSink() { unload(); }

    bool load() {
        // The server's default source is the default sink's monitor unless
        // one is set, and streams on it follow it: the recording of the
        // first sink would move to this one's monitor with the default sink.
        const auto sources =
            pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")});
        if (!sources) {
            return false;
        }
        if (sources->contains("\tkestrava_null.monitor\t") &&
            !pactl(
                {QStringLiteral("set-default-source"), QStringLiteral("kestrava_null.monitor")})) {
            return false;
        }
        if (!pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                    QStringLiteral("sink_name=%1").arg(name), QStringLiteral("rate=44100"),
                    QStringLiteral("channels=2")})) {
            return false;
        }
        loaded_ = true;
        recorder_.setStandardOutputFile(recording_.filePath(QStringLiteral("other.raw")));
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                         QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                         QStringLiteral("--latency-msec=5"),
                         QStringLiteral("--device=%1.monitor").arg(name)});
        if (!recorder_.waitForStarted(10'000)) {
            return false;
        }
        // Recording once the first frames are in.
        const auto deadline = Clock::now() + 5s;
        while (frameCount() == 0) {
            if (Clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }

    // The recorder ends by itself when the sink goes.
    bool unload() {
        if (!loaded_) {
            return true;
        }
        loaded_ = false;
        const bool unloaded = unloadSink(QString::fromLatin1(name));
        recorder_.waitForFinished(5'000);
        recorder_.kill();
        recorder_.waitForFinished(5'000);
        return unloaded;
    }

    std::size_t frameCount() const {
        return std::size_t(QFileInfo(recording_.filePath(QStringLiteral("other.raw"))).size()) /
               (PulseServer::channels * sizeof(std::int16_t));
    }

    std::vector<std::int16_t> samplesSince(std::size_t mark) const {
        QFile file(recording_.filePath(QStringLiteral("other.raw")));
        if (!file.open(QIODevice::ReadOnly) ||
            !file.seek(qint64(mark * PulseServer::channels * sizeof(std::int16_t)))) {
            return {};
        }
        const QByteArray bytes = file.readAll();
        std::vector<std::int16_t> samples(std::size_t(bytes.size()) / sizeof(std::int16_t) /
                                          PulseServer::channels * PulseServer::channels);
        std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
        return samples;
    }

private:
    QTemporaryDir recording_;
    QProcess recorder_;
    bool loaded_ = false;
};

} // namespace

class TestWinClipPlayer : public QObject {
    Q_OBJECT

    PulseServer server_;
    PlayerProbe probe_;

    // What the sink played from `mark` until now, once the recording has
    // caught up.
    std::vector<std::int16_t> heardSince(std::size_t mark) {
        if (!server_.catchUp(150ms)) {
            return {};
        }
        return server_.samples(mark, server_.frameCount());
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clipIsHeardWholeAndAtOnce_data();
    void clipIsHeardWholeAndAtOnce();
    void differentClipsMix();
    void sameClipTwiceSoundsTwice();
    void stopCutsEverythingAtOnce();
    void playNeverWaitsForTheOutput();
    void serverKilledAndRestarted();
    void frozenServerLeavesNothingStale();
    void heldPlayerDropsStaleClips_data();
    void heldPlayerDropsStaleClips();
    void stopWhileTheOutputIsFrozen();
    void burstKeepsTheServerUsable();
    void nextClipOnTheNewDefaultDevice();
    void removedDevice_data();
    void removedDevice();
    void noDeviceThenOneComes();
    void exitIsPrompt_data();
    void exitIsPrompt();
    void noServerAtStartThenStarted();
};

void TestWinClipPlayer::initTestCase() {
    QVERIFY2(server_.start(), "the private PulseAudio server did not start");
    qputenv("PULSE_SERVER", server_.address());
    QVERIFY2(probe_.start(server_.address()), "player-probe did not start under Wine");
    // Wine opens its audio driver with the first clip: that one is not
    // measured.
    QVERIFY(probe_.play(ClipId::FiveSecondTone));
    QVERIFY(probe_.waitUntilIdle(10s));
}

void TestWinClipPlayer::cleanupTestCase() {
    QCOMPARE(probe_.quit(), 0);
}

void TestWinClipPlayer::clipIsHeardWholeAndAtOnce_data() {
    QTest::addColumn<ClipId>("clip");
    QTest::newRow("StartFemale, mono 16 kHz") << ClipId::StartFemale;
    QTest::newRow("FiveSecondTone, stereo 44.1 kHz") << ClipId::FiveSecondTone;
}

void TestWinClipPlayer::clipIsHeardWholeAndAtOnce() {
    QFETCH(ClipId, clip);
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(clip));
    const auto asked = probe_.sent();
    QVERIFY(probe_.waitUntilIdle());
    const auto heard = heardSince(mark);
    const auto span = loudSpan(heard, loudest);
    const QString fault = wholeClipFault(span, clip);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Generous: the figure itself is measured by the benchmark.
    const double onsetMs = msBetween(asked, server_.timeOfFrame(mark + span->first));
    QVERIFY2(onsetMs < 200,
             qPrintable(QStringLiteral("first sound %1 ms after the request").arg(onsetMs)));
}

void TestWinClipPlayer::differentClipsMix() {
    // The tone's right channel is 0.62 of its left, the voice's are equal:
    // left minus right hears the tone alone in the mix.
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::StartFemale));
    std::this_thread::sleep_for(200ms);
    QVERIFY(probe_.play(ClipId::FiveSecondTone));
    QVERIFY(probe_.waitUntilIdle());
    const auto heard = heardSince(mark);
    const auto voice = loudSpan(heard, loudest);
    const auto tone = loudSpan(heard, [](const std::int16_t* f) { return int(f[0]) - int(f[1]); });
    QVERIFY(voice && tone);
    const QString fault = wholeClipFault(voice, ClipId::StartFemale);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    const double toneMs = framesToMs(tone->end - tone->first);
    QVERIFY2(toneMs > 60 && toneMs < 140, qPrintable(QString::number(toneMs)));
    // Mixed: the tone sounded while the voice went on.
    QVERIFY(tone->first > voice->first && tone->end < voice->end);
}

void TestWinClipPlayer::sameClipTwiceSoundsTwice() {
    QVERIFY(server_.catchUp(50ms));
    std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::StartMale));
    QVERIFY(probe_.waitUntilIdle());
    const auto once = heardSince(mark);

    mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::StartMale));
    std::this_thread::sleep_for(300ms);
    QVERIFY(probe_.play(ClipId::StartMale));
    QVERIFY(probe_.waitUntilIdle());
    const auto twice = heardSince(mark);
    const auto span = loudSpan(twice, loudest);
    QVERIFY(span.has_value());
    const double spanMs = framesToMs(span->end - span->first);
    const double clipMs = loudMs(ClipId::StartMale);
    QVERIFY2(spanMs > clipMs + 280 && spanMs < clipMs + 700, qPrintable(QString::number(spanMs)));
    // Overlapping, not cut: the two copies carry twice the energy of one.
    const double ratio = energy(twice) / energy(once);
    QVERIFY2(ratio > 1.6 && ratio < 2.4, qPrintable(QString::number(ratio)));
}

void TestWinClipPlayer::stopCutsEverythingAtOnce() {
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::StartFemale));
    QVERIFY(probe_.play(ClipId::EndMale));
    QVERIFY(probe_.play(ClipId::MoveFemale));
    std::this_thread::sleep_for(300ms);
    QCOMPARE(probe_.live(), 3);
    QVERIFY(probe_.ask("stop").startsWith("stopped "));
    const auto stopped = probe_.sent();
    QCOMPARE(probe_.live(), 0);
    std::this_thread::sleep_for(300ms);

    const auto heard = heardSince(mark);
    const auto span = loudSpan(heard, loudest);
    QVERIFY(span.has_value());
    // The clips were cut well before their ends (about 940 ms).
    QVERIFY(framesToMs(span->end - span->first) < 600);
    const double afterStop = msBetween(stopped, server_.timeOfFrame(mark + span->end - 1));
    QVERIFY2(afterStop <= 50,
             qPrintable(QStringLiteral("sound went on %1 ms after the stop").arg(afterStop)));
}

// playClip returns without waiting for the output: measured on the probe's
// own thread, the typical call takes a small part of what opening an output
// takes (about 20 ms under Wine). The typical call, not the longest: on a
// loaded machine any one call may be preempted for tens of milliseconds.
// The benchmark has the figures.
void TestWinClipPlayer::playNeverWaitsForTheOutput() {
    std::vector<double> costs;
    for (int i = 0; i < 40; ++i) {
        QVERIFY(probe_.play(i % 2 == 0 ? ClipId::FiveSecondTone : ClipId::MoveMale));
        costs.push_back(probe_.lastPlayMicroseconds());
        std::this_thread::sleep_for(30ms);
    }
    QVERIFY(probe_.waitUntilIdle());
    std::sort(costs.begin(), costs.end());
    const double median = costs[costs.size() / 2];
    QVERIFY2(median < 2'000, qPrintable(QStringLiteral("median %1 µs").arg(median)));
}

void TestWinClipPlayer::serverKilledAndRestarted() {
    QVERIFY(probe_.play(ClipId::StartFemale));
    std::this_thread::sleep_for(200ms);
    server_.stop();
    // Nothing hangs without the server: the clip ends by itself, and clips
    // asked for meanwhile end too.
    QVERIFY(probe_.waitUntilIdle(5s));
    QVERIFY(probe_.play(ClipId::StartMale));
    QVERIFY(probe_.waitUntilIdle(5s));

    QVERIFY(server_.start());
    std::this_thread::sleep_for(500ms);
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::EndFemale));
    QVERIFY(probe_.waitUntilIdle());
    const QString fault = wholeClipFault(loudSpan(heardSince(mark), loudest), ClipId::EndFemale);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The server frozen for 8 s while the exam goes on asking for clips: the
// table-change announcements asked for in its first six seconds are more
// than 2 s old when it ends and are never heard; the end announcement asked
// for a second before the end is still heard, whole; the tone due after
// the thaw is on time.
void TestWinClipPlayer::frozenServerLeavesNothingStale() {
    // The end announcement alone, as the measure of one voice clip.
    QVERIFY(server_.catchUp(50ms));
    std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::EndFemale));
    QVERIFY(probe_.waitUntilIdle());
    const auto voiceOnly = [](const std::vector<std::int16_t>& heard) {
        // The voice is the same on both sides and the tone's right channel
        // is 0.62 of its left: right minus 0.62 left hears the voice alone.
        std::vector<std::int16_t> voice;
        for (std::size_t i = 0; i + 1 < heard.size(); i += 2) {
            voice.push_back(std::int16_t(std::lround(heard[i + 1] - 0.62 * heard[i])));
        }
        return voice;
    };
    const double oneVoice = energy(voiceOnly(heardSince(mark)));
    QVERIFY(oneVoice > 0);

    mark = server_.frameCount();
    server_.pause();
    const auto frozen = Clock::now();
    for (int second = 0; second < 6; ++second) {
        std::this_thread::sleep_until(frozen + second * 1s);
        QVERIFY(probe_.play(ClipId::MoveMale));
    }
    std::this_thread::sleep_until(frozen + 7s);
    QVERIFY(probe_.play(ClipId::EndFemale));
    std::this_thread::sleep_until(frozen + 8s);
    server_.resume();
    const auto thawed = Clock::now();
    QVERIFY(probe_.play(ClipId::FiveSecondTone));
    const auto asked = probe_.sent();
    QVERIFY(probe_.waitUntilIdle(5s));
    std::this_thread::sleep_for(300ms);
    const auto heard = heardSince(mark);

    // One voice clip's worth, the end announcement's: no stale table change.
    const double ratio = energy(voiceOnly(heard)) / oneVoice;
    QVERIFY2(ratio > 0.7 && ratio < 1.4,
             qPrintable(QStringLiteral("%1 times the voice of one end announcement").arg(ratio)));
    const auto voice =
        loudSpan(heard, [](const std::int16_t* f) { return int(std::lround(f[1] - 0.62 * f[0])); });
    QVERIFY(voice.has_value());
    QVERIFY(server_.timeOfFrame(mark + voice->first) > thawed - 50ms);
    const auto tone = loudSpan(heard, [](const std::int16_t* f) { return int(f[0]) - int(f[1]); });
    QVERIFY2(tone.has_value(), "the tone after the thaw was not heard");
    const double lateMs = msBetween(asked, server_.timeOfFrame(mark + tone->first));
    QVERIFY2(lateMs < 200, qPrintable(QStringLiteral("heard %1 ms after the request").arg(lateMs)));
}

// The player thread held between a request and its taking, as a loaded
// system may hold it: a clip past its start deadline by the time the player
// takes it is dropped there, never heard and no output opened for it; one
// still in time is heard.
void TestWinClipPlayer::heldPlayerDropsStaleClips_data() {
    kestrava::test::addHeldPlayerRows();
}

void TestWinClipPlayer::heldPlayerDropsStaleClips() {
    QFETCH(ClipId, clip);
    QFETCH(int, heldMs);
    QFETCH(bool, heard);
    // Every stream that Wine opens at the server for the program.
    QProcess events;
    // In English, line by line: pactl's output to a pipe is buffered
    // otherwise.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    events.setProcessEnvironment(environment);
    events.start(QStringLiteral("stdbuf"),
                 {QStringLiteral("-oL"), QStringLiteral("pactl"), QStringLiteral("subscribe")});
    QVERIFY(events.waitForStarted(10'000));
    // Listening once it hears a change of the sink's own.
    QVERIFY(QTest::qWaitFor(
        [&] {
            pactl({"set-sink-mute", "kestrava_null", "toggle"});
            return events.waitForReadyRead(200) &&
                   events.readAllStandardOutput().contains("'change' on sink #");
        },
        10'000));
    QVERIFY(pactl({"set-sink-mute", "kestrava_null", "0"}));
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QCOMPARE(probe_.ask("held " + QByteArray::number(int(clip)) + ' ' + QByteArray::number(heldMs),
                        heldMs + 10'000),
             QByteArray("held 1"));
    QVERIFY(probe_.waitUntilIdle());
    const auto span = loudSpan(heardSince(mark), loudest);
    QTest::qWait(300);
    events.kill();
    events.waitForFinished(10'000);
    const QByteArray changes = events.readAllStandardOutput();
    QCOMPARE(span.has_value(), heard);
    QCOMPARE(changes.contains("'new' on sink-input"), heard);
}

// A stop while the player is held inside opening an output (Wine's open
// waits through a frozen server) returns within its bound rather than when
// the output comes back, and the clip it stopped is not heard afterwards,
// although the thaw comes well within that clip's start deadline.
void TestWinClipPlayer::stopWhileTheOutputIsFrozen() {
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    server_.pause();
    const auto frozen = Clock::now();
    QVERIFY(probe_.play(ClipId::EndFemale));
    std::this_thread::sleep_for(300ms);
    const QByteArray answer = probe_.ask("stop");
    const auto answered = Clock::now();
    std::this_thread::sleep_until(frozen + 1500ms);
    server_.resume();
    QVERIFY2(answer.startsWith("stopped "), answer.constData());
    // Held until the thaw, the stop would take about 1200 ms.
    const double stopMs = msBetween(probe_.sent(), answered);
    QVERIFY2(stopMs < 1000, qPrintable(QStringLiteral("the stop took %1 ms").arg(stopMs)));

    QVERIFY(probe_.waitUntilIdle(5s));
    std::this_thread::sleep_for(500ms);
    const auto heard = heardSince(mark);
    QVERIFY2(!loudSpan(heard, loudest).has_value(), "the stopped clip was heard after the thaw");
}

// 150 plays within 2 s: the bound on live clips holds, the probe keeps
// answering, another client still gets in, and a clip afterwards is heard.
void TestWinClipPlayer::burstKeepsTheServerUsable() {
    const auto start = Clock::now();
    int mostLive = 0;
    for (int i = 0; i < 150; ++i) {
        QVERIFY(probe_.play(kestrava::allClipIds[std::size_t(i) % kestrava::allClipIds.size()]));
        if (i % 10 == 0) {
            mostLive = std::max(mostLive, probe_.live());
        }
        std::this_thread::sleep_until(start + i * 13ms);
    }
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    QVERIFY(pactl.waitForFinished(10'000));
    QCOMPARE(pactl.exitCode(), 0);
    QVERIFY2(mostLive <= 16, qPrintable(QString::number(mostLive)));
    QVERIFY(probe_.waitUntilIdle(10s));

    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::EndMale));
    QVERIFY(probe_.waitUntilIdle());
    const QString fault = wholeClipFault(loudSpan(heardSince(mark), loudest), ClipId::EndMale);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A new default device (a USB speaker or a projector plugged in, or another
// output chosen) is used from the next clip on, and leaving it is too:
// each clip is heard on the default of the moment it starts, and only there.
void TestWinClipPlayer::nextClipOnTheNewDefaultDevice() {
    OtherSink other;
    QVERIFY2(other.load(), "the second sink did not come up");
    for (const QString& sink :
         {QString::fromLatin1(OtherSink::name), QStringLiteral("kestrava_null")}) {
        QVERIFY(setDefaultSink(sink));
        QVERIFY(server_.catchUp(50ms));
        const std::size_t mark = server_.frameCount();
        const std::size_t otherMark = other.frameCount();
        QVERIFY(probe_.play(ClipId::EndFemale));
        const auto asked = probe_.sent();
        QVERIFY(probe_.waitUntilIdle());
        std::this_thread::sleep_for(300ms);
        const auto onDefault = loudSpan(heardSince(mark), loudest);
        const auto onOther = loudSpan(other.samplesSince(otherMark), loudest);
        const bool toOther = sink != u"kestrava_null";
        const QString fault = wholeClipFault(toOther ? onOther : onDefault, ClipId::EndFemale);
        QVERIFY2(fault.isEmpty(), qPrintable(sink + QStringLiteral(": ") + fault));
        QVERIFY2(!(toOther ? onDefault : onOther).has_value(),
                 qPrintable(sink + QStringLiteral(": also heard on the other device")));
        if (!toOther) {
            const double onsetMs = msBetween(asked, server_.timeOfFrame(mark + onDefault->first));
            QVERIFY2(onsetMs < 200, qPrintable(QStringLiteral("first sound %1 ms after the "
                                                              "request")
                                                   .arg(onsetMs)));
        }
    }
}

void TestWinClipPlayer::removedDevice_data() {
    QTest::addColumn<bool>("whilePlaying");
    QTest::newRow("removed while a clip plays") << true;
    QTest::newRow("removed while none plays") << false;
}

// The device in use is removed; the server's remaining device takes over.
// A clip playing on the removed one ends within the stall cut and the
// probe keeps answering; the next clip is heard whole on what remains.
void TestWinClipPlayer::removedDevice() {
    QFETCH(bool, whilePlaying);
    OtherSink other;
    QVERIFY2(other.load(), "the second sink did not come up");
    QVERIFY(setDefaultSink(QString::fromLatin1(OtherSink::name)));
    if (whilePlaying) {
        QVERIFY(probe_.play(ClipId::EndFemale));
        std::this_thread::sleep_for(300ms);
        QCOMPARE(probe_.live(), 1);
    }
    QVERIFY(other.unload());
    // The clip lasts under a second, and a stalled one is cut a second
    // after it should have ended.
    QVERIFY(probe_.waitUntilIdle(4s));

    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(probe_.play(ClipId::EndMale));
    QVERIFY(probe_.waitUntilIdle());
    const QString fault = wholeClipFault(loudSpan(heardSince(mark), loudest), ClipId::EndMale);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// A server with no device at all: clips end silently and at once, the probe
// says nothing; a device that comes back is heard from the next clip. The
// recorded sink is the one removed, so the server is restarted afterwards.
void TestWinClipPlayer::noDeviceThenOneComes() {
    // Also when a check fails: later cases need the recorded sink.
    struct RestartAtEnd {
        PulseServer& server;
        ~RestartAtEnd() {
            server.stop();
            server.start();
        }
    } restart{server_};
    QVERIFY(probe_.play(ClipId::StartFemale));
    std::this_thread::sleep_for(300ms);
    QVERIFY(unloadSink(QStringLiteral("kestrava_null")));
    QVERIFY(probe_.waitUntilIdle(4s));
    for (ClipId clip : {ClipId::MoveMale, ClipId::FiveSecondTone, ClipId::EndFemale}) {
        QVERIFY(probe_.play(clip));
    }
    QVERIFY(probe_.waitUntilIdle(4s));

    OtherSink other;
    QVERIFY2(other.load(), "the sink that came back did not come up");
    QVERIFY(setDefaultSink(QString::fromLatin1(OtherSink::name)));
    const std::size_t otherMark = other.frameCount();
    QVERIFY(probe_.play(ClipId::EndFemale));
    QVERIFY(probe_.waitUntilIdle());
    std::this_thread::sleep_for(300ms);
    const QString fault =
        wholeClipFault(loudSpan(other.samplesSince(otherMark), loudest), ClipId::EndFemale);
    const QByteArray errors = probe_.errors();
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(errors.isEmpty(), errors.constData());
}

void TestWinClipPlayer::exitIsPrompt_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("serverFrozen");
    for (const bool frozen : {true, false}) {
        const char* state = frozen ? "server frozen during an open" : "clip playing";
        QTest::addRow("the program's exit, %s", state) << QByteArray("exit 3") << 3 << frozen;
        QTest::addRow("return from the entry point, %s", state)
            << QByteArray("quit") << 0 << frozen;
    }
}

// The process ends promptly with its exit code, whether the audio output
// answers or is held by a frozen server (its open then waits for as long as
// the freeze lasts), and no clip sounds on after the exit.
void TestWinClipPlayer::exitIsPrompt() {
    QFETCH(QByteArray, command);
    QFETCH(int, exitCode);
    QFETCH(bool, serverFrozen);
    PlayerProbe ending;
    QVERIFY2(ending.start(server_.address()), "player-probe did not start under Wine");
    // Wine's audio driver opened, as in a program that has played before.
    QVERIFY(ending.play(ClipId::FiveSecondTone));
    QVERIFY(ending.waitUntilIdle(10s));

    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    if (serverFrozen) {
        server_.pause();
    }
    QVERIFY(ending.play(ClipId::StartFemale));
    std::this_thread::sleep_for(300ms);
    // The freeze outlasts the wait: an exit that waited for the output
    // would be killed here, with -1.
    const int code = ending.end(command, 8s);
    const double exitMs = msBetween(ending.sent(), Clock::now());
    server_.resume();
    std::this_thread::sleep_for(500ms);
    const auto span = loudSpan(heardSince(mark), loudest);

    QCOMPARE(code, exitCode);
    QVERIFY2(exitMs < 5'000,
             qPrintable(QStringLiteral("ended %1 ms after the command").arg(exitMs)));
    if (serverFrozen) {
        QVERIFY2(!span.has_value(), "the clip was heard after the exit");
    } else {
        QVERIFY2(span.has_value(), "the clip was not heard before the exit");
        QVERIFY2(framesToMs(span->end - span->first) < loudMs(ClipId::StartFemale) - 200,
                 "the clip played on after the exit");
    }
}

// A program started with no sound server plays silently and says nothing;
// the server started later is heard from the next clip on.
void TestWinClipPlayer::noServerAtStartThenStarted() {
    QCOMPARE(probe_.quit(), 0);
    server_.stop();
    // Wine falls back from PulseAudio to ALSA when it finds no server, and
    // then keeps ALSA for the whole process; on a machine without a sound
    // card that would also complain on standard error. Without the fallback
    // Wine keeps trying PulseAudio, as Windows keeps looking for a device.
    PlayerProbe late;
    QVERIFY2(late.start(server_.address(), "winealsa.drv=d"),
             "player-probe did not start under Wine");
    bool allPlayed = true;
    for (ClipId clip : kestrava::allClipIds) {
        allPlayed = late.play(clip) && allPlayed;
    }
    const bool ended = late.waitUntilIdle(10s);

    QVERIFY(server_.start());
    std::this_thread::sleep_for(500ms);
    QVERIFY(server_.catchUp(50ms));
    const std::size_t mark = server_.frameCount();
    QVERIFY(late.play(ClipId::EndFemale));
    QVERIFY(late.waitUntilIdle());
    const auto span = loudSpan(heardSince(mark), loudest);
    const QByteArray errors = late.errors();
    QCOMPARE(late.quit(), 0);
    // Later cases and cleanupTestCase talk to a fresh probe.
    QVERIFY(probe_.start(server_.address()));

    QVERIFY(allPlayed);
    QVERIFY(ended);
    QVERIFY2(errors.isEmpty(), errors.constData());
    QVERIFY2(span.has_value(), "nothing heard from the server started later");
}

QTEST_GUILESS_MAIN(TestWinClipPlayer)
#include "tst_win_clip_player.moc"
