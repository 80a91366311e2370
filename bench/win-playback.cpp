// The Windows program's clip player and tick, measured under Wine (not on
// Windows): player-probe and tick-probe of build-windows/probes/, sound
// heard at a private PulseAudio whose sink is recorded. Run inside
// tests/windows/with-wine.sh.
//   win-playback          caller cost, onset, gaps, tick to first sample,
//                         a new default device, exit with a frozen server,
//                         tick and its CPU, and damaged clips from the
//                         player alone up to tick, player and painting, on
//                         a quiet machine and on a busy one
//   win-playback --long   tick lateness over a ten-minute exam
#include "audio/ClipId.h"
#include "bench/BenchRow.h"
#include "bench/BusyCores.h"
#include "bench/HeardClip.h"
#include "bench/ProbePlayback.h"
#include "bench/Spread.h"
#include "tests/support/Pactl.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/PlayerProbe.h"
#include "tests/windows/support/WindowsBuild.h"

#include <QCoreApplication>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

using bench::okOrMissed;
using bench::printRow;
using bench::Spread;
using bench::spreadOf;
using kestrava::ClipId;
using namespace kestrava::test;
using namespace std::chrono_literals;

namespace {

// One rung of the damage ladder (damageLadder below): the clips heard
// damaged of those heard; no count when the run failed.
struct Rung {
    const char* what = "";
    std::optional<int> damaged;
    std::size_t heard = 0;
};

constexpr const char* playerRung = "player probe";

Rung rungOf(const probe_playback::Figures& figures) {
    return {playerRung, figures.damaged, figures.stretches.size()};
}

// `rung` gets the clips' damage, the quiet machine's first rung.
int playback(PulseServer& server, Rung& rung) {
    rung = Rung{playerRung, std::nullopt, 0};
    PlayerProbe probe;
    if (!probe.start(server.address())) {
        std::fprintf(stderr, "player-probe did not start\n");
        return 1;
    }
    const auto figures = probe_playback::measure(server, probe, 30);
    rung = rungOf(figures);
    const Spread cost = spreadOf(figures.costs);
    printRow("Windows/Wine: playClip on the caller, 200 plays", bench::medianMax(cost, 3) + " ms",
             "max <= 0.3 ms", okOrMissed(cost.max <= 0.3));
    if (figures.onsets.size() < 30) {
        printRow("Windows/Wine: clips heard", bench::formatted("%zu of 30", figures.onsets.size()),
                 "30", okOrMissed(false));
    }
    const Spread onset = spreadOf(figures.onsets);
    printRow("Windows/Wine: request to first sample", bench::medianMax(onset, 1) + " ms",
             "median <= 25 ms", okOrMissed(onset.median <= 25));
    const Spread stretch = spreadOf(figures.stretches);
    printRow("Windows/Wine: gaps inside a clip (heard minus its length)",
             bench::medianMax(stretch, 1) + " ms", "0 ms", okOrMissed(stretch.max <= 5));
    printRow(
        "Windows/Wine: damaged clips, a gap or a piece lost (probe)",
        bench::formatted("%d of %zu (each printed in the log)", figures.damaged, stretch.count),
        "0", okOrMissed(figures.damaged == 0));
    return probe.quit() == 0 ? 0 : 1;
}

// A line from the probe, or nothing once `timeoutMs` has passed.
std::optional<QByteArray> lineFrom(QProcess& probe, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!probe.canReadLine()) {
        if (std::chrono::steady_clock::now() > deadline || probe.state() == QProcess::NotRunning) {
            return std::nullopt;
        }
        probe.waitForReadyRead(20);
    }
    return probe.readLine().trimmed();
}

// tick-clip-probe: the real tick and player, a clip at every tick. Each
// tick's due time (the period set + k s) and its dispatch are placed on this
// process's clock through the probe's performance counter, read in the
// probe's answer to the quickest of several "clock" questions: the counter
// is then placed within half that round trip. With `paint` the probe also
// paints a label each tick, as the program's countdown does.
struct TickRun {
    std::vector<double> fromDue;      // ms from each tick's due time to its clip's first sample
    std::vector<double> fromDispatch; // the same from the tick's dispatch
    int damaged = 0;                  // clips heard with a gap or a piece lost, each printed
    double cpuPercent = -1;           // of a core, over the ticks and the period after them
    double placedWithinMs = 0;
    double driftMs = 0;
};

