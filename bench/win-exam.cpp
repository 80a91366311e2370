// The real kestrava.exe under Wine (not Windows), driven by keys pressed
// through the X server and heard at a private PulseAudio whose sink is
// recorded. Run inside tests/windows/with-wine.sh.
//   key press to first sample: arrow keys that change the announcer (each
//     plays its voice sample), and the space bar on 开始考试
//   tick to first sample: an exam of 6 s x 5 tables started by that space
//     bar; tick k is due k seconds after the handler ran, which also plays
//     the start announcement, so each clip is measured from where the start
//     announcement's first sample was heard plus k seconds: the way of a
//     clip to the sink, which both share, drops out. The program tells no
//     one its due times; the press plus k seconds, which also counts the
//     press's own way to the handler, is shown as a bound from above
//   damaged clips: each clip heard with a gap of silence it does not have,
//     or with a piece lost, printed with its place and length; three rounds
//     of the arrows and the exam, 55 clips each, on a quiet machine and
//     again with every processor kept busy by other work
//   CPU of kestrava.exe (and of the wineserver) during that exam, and of
//     kestrava.exe during a one-minute exam of 60 s x 1 started after it
//   wake-ups of the clip player's thread: while no clip plays, and per
//     clip of the exam
#include "audio/ClipCatalogue.h"
#include "audio/ClipId.h"
#include "bench/BenchRow.h"
#include "bench/BusyCores.h"
#include "bench/ClipLoudness.h"
#include "bench/HeardClip.h"
#include "bench/Spread.h"
#include "bench/ThreadWakeUps.h"
#include "bench/XKeys.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WineWindows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <thread>
#include <unistd.h>
#include <vector>

using bench::okOrMissed;
using bench::printRow;
using bench::Spread;
using bench::spreadOf;
using kestrava::ClipId;
using kestrava::test::PulseServer;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
using namespace std::chrono_literals;

namespace {

constexpr int arrowPresses = 24;
constexpr auto pressSpacing = 1200ms;
constexpr int secondsPerTable = 6;
constexpr int tables = 5;
constexpr int examSeconds = secondsPerTable * tables;
constexpr auto idleTime = 10s;
constexpr int rounds = 3;
// The start announcement and one clip at every tick.
constexpr int examClips = 1 + examSeconds;

struct Heard {
    Clock::time_point onset; // when its first loud frame passed the sink
    double loudMs = 0;
};

// The clip that starts in [from, from + span): its first loud frame after
// 30 ms of quiet, so the tail of an earlier clip is not taken for it, and
// its last loud frame before the end of the span.
std::optional<Heard> heardIn(const PulseServer& server, Clock::time_point from, Ms span) {
    const std::size_t quietFrames = PulseServer::rate * 30 / 1000;
    const std::size_t first = heard_clip::frameAt(server, from);
    const std::size_t begin = first > quietFrames ? first - quietFrames : 0;
    const std::size_t end = std::max(
        heard_clip::frameAt(server, from + std::chrono::duration_cast<Clock::duration>(span)),
        first);
    const std::vector<std::int16_t> s = server.samples(begin, end);
    const auto loud = [&s](std::size_t frame) {
        return std::max(std::abs(int(s[frame * 2])), std::abs(int(s[frame * 2 + 1]))) >
               clip_loudness::loudLevel;
    };
    std::optional<std::size_t> onset;
    std::size_t quiet = first - begin; // frames before `first` not yet checked
    for (std::size_t frame = 0; frame < quiet; ++frame) {
        if (loud(frame)) {
            quiet = 0;
        }
    }
    std::size_t lastLoud = 0;
    for (std::size_t frame = first - begin; frame * 2 + 1 < s.size(); ++frame) {
        if (!loud(frame)) {
            ++quiet;
            continue;
        }
        if (!onset && quiet >= quietFrames) {
            onset = frame;
        }
        quiet = 0;
        lastLoud = frame;
    }
    if (!onset) {
        return std::nullopt;
    }
    return Heard{server.timeOfFrame(begin + *onset),
                 1000.0 * double(lastLoud - *onset) / PulseServer::rate};
}

// Delay from `origin` to the first sample of the clip heard in the `span`
// after it: where the recording matches the whole clip best, so a clip
// whose head was lost is still placed by where its first sample belongs.
// Nothing when the clip was not heard there. The loud stretch as heard
// less the clip's own goes to `stretches`: gaps make it longer, samples
// lost shorter; a damaged clip counts in `damagedClips`.
std::optional<double> firstSampleAfter(const PulseServer& server, Clock::time_point origin, Ms span,
                                       ClipId expected, const char* event,
                                       std::vector<double>& stretches, int& damagedClips) {
    float best = 0;
    const auto found =
        heard_clip::find(server, expected, origin - 20ms,
                         std::chrono::duration_cast<std::chrono::milliseconds>(span), &best);
    if (!found) {
        std::printf("%s: clip %d not heard (best match %.2f)\n", event, int(expected),
                    double(best));
        return std::nullopt;
    }
    const double delay = Ms(found->firstSample - origin).count();
    const auto heard = heardIn(server, origin - 20ms, span);
    const auto own = clip_loudness::of(expected);
    if (heard) {
        std::printf("%s: clip %d (match %.2f), first sample %.1f ms after, first loud one %.1f ms "
                    "after (its own %.1f ms in), loud for %.1f ms (its own %.1f)\n",
                    event, int(expected), double(found->match), delay,
                    Ms(heard->onset - origin).count(), own.leadMs, heard->loudMs, own.loudMs);
        stretches.push_back(heard->loudMs - own.loudMs);
    }
    // Clips are asked for at least a second apart, and each one's first
    // milliseconds are quiet: a late clip is looked at to its end.
    damagedClips +=
        heard_clip::damaged(server, expected, found->firstSample, origin + 1000ms, event);
    return delay;
}

// The clip that tick k of the exam plays, with the female announcer: the
// tone in the five seconds before each table change and before the end.
ClipId clipOfTick(int tick) {
    const int remaining = examSeconds - tick;
    if (remaining == 0) {
        return ClipId::EndFemale;
    }
    return remaining % secondsPerTable == 0 ? ClipId::MoveFemale : ClipId::FiveSecondTone;
}

// The processes of this Wine prefix whose name starts with `name`
// (kestrava.exe, wineserver64): others may run Wine on the same machine.
std::vector<int> prefixProcesses(const QByteArray& name) {
    const QByteArray prefix = "WINEPREFIX=" + qgetenv("WINEPREFIX");
    std::vector<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(name) ||
            !environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(prefix)) {
            continue;
        }
        pids.push_back(pid);
    }
    return pids;
}

