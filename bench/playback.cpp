// Prints what the clip player costs, against a private PulseAudio server:
// how long playClip holds its caller, the onset of a clip at the sink (on the
// player's connection and on a new one), where the start deadline falls
// after a frozen server, how long stopAllClips takes with three clips
// sounding, and the memory that bursts of 200 plays leave behind.
#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayer.h"
#include "tests/support/PulseServer.h"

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
constexpr int loudLevel = 328;

struct Spread {
    double median;
    double max;
};

Spread report(const char* what, std::vector<double> values, const char* target) {
    std::sort(values.begin(), values.end());
    const Spread spread{values[values.size() / 2], values.back()};
    std::printf("%s: slowest", what);
    for (std::size_t i = values.size() > 5 ? values.size() - 5 : 0; i < values.size(); ++i) {
        std::printf(" %.3f", values[i]);
    }
    std::printf(" ms\n");
    std::printf("%-34s median %8.3f ms  max %8.3f ms  (n=%zu, target %s)\n", what, spread.median,
                spread.max, values.size(), target);
    return spread;
}

// One row for bench/report.sh: what, figure, target, verdict.
void row(const char* what, const Spread& spread, const char* target, bool pass) {
    std::printf("@bench\t%s\tmedian %.3f / max %.3f ms\t%s\t%s\n", what, spread.median, spread.max,
                target, pass ? "PASS" : "FAIL");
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

// Milliseconds into the tone's image of its first loud sample, so that the
// onset counts from the clip's first sample rather than its first loud one.
double toneLead() {
    const auto image = kestrava::clipImage(ClipId::FiveSecondTone);
    for (std::size_t at = 44; at + 1 < image.size(); at += 4) {
        const auto sample = static_cast<std::int16_t>(std::to_integer<int>(image[at]) |
                                                      std::to_integer<int>(image[at + 1]) << 8);
        if (std::abs(sample) > loudLevel) {
            return 1000.0 * static_cast<double>((at - 44) / 4) / 44100;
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
        if (std::abs(heard[frame * 2]) > loudLevel) {
            return Ms(server.arrivalOfFrame(mark + frame) - called).count() - lead;
        }
    }
    return std::nullopt;
}

} // namespace

int main() {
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
    const double lead = toneLead();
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

    // The start deadline itself: a tone asked for while the server is
    // frozen, resumed `age` ms later. Clips older than the deadline at the
    // resume must stay silent; younger ones sound.
    double oldestHeard = 0;
    double youngestDropped = 1e9;
    for (int round = 0; round < 3; ++round) {
        for (const int age : {150, 200, 250, 280, 320, 350, 400, 500}) {
            server.catchUp(50ms);
            const std::size_t mark = server.frameCount();
            server.pause();
            const auto called = PulseServer::Clock::now();
            kestrava::playClip(ClipId::FiveSecondTone);
            std::this_thread::sleep_until(called + std::chrono::milliseconds(age));
            server.resume();
            const double resumedAt = Ms(PulseServer::Clock::now() - called).count();
            waitUntilIdle();
            server.catchUp(200ms);
            if (toneOnset(server, mark, called, lead)) {
                oldestHeard = std::max(oldestHeard, resumedAt);
            } else {
                youngestDropped = std::min(youngestDropped, resumedAt);
            }
        }
    }
    std::printf("start deadline: heard when resumed up to %.1f ms after the request, "
                "dropped from %.1f ms\n",
                oldestHeard, youngestDropped);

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
    std::printf("@bench\tstart deadline 300 ms, frozen server\theard up to %.0f ms old at the "
                "resume, none from %.0f ms\tnone heard older than 300 ms\t%s\n",
                oldestHeard, youngestDropped,
                oldestHeard > 0 && oldestHeard <= 300 ? "PASS" : "FAIL");
    row("stopAllClips, three live clips", stop, "max <= 10 ms", stop.max <= 10);
    std::printf("@bench\tRSS left by 200 overlapping plays\t%s kB (bursts 1/2/3)\t"
                "<= 1024 kB after bursts 2, 3\t%s\n",
                leftPerBurst.c_str(), worstLeftKb <= 1024 ? "PASS" : "FAIL");
    return 0;
}
