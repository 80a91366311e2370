// The Windows program's clip player and tick, measured under Wine (not on
// Windows): player-probe and tick-probe of build-windows/probes/, sound
// heard at a private PulseAudio whose sink is recorded. Run inside
// tests/windows/with-wine.sh.
//   win-playback          caller cost, onset, gaps, a new default device,
//                         exit with a frozen server, tick and its CPU
//   win-playback --long   tick lateness over a ten-minute exam
#include "audio/ClipCatalogue.h"
#include "audio/ClipId.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/PlayerProbe.h"
#include "tests/windows/support/WindowsBuild.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

using kestrava::ClipId;
using kestrava::test::PlayerProbe;
using kestrava::test::PulseServer;
using namespace std::chrono_literals;

namespace {

constexpr int loudLevel = 328;

struct Spread {
    double median = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

void row(const char* what, const QString& figure, const char* target, bool met) {
    std::printf("@bench\t%s\t%s\t%s\t%s\n", what, qPrintable(figure), target,
                met ? "ok" : "MISSED");
    std::fflush(stdout);
}

// First and last loud frame of interleaved stereo.
std::optional<std::pair<std::size_t, std::size_t>> loudSpan(const std::vector<std::int16_t>& s) {
    std::optional<std::pair<std::size_t, std::size_t>> span;
    for (std::size_t frame = 0; frame * 2 + 1 < s.size(); ++frame) {
        if (std::max(std::abs(int(s[frame * 2])), std::abs(int(s[frame * 2 + 1]))) > loudLevel) {
            if (!span) {
                span = {frame, frame};
            }
            span->second = frame;
        }
    }
    return span;
}

double clipLoudMs(ClipId clip) {
    const auto image = kestrava::clipImage(clip);
    const int channels = std::to_integer<int>(image[22]);
    const int rate = std::to_integer<int>(image[24]) | std::to_integer<int>(image[25]) << 8;
    std::vector<std::int16_t> samples((image.size() - 44) / 2);
    std::memcpy(samples.data(), image.data() + 44, samples.size() * 2);
    std::size_t first = samples.size();
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int(samples[i])) > loudLevel) {
            first = std::min(first, i / channels);
            last = i / channels;
        }
    }
    return 1000.0 * double(last - first) / rate;
}

int playback(PulseServer& server) {
    PlayerProbe probe;
    if (!probe.start(server.address())) {
        std::fprintf(stderr, "player-probe did not start\n");
        return 1;
    }
    // playClip on the caller: 200 plays of all nine clips, the bound on
    // live clips never reached.
    std::vector<double> costs;
    for (int i = 0; i < 200; ++i) {
        probe.play(kestrava::allClipIds[std::size_t(i) % kestrava::allClipIds.size()]);
        costs.push_back(probe.lastPlayMicroseconds() / 1000.0);
        std::this_thread::sleep_for(40ms);
    }
    probe.waitUntilIdle(10s);
    const Spread cost = spreadOf(costs);
    row("Windows/Wine: playClip on the caller, 200 plays",
        QStringLiteral("median %1 / max %2 ms")
            .arg(cost.median, 0, 'f', 3)
            .arg(cost.max, 0, 'f', 3),
        "max <= 0.3 ms", cost.max <= 0.3);

    // Request to first sample at the sink, and the clip's length as heard
    // against its own (a gap inside stretches it).
    std::vector<double> onsets;
    std::vector<double> stretches;
    for (int i = 0; i < 30; ++i) {
        const ClipId clip = i % 2 == 0 ? ClipId::FiveSecondTone : ClipId::StartFemale;
        server.catchUp(20ms);
        const std::size_t mark = server.frameCount();
        probe.play(clip);
        const auto asked = probe.sent();
        probe.waitUntilIdle();
        server.catchUp(100ms);
        const auto span = loudSpan(server.samples(mark, server.frameCount()));
        if (!span) {
            continue;
        }
        onsets.push_back(std::chrono::duration<double, std::milli>(
                             server.timeOfFrame(mark + span->first) - asked)
                             .count());
        stretches.push_back(1000.0 * double(span->second - span->first) / PulseServer::rate -
                            clipLoudMs(clip));
    }
    if (onsets.size() < 30) {
        row("Windows/Wine: clips heard", QStringLiteral("%1 of 30").arg(onsets.size()), "30",
            false);
    }
    const Spread onset = spreadOf(onsets);
    row("Windows/Wine: request to first sample",
        QStringLiteral("median %1 / max %2 ms")
            .arg(onset.median, 0, 'f', 1)
            .arg(onset.max, 0, 'f', 1),
        "median <= 25 ms", onset.median <= 25);
    const Spread stretch = spreadOf(stretches);
    row("Windows/Wine: gaps inside a clip (heard minus its length)",
        QStringLiteral("median %1 / max %2 ms")
            .arg(stretch.median, 0, 'f', 1)
            .arg(stretch.max, 0, 'f', 1),
        "0 ms", stretch.max <= 5);
    return probe.quit() == 0 ? 0 : 1;
}