// utime + stime of the processes, in seconds.
double cpuSeconds(const std::vector<int>& pids) {
    double ticks = 0;
    for (const int pid : pids) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        ticks += fields.value(11).toDouble() + fields.value(12).toDouble();
    }
    return ticks / double(sysconf(_SC_CLK_TCK));
}

bool focusIs(const char* text) {
    const auto window = reportWindow(QStringLiteral("Kestrava"));
    const auto focused = window ? window->focused() : std::nullopt;
    if (!focused || focused->text != QString::fromUtf8(text)) {
        std::fprintf(stderr, "the focus is on \"%s\", not on \"%s\"\n",
                     focused ? qPrintable(focused->text) : "nothing", text);
        return false;
    }
    return true;
}

} // namespace

// What the rounds measured, each round's figures added.
struct Figures {
    std::vector<double> pressDelays;
    std::vector<double> tickDelays;
    std::vector<double> againstStart; // the same, from the heard start
    std::vector<double> stretches;
    int unheard = 0;
    std::vector<int> damagedClips; // per round
    std::vector<double> programCpu, serverCpu, programIdle, serverIdle;
    std::vector<long> idleWakeUps, examWakeUps; // per round, of the player thread
};

// One round in a fresh kestrava.exe: the arrow keys, then the exam of
// 6 s x 5 tables; false when the program did not do as it was told.
bool playRound(PulseServer& server, XKeys& keys, Figures& figures) {
    WineProgram program(windowsBuildFile(QStringLiteral("kestrava.exe")));
    if (!program.waitForMainWindow()) {
        std::fprintf(stderr, "the main window did not appear\n%s\n", program.output().constData());
        return false;
    }

    // The focus starts in 编辑框2; Tab takes it to 单选框1, and each arrow
    // key then checks the other announcer, which plays its sample.
    pressKeys({QStringLiteral("Tab")});
    if (!focusIs("女播音员")) {
        return false;
    }
    auto& pressDelays = figures.pressDelays;
    auto& stretches = figures.stretches;
    auto& unheard = figures.unheard;
    int damagedClips = 0;
    for (int i = 0; i < arrowPresses; ++i) {
        const ClipId expected = i % 2 == 0 ? ClipId::MaleSelected : ClipId::FemaleSelected;
        server.catchUp(20ms);
        const auto pressed = keys.press(i % 2 == 0 ? "Down" : "Up");
        std::this_thread::sleep_until(pressed + pressSpacing);
        server.catchUp(50ms);
        const auto delay = firstSampleAfter(server, pressed, pressSpacing - 100ms, expected,
                                            "arrow", stretches, damagedClips);
        if (delay) {
            pressDelays.push_back(*delay);
        } else {
            ++unheard;
        }
    }

    // 6 s x 5 tables, typed into the edit boxes; Shift+Tab from 编辑框2
    // reaches 开始考试.
    const auto window = reportWindow(QStringLiteral("Kestrava"));
    const auto seconds =
        window ? window->control(QStringLiteral("Edit"), QStringLiteral("60")) : std::nullopt;
    const auto count =
        window ? window->control(QStringLiteral("Edit"), QStringLiteral("10")) : std::nullopt;
    if (!seconds || !count) {
        std::fprintf(stderr, "the main window lacks its edit boxes\n");
        return false;
    }
    replaceText(*seconds, QString::number(secondsPerTable));
    replaceText(*count, QString::number(tables));
    pressKeys({QStringLiteral("shift+Tab")});
    if (!focusIs("开始考试")) {
        return false;
    }

    const std::vector<int> programPids = prefixProcesses("kestrava.exe");
    const std::vector<int> serverPids = prefixProcesses("wineserver");
    std::printf("kestrava.exe %d, wineserver %s\n", programPids.empty() ? 0 : programPids[0],
                serverPids.empty() ? "not found" : qPrintable(QString::number(serverPids[0])));
    if (programPids.size() != 1) {
        std::fprintf(stderr, "%zu kestrava.exe processes in this prefix, not one\n",
                     programPids.size());
        return false;
    }
    const auto player = thread_wake_ups::threadNamed(programPids[0], "Kestrava clip");
    const auto playerWakeUps = [&]() -> std::optional<long> {
        return player ? thread_wake_ups::of(programPids[0], *player) : std::nullopt;
    };
    // What the program and the server use when nothing happens, to tell the
    // exam's own share.
    const double programIdleBefore = cpuSeconds(programPids);
    const double serverIdleBefore = cpuSeconds(serverPids);
    const auto wakeUpsIdleBefore = playerWakeUps();
    std::this_thread::sleep_for(idleTime);
    figures.programIdle.push_back(cpuSeconds(programPids) - programIdleBefore);
    figures.serverIdle.push_back(cpuSeconds(serverPids) - serverIdleBefore);
    const auto wakeUpsIdleAfter = playerWakeUps();

    server.catchUp(20ms);
    const std::size_t framesBefore = server.frameCount();
    const auto recordedBefore = Clock::now();
    const double programBefore = cpuSeconds(programPids);
    const double serverBefore = cpuSeconds(serverPids);
    const auto wakeUpsExamBefore = playerWakeUps();
    const auto started = keys.press("space");
    std::this_thread::sleep_until(started + std::chrono::seconds(examSeconds));
    figures.programCpu.push_back(cpuSeconds(programPids) - programBefore);
    figures.serverCpu.push_back(cpuSeconds(serverPids) - serverBefore);
    std::this_thread::sleep_for(1500ms);
    // The end announcement has ended by now.
    const auto wakeUpsExamAfter = playerWakeUps();
    server.catchUp(50ms);
    // A recorder that fell behind under load loses frames, and the times
    // read from the recording go wrong with them; the log says how much.
    const double recordedMs =
        1000.0 * double(server.frameCount() - framesBefore) / PulseServer::rate;
    std::printf("recording: %.0f ms of sound in %.0f ms\n", recordedMs,
                Ms(Clock::now() - recordedBefore).count());

    const auto startDelay = firstSampleAfter(server, started, 950ms, ClipId::StartFemale,
                                             "开始考试", stretches, damagedClips);
    if (startDelay) {
        pressDelays.push_back(*startDelay);
    } else {
        ++unheard;
    }
    for (int tick = 1; tick <= examSeconds; ++tick) {
        const auto due = started + std::chrono::seconds(tick);
        const QByteArray event = "tick " + QByteArray::number(tick);
        if (const auto delay = firstSampleAfter(server, due, 950ms, clipOfTick(tick),
                                                event.constData(), stretches, damagedClips)) {
            figures.tickDelays.push_back(*delay);
            if (startDelay) {
                figures.againstStart.push_back(*delay - *startDelay);
            }
        } else {
            ++unheard;
        }
    }

    figures.damagedClips.push_back(damagedClips);
    if (wakeUpsIdleBefore && wakeUpsIdleAfter && wakeUpsExamBefore && wakeUpsExamAfter) {
        figures.idleWakeUps.push_back(*wakeUpsIdleAfter - *wakeUpsIdleBefore);
        figures.examWakeUps.push_back(*wakeUpsExamAfter - *wakeUpsExamBefore);
    }

    pressKeys({QStringLiteral("Escape")});
    if (program.waitForExit() != 0) {
        std::fprintf(stderr, "kestrava.exe did not end with 0 after Esc\n%s\n",
                     program.output().constData());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    XKeys keys;
    if (!keys.usable()) {
        std::fprintf(stderr, "no X display with the test extension\n");
        return 1;
    }
    PulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the private PulseAudio server did not start\n");
        return 1;
    }
    qputenv("PULSE_SERVER", server.address());
    Figures figures;
    for (int round = 1; round <= rounds; ++round) {
        std::printf("round %d\n", round);
        if (!playRound(server, keys, figures)) {
            return 1;
        }
    }
    // A one-minute exam (60 s x 1 table), as the Linux row measures it: the
    // start, five tones and the end in a minute, about the share of sound
    // in a real exam, where the exam above sounds nearly all the time. The
    // program is started afresh: after an exam its edit boxes stay locked.
    const auto minuteCpu = [&]() -> std::optional<double> {
        WineProgram again(windowsBuildFile(QStringLiteral("kestrava.exe")));
        if (!again.waitForMainWindow()) {
            std::fprintf(stderr, "the main window did not appear again\n");
            return std::nullopt;
        }
        const auto window = reportWindow(QStringLiteral("Kestrava"));
        const auto countAgain =
            window ? window->control(QStringLiteral("Edit"), QStringLiteral("10")) : std::nullopt;
        if (!countAgain) {
            std::fprintf(stderr, "the main window lacks its edit boxes\n");
            return std::nullopt;
        }
        replaceText(*countAgain, QStringLiteral("1"));
        pressKeys({QStringLiteral("shift+Tab")});
        const std::vector<int> pids = prefixProcesses("kestrava.exe");
        if (!focusIs("开始考试") || pids.size() != 1) {
            return std::nullopt;
        }
        const double before = cpuSeconds(pids);
        const auto pressed = keys.press("space");
        std::this_thread::sleep_until(pressed + 60s);
        const double used = cpuSeconds(pids) - before;
        pressKeys({QStringLiteral("Escape")});
        if (again.waitForExit() != 0) {
            std::fprintf(stderr, "kestrava.exe did not end with 0 after Esc\n");
            return std::nullopt;
        }
        return used;
    }();
    // The rounds again with every processor kept busy by other work, for
    // the damage alone: the other figures are the quiet machine's.
    Figures busy;
    {
        bench::BusyCores cores;
        for (int round = 1; round <= rounds; ++round) {
            std::printf("round %d, every processor busy\n", round);
            if (!playRound(server, keys, busy)) {
                return 1;
            }
        }
    }

    const Spread press = spreadOf(figures.pressDelays);
    printRow("Windows/Wine: key press to first sample (real program)",
             bench::medianMax(press, 1) + bench::formatted(" ms (%zu presses)", press.count),
             "median <= 25 ms", okOrMissed(press.count > 0 && press.median <= 25));
    // Judged from the heard start, which leaves out the clip's own way to
    // the sink that the start shares; the press plus k seconds is a bound
    // from above.
    const Spread tick = spreadOf(figures.tickDelays);
    const Spread sinceStart = spreadOf(figures.againstStart);
    printRow("Windows/Wine: tick to first sample, from heard start + k s (real program)",
             bench::medianMax(sinceStart, 1) +
                 bench::formatted(" ms (min %.1f, %zu ticks); from press + k s: ", sinceStart.min,
                                  sinceStart.count) +
                 bench::medianMax(tick, 1) + " ms",
             "median <= 10, max <= 25 ms",
             okOrMissed(sinceStart.count > 0 && sinceStart.median <= 10 && sinceStart.max <= 25));
    printRow("Windows/Wine: CPU during a one-minute exam, 60 s x 1 (real program)",
             minuteCpu ? bench::formatted("%.2f %% of a core", 100.0 * *minuteCpu / 60)
                       : "not measured",
             "<= 0.5 %", okOrMissed(minuteCpu && 100.0 * *minuteCpu / 60 <= 0.5));
    // The 6 s x 5 exam sounds a clip nearly every second: Wine's threads that
    // feed each waveOut stream dominate it. Shown, not judged; one figure
    // per round.
    const double idleSeconds = std::chrono::duration<double>(idleTime).count();
    std::string cpu;
    for (std::size_t round = 0; round < figures.programCpu.size(); ++round) {
        cpu +=
            bench::formatted("%s%.2f %% (idle %.2f), wineserver %.2f %% (idle %.2f)",
                             round > 0 ? "; " : "", 100.0 * figures.programCpu[round] / examSeconds,
                             100.0 * figures.programIdle[round] / idleSeconds,
                             100.0 * figures.serverCpu[round] / examSeconds,
                             100.0 * figures.serverIdle[round] / idleSeconds);
    }
    printRow("Windows/Wine: CPU during a 30-s exam of 6 s x 5 (real program)", cpu, "-", "-");
    if (figures.idleWakeUps.size() == std::size_t(rounds)) {
        std::string idle;
        std::string perClip;
        bool idleMet = true;
        bool perClipMet = true;
        for (int round = 0; round < rounds; ++round) {
            const double idlePerSecond = double(figures.idleWakeUps[round]) / idleSeconds;
            const double clips = double(figures.examWakeUps[round]) / examClips;
            idle += bench::formatted("%s%.1f", round > 0 ? ", " : "", idlePerSecond);
            perClip += bench::formatted("%s%.1f", round > 0 ? ", " : "", clips);
            idleMet = idleMet && idlePerSecond == 0;
            perClipMet = perClipMet && clips <= 8;
        }
        printRow("Windows/Wine: clip player thread wake-ups with no clip playing (real program)",
                 idle + " per second", "0", okOrMissed(idleMet));
        // Counted as its voluntary context switches: under Wine every
        // waveOut call that waits for the wineserver's answer counts too.
        printRow("Windows/Wine: clip player thread wake-ups per clip, 6 s x 5 exam (real program)",
                 perClip + bench::formatted(" (%d clips a round)", examClips), "a handful, <= 8",
                 okOrMissed(perClipMet));
    } else {
        printRow("Windows/Wine: clip player thread wake-ups (real program)",
                 "no thread named \"Kestrava clip player\"", "-", okOrMissed(false));
    }
    const Spread stretch = spreadOf(figures.stretches);
    const auto gapped = std::count_if(figures.stretches.begin(), figures.stretches.end(),
                                      [](double ms) { return std::abs(ms) > 5; });
    printRow("Windows/Wine: gaps or lost samples, heard minus clip length (real program)",
             bench::formatted("min %.1f / ", stretch.min) + bench::medianMax(stretch, 1) +
                 bench::formatted(" ms; %td of %zu clips off by over 5 ms", gapped, stretch.count),
             "0 ms", okOrMissed(gapped == 0));
    const auto perRound = [](const std::vector<int>& counts) {
        std::string figure;
        for (std::size_t round = 0; round < counts.size(); ++round) {
            figure += bench::formatted("%s%d", round > 0 ? ", " : "", counts[round]);
        }
        return figure + " (each printed in the log)";
    };
    const auto atMost = [](const std::vector<int>& counts, int most) {
        return std::all_of(counts.begin(), counts.end(),
                           [most](int count) { return count <= most; });
    };
    printRow("Windows/Wine: damaged clips per round of 55, 3 rounds (real program)",
             perRound(figures.damagedClips), "0", okOrMissed(atMost(figures.damagedClips, 0)));
    printRow("Windows/Wine: damaged clips per round of 55, 3 rounds, every processor busy (real "
             "program)",
             perRound(busy.damagedClips), "<= 1", okOrMissed(atMost(busy.damagedClips, 1)));
    const int unheard = figures.unheard + busy.unheard;
    if (unheard > 0) {
        printRow("Windows/Wine: clips heard as expected (real program)",
                 bench::formatted("%d missing or wrong", unheard), "all", okOrMissed(false));
    }
    return unheard == 0 ? 0 : 1;
}
