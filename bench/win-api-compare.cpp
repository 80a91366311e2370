// The three Windows audio interfaces side by side under Wine (not on
// Windows), each sounding the program's clips through its probe in
// build-windows/probes/ and heard at a private PulseAudio whose sink is
// recorded: waveOut (player-probe, the program's player), WASAPI
// (wasapi-probe) and XAudio2 (xaudio2-probe). Run by bench/win-api-compare.sh.
//   win-api-compare [PLAYS]   caller cost, onset and gaps of each, PLAYS
//                             clips heard each (100 unless given)
//   win-api-compare --devices what each does when the server is down at
//                             start, when its default sink changes or goes
//                             away, and when it restarts
#include "audio/ClipId.h"
#include "bench/BenchRow.h"
#include "bench/ClipLoudness.h"
#include "bench/ProbePlayback.h"
#include "bench/Spread.h"
#include "tests/support/PulseServer.h"
#include "tests/windows/support/PlayerProbe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using kestrava::ClipId;
using kestrava::test::PlayerProbe;
using kestrava::test::PulseServer;
using namespace std::chrono_literals;

namespace {

struct Api {
    const char* name;
    const char* probe;
};

constexpr Api apis[] = {
    {"waveOut", "probes/player-probe.exe"},
    {"WASAPI", "probes/wasapi-probe.exe"},
    {"XAudio2", "probes/xaudio2-probe.exe"},
};

std::string spread(const std::vector<double>& samples, int decimals) {
    const bench::Spread s = bench::spreadOf(samples);
    return bench::formatted("%.*f / %.*f", decimals, s.median, decimals, s.max);
}

bool measure(PulseServer& server, const Api& api, int plays) {
    PlayerProbe probe{QString::fromLatin1(api.probe)};
    if (!probe.start(server.address())) {
        std::printf("%-8s did not start\n", api.name);
        return false;
    }
    const auto figures = probe_playback::measure(server, probe, plays);
    std::printf("%-8s | %-15s | %-15s | %-15s | %d of %d\n", api.name,
                spread(figures.onsets, 1).c_str(), spread(figures.stretches, 1).c_str(),
                spread(figures.costs, 3).c_str(), int(figures.onsets.size()), plays);
    std::fflush(stdout);
    return probe.quit() == 0;
}

// pactl against the private server; its standard output.
QByteArray pactl(PulseServer& server, const QStringList& arguments) {
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(server.address()));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("pactl"), arguments);
    process.waitForFinished(10'000);
    return process.readAllStandardOutput().trimmed();
}

// The sinks that have a playing stream now, by name.
QByteArray sinksPlaying(PulseServer& server) {
    QMap<QByteArray, QByteArray> names;
    for (const QByteArray& line : pactl(server, {"list", "short", "sinks"}).split('\n')) {
        const auto words = line.split('\t');
        if (words.size() > 1) {
            names[words[0]] = words[1];
        }
    }
    QByteArrayList playing;
    for (const QByteArray& line : pactl(server, {"list", "short", "sink-inputs"}).split('\n')) {
        const auto words = line.split('\t');
        if (words.size() > 1 && !playing.contains(names.value(words[1], words[1]))) {
            playing.append(names.value(words[1], words[1]));
        }
    }
    return playing.isEmpty() ? QByteArray("none") : playing.join(',');
}

// Plays `clip` and tells where it went: the sinks with a stream while it
// plays, and whether the recorded sink heard it.
QByteArray playAndLocate(PulseServer& server, PlayerProbe& probe, ClipId clip) {
    server.catchUp(20ms);
    const std::size_t mark = server.frameCount();
    if (!probe.play(clip)) {
        return "play failed";
    }
    // A stream may take a moment to appear: look a few times while the clip
    // plays.
    QByteArray sinks = "none";
    for (int look = 0; look < 4 && sinks == "none"; ++look) {
        std::this_thread::sleep_for(100ms);
        sinks = sinksPlaying(server);
    }
    probe.waitUntilIdle();
    server.catchUp(300ms);
    const bool heard =
        clip_loudness::loudSpan(server.samples(mark, server.frameCount())).has_value();
    return "streams on " + sinks +
           (heard ? ", heard on kestrava_null" : ", not heard on kestrava_null");
}

// The device signals the probe has seen; player-probe has none to report.
QByteArray signalsOf(PlayerProbe& probe) {
    const QByteArray answer = probe.ask("events");
    return answer.startsWith("events ")
               ? "signals (default changes, device errors) " + answer.mid(7)
               : QByteArray("no signals asked");
}