// pactl's standard output, or nothing when it failed.
std::optional<QByteArray> pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput().trimmed();
}

// The first clip after the default device changed, back to the recorded
// sink from a second one: request to first sample.
int newDefault(PulseServer& server) {
    qputenv("PULSE_SERVER", server.address());
    PlayerProbe probe;
    const auto otherSink = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                  QStringLiteral("sink_name=kestrava_other")});
    if (!probe.start(server.address()) || !otherSink ||
        // The recorder stays on the recorded sink's monitor.
        !pactl({QStringLiteral("set-default-source"), QStringLiteral("kestrava_null.monitor")})) {
        std::fprintf(stderr, "player-probe or the second sink did not start\n");
        return 1;
    }
    probe.play(ClipId::FiveSecondTone);
    probe.waitUntilIdle(10s);
    std::vector<double> onsets;
    for (int i = 0; i < 10; ++i) {
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kestrava_other")});
        probe.play(ClipId::FiveSecondTone);
        probe.waitUntilIdle();
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kestrava_null")});
        server.catchUp(20ms);
        const std::size_t mark = server.frameCount();
        probe.play(ClipId::StartFemale);
        const auto asked = probe.sent();
        probe.waitUntilIdle();
        server.catchUp(100ms);
        if (const auto span = loudSpan(server.samples(mark, server.frameCount()))) {
            onsets.push_back(std::chrono::duration<double, std::milli>(
                                 server.timeOfFrame(mark + span->first) - asked)
                                 .count());
        }
    }
    const Spread onset = spreadOf(onsets.empty() ? std::vector<double>{-1} : onsets);
    row("Windows/Wine: first clip on a new default device, request to first sample",
        QStringLiteral("median %1 / max %2 ms (%3 of 10 heard)")
            .arg(onset.median, 0, 'f', 1)
            .arg(onset.max, 0, 'f', 1)
            .arg(onsets.size()),
        "median <= 25 ms", onsets.size() == 10 && onset.median <= 25);

    // The default device removed while a clip plays on it: from the removal
    // to the end of that clip in the player, and the next clip's onset on
    // the device that remains.
    std::vector<double> ends;
    std::vector<double> nextOnsets;
    std::optional<QByteArray> module = otherSink;
    for (int i = 0; i < 5 && module; ++i) {
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("kestrava_other")});
        probe.play(ClipId::EndFemale);
        std::this_thread::sleep_for(300ms);
        const auto removed = PlayerProbe::Clock::now();
        pactl({QStringLiteral("unload-module"), QString::fromUtf8(*module)});
        while (probe.live() > 0 && PlayerProbe::Clock::now() - removed < 10s) {
            std::this_thread::sleep_for(5ms);
        }
        ends.push_back(
            std::chrono::duration<double, std::milli>(PlayerProbe::Clock::now() - removed).count());
        server.catchUp(20ms);
        const std::size_t mark = server.frameCount();
        probe.play(ClipId::StartFemale);
        const auto asked = probe.sent();
        probe.waitUntilIdle();
        server.catchUp(100ms);
        if (const auto span = loudSpan(server.samples(mark, server.frameCount()))) {
            nextOnsets.push_back(std::chrono::duration<double, std::milli>(
                                     server.timeOfFrame(mark + span->first) - asked)
                                     .count());
        }
        module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=kestrava_other")});
    }
    const Spread end = spreadOf(ends.empty() ? std::vector<double>{-1} : ends);
    row("Windows/Wine: default device removed mid-clip, removal to the clip's end",
        QStringLiteral("median %1 / max %2 ms").arg(end.median, 0, 'f', 0).arg(end.max, 0, 'f', 0),
        "within the clip plus 1 s", ends.size() == 5 && end.max <= 2000);
    const Spread next = spreadOf(nextOnsets.empty() ? std::vector<double>{-1} : nextOnsets);
    row("Windows/Wine: next clip on the remaining device, request to first sample",
        QStringLiteral("median %1 / max %2 ms (%3 of 5 heard)")
            .arg(next.median, 0, 'f', 1)
            .arg(next.max, 0, 'f', 1)
            .arg(nextOnsets.size()),
        "median <= 25 ms", nextOnsets.size() == 5 && next.median <= 25);
    if (module) {
        pactl({QStringLiteral("unload-module"), QString::fromUtf8(*module)});
    }
    return probe.quit() == 0 ? 0 : 1;
}

