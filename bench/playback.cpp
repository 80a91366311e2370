// Prints what the clip player costs, against a private PulseAudio server:
// how long playClip holds its caller, the onset of a clip at the sink (on the
// player's connection, on a new one, and the first clip of a new program),
// what a server held for a while does to an announcement and to a tone, how
// long stopAllClips takes with three clips sounding, and the memory that
// bursts of 200 plays leave behind.
#include "FirstClip.h"
#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayer.h"
#include "audio/WaveImage.h"
#include "bench/BenchRow.h"
#include "bench/ClipLoudness.h"
#include "bench/Spread.h"
#include "tests/support/PulseServer.h"

#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using kestrava::ClipId;
using kestrava::test::PulseServer;
using namespace std::chrono_literals;
using Ms = std::chrono::duration<double, std::milli>;

namespace {

// Clips timed one at a time (caller time and onset), and rounds of three
// clips cut by stopAllClips.
constexpr int plays = 200;
constexpr int stopRounds = 60;
constexpr int freshConnections = 8;

using bench::Spread;

Spread report(const char* what, std::vector<double> values, const char* target) {
    const Spread spread = bench::spreadOf(values);
    std::sort(values.begin(), values.end());
    std::printf("%s: slowest", what);
    for (std::size_t i = values.size() > 5 ? values.size() - 5 : 0; i < values.size(); ++i) {
        std::printf(" %.3f", values[i]);
    }
    std::printf(" ms\n");
    std::printf("%-34s median %8.3f ms  max %8.3f ms  (n=%zu, target %s)\n", what, spread.median,
                spread.max, values.size(), target);
    return spread;
}

void row(const char* what, const Spread& spread, const char* target, bool pass) {
    bench::printRow(what, bench::medianMax(spread, 3) + " ms", target, bench::passOrFail(pass));
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size() + 1);
        }
    }
    return -1;
}

void waitUntilIdle() {
    while (kestrava::livePlaybackCount() > 0) {
        std::this_thread::sleep_for(2ms);
    }
}

// Milliseconds into a clip's image of its first loud sample, so that an
// onset counts from the clip's first sample rather than its first loud one.
double clipLead(ClipId clip) {
    const auto wave = kestrava::parseWaveImage(kestrava::clipImage(clip));
    const auto& samples = wave->samples;
    const std::size_t frameBytes = 2u * wave->format.channels;
    for (std::size_t at = 0; at + 1 < samples.size(); at += frameBytes) {
        const auto sample = static_cast<std::int16_t>(std::to_integer<int>(samples[at]) |
                                                      std::to_integer<int>(samples[at + 1]) << 8);
        if (std::abs(sample) > clip_loudness::loudLevel) {
            return 1000.0 * static_cast<double>(at / frameBytes) / wave->format.sampleRate;
        }
    }
    return 0;
}

// Milliseconds from `called` to the arrival of the first loud frame after
// `mark`, less the tone's lead; nothing when the tone was not heard.
std::optional<double> toneOnset(const PulseServer& server, std::size_t mark,
                                PulseServer::Clock::time_point called, double lead) {
    const auto heard = server.samples(mark, server.frameCount());
    for (std::size_t frame = 0; frame * 2 < heard.size(); ++frame) {
        if (std::abs(heard[frame * 2]) > clip_loudness::loudLevel) {
            return Ms(server.arrivalOfFrame(mark + frame) - called).count() - lead;
        }
    }
    return std::nullopt;
}