std::optional<TickRun> runTicks(PulseServer& server, int count, bool paint) {
    QProcess probe;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(server.address()));
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral("wine"),
                {windowsBuildFile(QStringLiteral("probes/tick-clip-probe.exe"))});
    struct Placement {
        double frequency = 0;
        double offsetSeconds = 0; // this clock minus the probe's counter
        double withinMs = 0;      // half the quickest round trip
    };
    const auto place = [&probe](int firstTimeoutMs) -> std::optional<Placement> {
        const auto seconds = [](std::chrono::steady_clock::time_point time) {
            return std::chrono::duration<double>(time.time_since_epoch()).count();
        };
        Placement placement;
        double roundTripMs = std::numeric_limits<double>::max();
        for (int i = 0; i < 20; ++i) {
            const auto asked = std::chrono::steady_clock::now();
            probe.write("clock\n");
            const auto answer = lineFrom(probe, i == 0 ? firstTimeoutMs : 5'000);
            const auto answered = std::chrono::steady_clock::now();
            const QList<QByteArray> words = answer ? answer->split(' ') : QList<QByteArray>{};
            if (words.size() != 3 || words[0] != "clock") {
                return std::nullopt;
            }
            placement.frequency = words[2].toDouble();
            const double took = std::chrono::duration<double, std::milli>(answered - asked).count();
            if (took < roundTripMs) {
                roundTripMs = took;
                placement.offsetSeconds = (seconds(asked) + seconds(answered)) / 2 -
                                          words[1].toDouble() / placement.frequency;
            }
        }
        placement.withinMs = roundTripMs / 2;
        return placement;
    };
    const auto before = place(60'000);
    if (!before) {
        std::fprintf(stderr, "tick-clip-probe did not tell its clock\n");
        return std::nullopt;
    }
    const double frequency = before->frequency;
    const double offsetSeconds = before->offsetSeconds;
    const auto placed = [&](const QByteArray& counts) {
        return std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(counts.toDouble() / frequency + offsetSeconds)));
    };
    server.catchUp(20ms);
    probe.write("run " + QByteArray::number(count) + (paint ? " paint\n" : "\n"));
    std::optional<std::chrono::steady_clock::time_point> start;
    std::vector<std::chrono::steady_clock::time_point> dispatched;
    double cpuMs = -1;
    while (const auto line = lineFrom(probe, 5'000)) {
        const QList<QByteArray> words = line->split(' ');
        if (words.size() == 2 && words[0] == "start") {
            start = placed(words[1]);
        } else if (words.size() == 3 && words[0] == "tick") {
            dispatched.push_back(placed(words[2]));
        } else if (words.size() == 2 && words[0] == "done") {
            cpuMs = words[1].toDouble();
            break;
        }
    }
    // The counter against this clock after the run: how far the placement
    // drifted while the ticks ran.
    const auto after = place(5'000);
    probe.closeWriteChannel();
    probe.waitForFinished(10'000);
    if (!after) {
        std::fprintf(stderr, "tick-clip-probe did not tell its clock after the run\n");
        return std::nullopt;
    }
    TickRun run;
    run.driftMs = 1000.0 * (after->offsetSeconds - offsetSeconds);
    run.placedWithinMs = std::max(before->withinMs, after->withinMs);
    if (!start || int(dispatched.size()) != count) {
        std::fprintf(stderr, "tick-clip-probe gave %zu of %d ticks\n%s\n", dispatched.size(), count,
                     probe.readAllStandardError().constData());
        return std::nullopt;
    }
    server.catchUp(100ms);
    for (int k = 1; k <= count; ++k) {
        const auto due = *start + std::chrono::seconds(k);
        const ClipId clip = k % 6 == 0 ? ClipId::MoveFemale : ClipId::FiveSecondTone;
        float best = 0;
        const auto found = heard_clip::find(server, clip, due - 20ms, 950ms, &best);
        if (!found) {
            std::printf("tick %d: clip %d not heard (best match %.2f)\n", k, int(clip),
                        double(best));
            continue;
        }
        const auto& dispatch = dispatched[std::size_t(k - 1)];
        run.fromDue.push_back(
            std::chrono::duration<double, std::milli>(found->firstSample - due).count());
        run.fromDispatch.push_back(
            std::chrono::duration<double, std::milli>(found->firstSample - dispatch).count());
        std::printf("tick %d: dispatched %.1f ms after due, first sample %.1f ms after due\n", k,
                    std::chrono::duration<double, std::milli>(dispatch - due).count(),
                    run.fromDue.back());
        const QByteArray event = "tick " + QByteArray::number(k);
        run.damaged +=
            heard_clip::damaged(server, clip, found->firstSample, due + 1s, event.constData());
    }
    // The probe's run: the ticks and the one period it waits after them.
    if (cpuMs >= 0) {
        run.cpuPercent = 100.0 * cpuMs / (1000.0 * (count + 1));
    }
    return run;
}

const char* tickRung(bool paint) {
    return paint ? "tick and player probe, a label painted each tick" : "tick and player probe";
}

Rung rungOf(const std::optional<TickRun>& run, bool paint) {
    return {tickRung(paint), run ? std::optional(run->damaged) : std::nullopt,
            run ? run->fromDue.size() : 0};
}

// `rung` gets the clips' damage, the quiet machine's second rung.
int tickToFirstSample(PulseServer& server, int count, Rung& rung) {
    const auto run = runTicks(server, count, false);
    rung = rungOf(run, false);
    if (!run) {
        return 1;
    }
    if (int(run->fromDue.size()) != count) {
        printRow("Windows/Wine: clips heard at the ticks",
                 bench::formatted("%zu of %d", run->fromDue.size(), count), "all",
                 okOrMissed(false));
    }
    if (run->fromDue.empty()) {
        return 1;
    }
    const Spread due = spreadOf(run->fromDue);
    const Spread dispatch = spreadOf(run->fromDispatch);
    printRow("Windows/Wine: tick to first sample (tick and player probe)",
             "from due: " + bench::medianMax(due, 1) +
                 " ms; from dispatch: " + bench::medianMax(dispatch, 1) +
                 bench::formatted(" ms (%zu ticks; probe's clock placed within %.2f ms, drift "
                                  "%.2f ms)",
                                  run->fromDue.size(), run->placedWithinMs, run->driftMs),
             "median <= 10, max <= 25 ms", okOrMissed(due.median <= 10 && due.max <= 25));
    printRow("Windows/Wine: CPU of the tick and player, a clip every second (probe)",
             bench::formatted("%.2f %% of a core", run->cpuPercent), "<= 0.5 %",
             okOrMissed(run->cpuPercent >= 0 && run->cpuPercent <= 0.5));
    return 0;
}

// Where the gaps inside clips come from: the same count of clips heard
// damaged, from the player alone up to the tick and player with a label
// painted each tick, as the program's countdown paints; quiet, and again
// with every processor kept busy by other work. A part that adds damage
// shows as a step up the ladder; damage already there with the player
// alone is Wine's and the machine's, not the program's.
// The quiet machine's first two rungs are the runs of playback() and
// tickToFirstSample().
int damageLadder(PulseServer& server, int count, const Rung& quietPlayer, const Rung& quietTicks) {
    const auto painted = [&server, count] {
        return rungOf(runTicks(server, count, true), true);
    };
    std::vector<Rung> quiet{quietPlayer, quietTicks, painted()};
    std::vector<Rung> busy;
    {
        bench::BusyCores cores;
        PlayerProbe player;
        if (player.start(server.address())) {
            busy.push_back(rungOf(probe_playback::measure(server, player, count)));
            player.quit();
        } else {
            busy.push_back(Rung{playerRung, std::nullopt, 0});
        }
        busy.push_back(rungOf(runTicks(server, count, false), false));
        busy.push_back(painted());
    }
    bool ran = true;
    for (const auto& [rungs, load] : {std::pair{&quiet, "quiet"}, std::pair{&busy, "busy"}}) {
        for (const Rung& rung : *rungs) {
            ran = ran && rung.damaged.has_value();
            printRow(
                bench::formatted("Windows/Wine: damaged clips, %s machine (%s)", load, rung.what),
                rung.damaged ? bench::formatted("%d of %zu heard (each printed in the log)",
                                                *rung.damaged, rung.heard)
                             : std::string("the probe failed"),
                "-", "-");
        }
    }
    return ran ? 0 : 1;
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
        if (const auto onset = probe_playback::onset(server, probe, ClipId::StartFemale)) {
            onsets.push_back(*onset);
        }
    }
    const Spread onset = spreadOf(onsets.empty() ? std::vector<double>{-1} : onsets);
    printRow("Windows/Wine: first clip on a new default device, request to first sample",
             bench::medianMax(onset, 1) + bench::formatted(" ms (%zu of 10 heard)", onsets.size()),
             "median <= 25 ms", okOrMissed(onsets.size() == 10 && onset.median <= 25));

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
        pactl({QStringLiteral("unload-module"), QString::fromUtf8(module->trimmed())});
        while (probe.live() > 0 && PlayerProbe::Clock::now() - removed < 10s) {
            std::this_thread::sleep_for(5ms);
        }
        ends.push_back(
            std::chrono::duration<double, std::milli>(PlayerProbe::Clock::now() - removed).count());
        if (const auto onset = probe_playback::onset(server, probe, ClipId::StartFemale)) {
            nextOnsets.push_back(*onset);
        }
        module = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=kestrava_other")});
    }
    const Spread end = spreadOf(ends.empty() ? std::vector<double>{-1} : ends);
    printRow("Windows/Wine: default device removed mid-clip, removal to the clip's end",
             bench::medianMax(end, 0) + " ms", "within the clip plus 1 s",
             okOrMissed(ends.size() == 5 && end.max <= 2000));
    const Spread next = spreadOf(nextOnsets.empty() ? std::vector<double>{-1} : nextOnsets);
    printRow("Windows/Wine: next clip on the remaining device, request to first sample",
             bench::medianMax(next, 1) +
                 bench::formatted(" ms (%zu of 5 heard)", nextOnsets.size()),
             "median <= 25 ms", okOrMissed(nextOnsets.size() == 5 && next.median <= 25));
    if (module) {
        pactl({QStringLiteral("unload-module"), QString::fromUtf8(module->trimmed())});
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
    printRow("Windows/Wine: exit with the server frozen during an open",
             bench::medianMax(exit, 0) + " ms", "exit code kept, max <= 2000 ms",
             okOrMissed(codesKept && exit.max <= 2000));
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
        std::fprintf(stderr, "tick-probe failed (%s, exit code %d, %d of %d ticks):\n%s\n",
                     run.finished ? "ended" : "did not end in time", run.exitCode,
                     int(lateness.size()), count, run.output.constData());
        return 1;
    }
    const Spread late = spreadOf(lateness);
    if (count >= 600) {
        printRow("Windows/Wine: tick lateness over a 10-minute exam",
                 bench::formatted("last %.1f / ", lateness.back()) + bench::medianMax(late, 1) +
                     " ms",
                 "last within 20 ms", okOrMissed(std::abs(lateness.back()) <= 20));
    } else {
        printRow("Windows/Wine: tick lateness",
                 bench::medianMax(late, 1) + bench::formatted(" ms (%d ticks)", count),
                 "max <= 20 ms", okOrMissed(late.max <= 20));
    }
    // The probe's whole time, Wine's start-up included: an upper bound on
    // what the tick costs.
    const double percent = 100.0 * cpuMs / (1000.0 * count);
    printRow("Windows/Wine: CPU of a program that only ticks",
             bench::formatted("%.2f %% of a core (incl. start-up)", percent), "<= 0.5 %",
             okOrMissed(percent <= 0.5));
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
    Rung quietPlayer;
    Rung quietTicks;
    const int played = playback(server, quietPlayer);
    const int heardTicks = tickToFirstSample(server, 30, quietTicks);
    const int switched = newDefault(server);
    const int exited = frozenExit(server);
    const int ladder = damageLadder(server, 30, quietPlayer, quietTicks);
    return ticks(60) == 0 && played == 0 && heardTicks == 0 && switched == 0 && exited == 0 &&
                   ladder == 0
               ? 0
               : 1;
}