// The program's exit while the sound server is frozen during the opening
// of a clip's output: command to the end of the Wine process.
int frozenExit(PulseServer& server) {
    std::vector<double> exits;
    bool codesKept = true;
    for (int i = 0; i < 5; ++i) {
        PlayerProbe probe;
        if (!probe.start(server.address())) {
            std::fprintf(stderr, "player-probe did not start\n");
            return 1;
        }
        probe.play(ClipId::FiveSecondTone);
        probe.waitUntilIdle(10s);
        server.pause();
        probe.play(ClipId::StartFemale);
        std::this_thread::sleep_for(300ms);
        const int code = probe.end("exit 3", 20s);
        exits.push_back(
            std::chrono::duration<double, std::milli>(PlayerProbe::Clock::now() - probe.sent())
                .count());
        server.resume();
        codesKept = codesKept && code == 3;
    }
    const Spread exit = spreadOf(exits);
    row("Windows/Wine: exit with the server frozen during an open",
        QStringLiteral("median %1 / max %2 ms")
            .arg(exit.median, 0, 'f', 0)
            .arg(exit.max, 0, 'f', 0),
        "exit code kept, max <= 2000 ms", codesKept && exit.max <= 2000);
    return 0;
}

// tick-probe for `ticks` ticks of a second: lateness of each tick after its
// multiple, and the processor time of the probe.
int ticks(int count) {
    const WineRun run =
        runUnderWine(windowsBuildFile(QStringLiteral("probes/tick-probe.exe")),
                     {QStringLiteral("1000"), QString::number(count)}, (count + 60) * 1000);
    std::vector<double> lateness;
    double cpuMs = -1;
    for (const QByteArray& line : run.output.split('\n')) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() == 4 && words[0] == "tick") {
            lateness.push_back(words[2].toDouble() - 1000.0 * words[1].toDouble());
        } else if (words.size() == 2 && words[0] == "cpu") {
            cpuMs = words[1].toDouble();
        }
    }
    if (!run.finished || int(lateness.size()) != count) {
        std::fprintf(stderr, "tick-probe failed:\n%s\n", run.output.constData());
        return 1;
    }
    const Spread late = spreadOf(lateness);
    if (count >= 600) {
        row("Windows/Wine: tick lateness over a 10-minute exam",
            QStringLiteral("last %1 / median %2 / max %3 ms")
                .arg(lateness.back(), 0, 'f', 1)
                .arg(late.median, 0, 'f', 1)
                .arg(late.max, 0, 'f', 1),
            "last within 20 ms", std::abs(lateness.back()) <= 20);
    } else {
        row("Windows/Wine: tick lateness",
            QStringLiteral("median %1 / max %2 ms (%3 ticks)")
                .arg(late.median, 0, 'f', 1)
                .arg(late.max, 0, 'f', 1)
                .arg(count),
            "max <= 20 ms", late.max <= 20);
    }
    // The probe's whole time, Wine's start-up included: an upper bound on
    // what the tick costs.
    const double percent = 100.0 * cpuMs / (1000.0 * count);
    row("Windows/Wine: CPU of a program that only ticks",
        QStringLiteral("%1 % of a core (incl. "
                       "start-up)")
            .arg(percent, 0, 'f', 2),
        "<= 0.5 %", percent <= 0.5);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool longRun = argc > 1 && std::strcmp(argv[1], "--long") == 0;
    if (longRun) {
        return ticks(600);
    }
    PulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the private PulseAudio server did not start\n");
        return 1;
    }
    const int played = playback(server);
    const int switched = newDefault(server);
    const int exited = frozenExit(server);
    return ticks(60) == 0 && played == 0 && switched == 0 && exited == 0 ? 0 : 1;
}