// The server held (SIGSTOP) for `heldMs` from the request of one clip: the
// clip's onset after the request, or nothing when it was never heard.
std::optional<double> heldOnset(PulseServer& server, ClipId clip, bool firstOfProgram, int heldMs) {
    // The tail of the row before must be in the recording before the mark:
    // the frozen server would deliver it at the resume.
    std::this_thread::sleep_for(300ms);
    server.catchUp(300ms);
    const std::size_t mark = server.frameCount();
    server.pause();
    QProcess child;
    std::optional<PulseServer::Clock::time_point> asked;
    if (firstOfProgram) {
        asked = first_clip::startChild(child, clip, 0);
    } else {
        asked = PulseServer::Clock::now();
        kestrava::playClip(clip);
    }
    if (!asked) {
        server.resume();
        return std::nullopt;
    }
    std::this_thread::sleep_until(*asked + std::chrono::milliseconds(heldMs));
    server.resume();
    if (firstOfProgram) {
        child.waitForFinished(10'000);
    } else {
        waitUntilIdle();
    }
    server.catchUp(200ms);
    return toneOnset(server, mark, *asked, clipLead(clip));
}

} // namespace

int main() {
    if (first_clip::runChild()) {
        return 0;
    }
    PulseServer server;
    if (!server.start()) {
        std::fprintf(stderr, "playback: could not start a private PulseAudio server\n");
        return 1;
    }
    setenv("PULSE_SERVER", server.address().constData(), 1);
    kestrava::playClip(ClipId::FiveSecondTone); // warm-up
    waitUntilIdle();

    std::vector<double> callMs;
    std::vector<double> onsetMs;
    const double lead = clipLead(ClipId::FiveSecondTone);
    for (int i = 0; i < plays; ++i) {
        const std::size_t mark = server.frameCount();
        const auto called = PulseServer::Clock::now();
        kestrava::playClip(ClipId::FiveSecondTone);
        callMs.push_back(Ms(PulseServer::Clock::now() - called).count());
        waitUntilIdle();
        server.catchUp(50ms);
        if (const auto onset = toneOnset(server, mark, called, lead)) {
            onsetMs.push_back(*onset);
        }
        std::this_thread::sleep_for(50ms);
    }
    if (onsetMs.size() != callMs.size()) {
        std::fprintf(stderr, "playback: only %zu of %zu plays were heard\n", onsetMs.size(),
                     callMs.size());
        return 1;
    }
    const Spread call = report("playClip holds the caller", callMs, "<= 0.3 ms");
    const Spread onset =
        report("onset (first sample at recorder)", onsetMs, "median <= 10 ms, max <= 25 ms");

    // The first clip on a new connection, after the server has been
    // restarted: what the start deadline has to leave room for.
    std::vector<double> freshMs;
    for (int i = 0; i < freshConnections; ++i) {
        server.stop();
        if (!server.start()) {
            std::fprintf(stderr, "playback: the server did not start again\n");
            return 1;
        }
        const std::size_t mark = server.frameCount();
        const auto called = PulseServer::Clock::now();
        kestrava::playClip(ClipId::FiveSecondTone);
        waitUntilIdle();
        server.catchUp(50ms);
        if (const auto onset = toneOnset(server, mark, called, lead)) {
            freshMs.push_back(*onset);
        }
    }
    if (freshMs.empty()) {
        std::fprintf(stderr, "playback: no clip was heard on a new connection\n");
        return 1;
    }
    const Spread fresh = report("onset on a new connection", freshMs, "max <= 100 ms");

    // What the background connection saves a new program's first clip.
    const auto firstMs = first_clip::onsets(server, 8, lead);
    if (firstMs.empty()) {
        std::fprintf(stderr, "playback: no first clip of a new program was heard\n");
        return 1;
    }
    const Spread first = report("onset of a new program's first clip", firstMs, "max <= 25 ms");

    // The start deadlines: 2 s for an announcement, 300 ms for a tone.
    std::printf("\nserver held from the request | clip                 | announcement     | "
                "tone\n");
    int asTheRuleSays = 0;
    int rows = 0;
    for (const bool firstOfProgram : {true, false}) {
        for (const int held : {0, 250, 350, 1500, 2500}) {
            std::printf("%26d ms | %-20s", held, firstOfProgram ? "first of the program" : "later");
            for (const ClipId clip : {ClipId::StartFemale, ClipId::FiveSecondTone}) {
                const auto onset = heldOnset(server, clip, firstOfProgram, held);
                const bool due = held < (clip == ClipId::FiveSecondTone ? 300 : 2000);
                asTheRuleSays += onset.has_value() == due ? 1 : 0;
                ++rows;
                if (onset) {
                    std::printf(" | heard at %5.0f ms", *onset);
                } else {
                    std::printf(" | never heard     ");
                }
            }
            std::printf("\n");
        }
    }
    std::printf("\n");

    std::vector<double> stopMs;
    for (int i = 0; i < stopRounds; ++i) {
        kestrava::playClip(ClipId::StartFemale);
        kestrava::playClip(ClipId::EndMale);
        kestrava::playClip(ClipId::FiveSecondTone);
        std::this_thread::sleep_for(60ms);
        const auto asked = PulseServer::Clock::now();
        kestrava::stopAllClips();
        stopMs.push_back(Ms(PulseServer::Clock::now() - asked).count());
    }
    const Spread stop = report("stopAllClips with three live clips", stopMs, "<= 10 ms");

    // The player takes 16 clips at a time, so most of a burst is dropped at
    // once; those count as plays all the same.
    // Three bursts: the first also fills what libpulse and glibc keep for
    // reuse (libpulse's static free lists and memory pools);
    // the later ones show whether anything piles up from burst to burst.
    // The recorder in this process keeps everything it records (176 kB a
    // second); that growth is not the player's and is taken off.
    long worstLeftKb = 0;
    std::string leftPerBurst;
    long beforeKb = statusKb("VmRSS:");
    std::size_t beforeFrames = server.frameCount();
    for (int burst = 1; burst <= 3; ++burst) {
        for (std::size_t i = 0; i < 200; ++i) {
            kestrava::playClip(kestrava::allClipIds[i % kestrava::allClipIds.size()]);
        }
        const std::size_t overlapping = kestrava::livePlaybackCount();
        waitUntilIdle();
        std::this_thread::sleep_for(200ms);
        const long afterKb = statusKb("VmRSS:");
        const auto recordedKb = static_cast<long>((server.frameCount() - beforeFrames) *
                                                  PulseServer::channels * 2 / 1024);
        std::printf(
            "burst %d of 200 plays (%zu live after the last call): RSS before %ld kB, peak %ld kB, "
            "after %ld kB; left behind %+ld kB besides %ld kB recorded "
            "(target <= 1024 kB)\n",
            burst, overlapping, beforeKb, statusKb("VmHWM:"), afterKb,
            afterKb - beforeKb - recordedKb, recordedKb);
        leftPerBurst += (burst > 1 ? " / " : "") + std::to_string(afterKb - beforeKb - recordedKb);
        // The first burst also fills the caches that are kept for reuse.
        if (burst > 1) {
            worstLeftKb = std::max(worstLeftKb, afterKb - beforeKb - recordedKb);
        }
        beforeKb = afterKb;
        beforeFrames = server.frameCount();
    }

    row("playClip time on the caller", call, "max <= 0.3 ms", call.max <= 0.3);
    row("onset at the server", onset, "median <= 10, max <= 25 ms",
        onset.median <= 10 && onset.max <= 25);
    row("onset on a new connection", fresh, "max <= 100 ms", fresh.max <= 100);
    row("onset of a new program's first clip, 1 s after start-up", first, "max <= 25 ms",
        first.max <= 25);
    bench::printRow("server held 0-2500 ms: announcement heard up to 2 s, tone up to 300 ms",
                    bench::formatted("%d of %d cases as the rule says", asTheRuleSays, rows), "all",
                    bench::passOrFail(asTheRuleSays == rows));
    row("stopAllClips, three live clips", stop, "max <= 10 ms", stop.max <= 10);
    bench::printRow("RSS left by 200 overlapping plays", leftPerBurst + " kB (bursts 1/2/3)",
                    "<= 1024 kB after bursts 2, 3", bench::passOrFail(worstLeftKb <= 1024));
    return 0;
}