bool devices(PulseServer& server, const Api& api) {
    const QByteArray module = pactl(
        server, {"load-module", "module-null-sink", "sink_name=kestrava_second", "rate=44100"});
    // The server makes a sink that was once chosen the default again when it
    // comes back. Without a default source of its own, the server's default
    // source is the default sink's monitor, and the recorder would follow it
    // to the new sink.
    pactl(server, {"set-default-sink", "kestrava_null"});
    pactl(server, {"set-default-source", "kestrava_null.monitor"});
    PlayerProbe probe{QString::fromLatin1(api.probe)};
    if (!probe.start(server.address())) {
        std::printf("%s did not start\n", api.name);
        return false;
    }
    std::printf("%s\n", api.name);
    std::printf("  default kestrava_null:            %s\n",
                playAndLocate(server, probe, ClipId::StartFemale).constData());
    pactl(server, {"set-default-sink", "kestrava_second"});
    std::this_thread::sleep_for(1500ms);
    std::printf("  default set to kestrava_second:   %s; %s\n",
                playAndLocate(server, probe, ClipId::StartFemale).constData(),
                signalsOf(probe).constData());
    pactl(server, {"set-default-sink", "kestrava_null"});
    std::this_thread::sleep_for(1500ms);
    std::printf("  default back to kestrava_null:    %s; %s\n",
                playAndLocate(server, probe, ClipId::StartFemale).constData(),
                signalsOf(probe).constData());
    // The sink the streams are on goes away in the middle of a clip.
    pactl(server, {"set-default-sink", "kestrava_second"});
    std::this_thread::sleep_for(1500ms);
    probe.play(ClipId::StartFemale);
    std::this_thread::sleep_for(200ms);
    pactl(server, {"unload-module", QString::fromLatin1(module)});
    std::this_thread::sleep_for(1500ms);
    const bool idle = probe.waitUntilIdle(5s);
    std::printf("  kestrava_second removed mid-clip: clip %s; %s; next clip: %s\n",
                idle ? "ended" : "still live after 5 s", signalsOf(probe).constData(),
                playAndLocate(server, probe, ClipId::StartFemale).constData());
    // The whole server goes away and comes back.
    server.stop();
    probe.play(ClipId::StartFemale);
    std::this_thread::sleep_for(1s);
    const bool started = server.start();
    std::this_thread::sleep_for(1s);
    std::printf("  server restarted:                 %s; %s; next clip: %s\n",
                started ? "back" : "did not start", signalsOf(probe).constData(),
                playAndLocate(server, probe, ClipId::StartFemale).constData());
    std::fflush(stdout);
    return probe.quit() == 0;
}

// The probe starts while the server is down, which then comes up.
bool lateServer(PulseServer& server, const Api& api) {
    server.stop();
    PlayerProbe probe{QString::fromLatin1(api.probe)};
    // Without a server Wine would fall back to ALSA for the whole process,
    // as it would not on a machine with a sound card.
    if (!probe.start(server.address(), QStringLiteral("winealsa.drv=d"))) {
        std::printf("%s did not start without a server\n", api.name);
        server.start();
        return false;
    }
    const bool played = probe.play(ClipId::FiveSecondTone);
    const bool ended = probe.waitUntilIdle(5s);
    const bool started = server.start();
    std::this_thread::sleep_for(1s);
    std::printf("%s\n  no server at start:               clip %s%s; server %s; next clip: %s\n",
                api.name, played ? "played" : "refused",
                ended ? " and ended" : ", still live after 5 s", started ? "up" : "did not start",
                playAndLocate(server, probe, ClipId::StartFemale).constData());
    std::fflush(stdout);
    return probe.quit() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    PulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the private PulseAudio server did not start\n");
        return 1;
    }
    bool ok = true;
    if (argc > 1 && std::strcmp(argv[1], "--devices") == 0) {
        for (const Api& api : apis) {
            ok = lateServer(server, api) && ok;
            ok = devices(server, api) && ok;
        }
        return ok ? 0 : 1;
    }
    const int plays = argc > 1 ? std::atoi(argv[1]) : 100;
    std::printf("%-8s | %-15s | %-15s | %-15s | %s\n", "API", "onset med/max ms", "gaps med/max ms",
                "call med/max ms", "heard");
    for (const Api& api : apis) {
        ok = measure(server, api, plays) && ok;
    }
    return ok ? 0 : 1;
}
