// Prints how the clip player sounds on PipeWire's PulseAudio service
// (pipewire-pulse, what a Debian desktop runs), against a private PipeWire:
// the onset of the tone at the sink, that of a new program's first clip,
// and the silent gaps inside tones played while a busy loop keeps both cores
// loaded.
#include "FirstClip.h"
#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayer.h"
#include "bench/BenchRow.h"
#include "bench/ClipLoudness.h"
#include "bench/Spread.h"
#include "tests/support/PipeWireServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

using kestrava::ClipId;
using kestrava::test::PipeWireServer;
using namespace std::chrono_literals;
using Ms = std::chrono::duration<double, std::milli>;

namespace {

constexpr int onsetPlays = 100;
constexpr int loadedPlays = 100;
// Loud: above -40 dBFS. Silent: within -54 dBFS of zero, which the tone
// (417 Hz, peak -22 dBFS) never is for more than 6 samples in a row before
// it fades out, so a quiet run of a millisecond inside it is a gap.
constexpr int silentLevel = 64;
constexpr std::size_t shortestGap = PipeWireServer::rate / 1000;

// The left channel of interleaved stereo samples.
std::vector<int> leftOf(const std::vector<std::int16_t>& frames) {
    std::vector<int> left;
    for (std::size_t i = 0; i < frames.size(); i += 2) {
        left.push_back(frames[i]);
    }
    return left;
}

// The tone's image as the left channel of its frames.
std::vector<int> toneFrames() {
    const auto image = kestrava::clipImage(ClipId::FiveSecondTone);
    std::vector<int> left;
    for (std::size_t at = 44; at + 1 < image.size(); at += 4) {
        left.push_back(static_cast<std::int16_t>(std::to_integer<int>(image[at]) |
                                                 std::to_integer<int>(image[at + 1]) << 8));
    }
    return left;
}

std::optional<std::size_t> firstLoud(const std::vector<int>& left) {
    const auto loud = std::find_if(left.begin(), left.end(),
                                   [](int s) { return std::abs(s) > clip_loudness::loudLevel; });
    return loud == left.end() ? std::nullopt
                              : std::optional<std::size_t>(std::size_t(loud - left.begin()));
}

// The silent runs of at least shortestGap frames between the first and the
// last loud sample, by their lengths in frames.
std::vector<std::size_t> gapsInside(const std::vector<int>& left) {
    const auto first = firstLoud(left);
    if (!first) {
        return {};
    }
    const auto last = std::find_if(left.rbegin(), left.rend(),
                                   [](int s) { return std::abs(s) > clip_loudness::loudLevel; });
    const std::size_t end = left.size() - std::size_t(last - left.rbegin());
    std::vector<std::size_t> gaps;
    std::size_t run = 0;
    for (std::size_t i = *first; i < end; ++i) {
        if (std::abs(left[i]) <= silentLevel) {
            ++run;
            continue;
        }
        if (run >= shortestGap) {
            gaps.push_back(run);
        }
        run = 0;
    }
    return gaps;
}

// Plays the tone once and returns the recording from the call on, up to
// 300 ms of silence after its last loud sample: a late tone must not fall
// into the next play's recording, where the quiet between two tones would
// pass for a gap.
struct Play {
    PipeWireServer::Clock::time_point called;
    std::size_t mark; // the first frame recorded after the call
    std::vector<int> heard;
};

Play playAndRecord(PipeWireServer& server) {
    constexpr std::size_t settled = 3 * PipeWireServer::rate / 10;
    Play play{PipeWireServer::Clock::now(), server.frameCount(), {}};
    kestrava::playClip(ClipId::FiveSecondTone);
    const auto deadline = play.called + 3s;
    while (PipeWireServer::Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        play.heard = leftOf(server.samples(play.mark, server.frameCount()));
        const auto last = std::find_if(play.heard.rbegin(), play.heard.rend(), [](int s) {
            return std::abs(s) > clip_loudness::loudLevel;
        });
        if (last != play.heard.rend() && std::size_t(last - play.heard.rbegin()) >= settled) {
            break;
        }
    }
    return play;
}

} // namespace

int main() {
    if (first_clip::runChild()) {
        return 0;
    }
    PipeWireServer server;
    if (!server.start()) {
        std::fprintf(stderr, "playback-pipewire: could not start a private PipeWire\n");
        return 1;
    }
    setenv("PULSE_SERVER", server.address().constData(), 1);
    // The count is only worth something if the tone has no gap of its own
    // and a millisecond cut out of its middle is found.
    const std::vector<int> tone = toneFrames();
    std::vector<int> cut = tone;
    std::fill_n(cut.begin() + std::ptrdiff_t(cut.size() / 3), shortestGap, 0);
    if (!gapsInside(tone).empty() || gapsInside(cut).size() != 1) {
        std::fprintf(stderr, "playback-pipewire: the gap count does not work on the tone\n");
        return 1;
    }
    const double leadMs = 1000.0 * double(*firstLoud(tone)) / PipeWireServer::rate;
    playAndRecord(server); // warm-up

    std::vector<double> onsetMs;
    std::vector<double> sinkOnsetMs;
    std::vector<double> recorderDelayMs;
    for (int i = 0; i < onsetPlays; ++i) {
        const Play play = playAndRecord(server);
        if (const auto loud = firstLoud(play.heard)) {
            const std::size_t frame = play.mark + *loud;
            onsetMs.push_back(Ms(server.arrivalOfFrame(frame) - play.called).count() - leadMs);
            sinkOnsetMs.push_back(Ms(server.timeOfFrame(frame) - play.called).count() - leadMs);
            recorderDelayMs.push_back(
                Ms(server.arrivalOfFrame(frame) - server.timeOfFrame(frame)).count());
        }
    }

    const std::vector<double> firstMs = first_clip::onsets(server, 8, leadMs);

    // Both cores busy for the whole run, at the player's own priority.
    std::atomic<bool> loaded{true};
    std::vector<std::thread> load;
    for (int core = 0; core < 2; ++core) {
        load.emplace_back([&loaded] {
            while (loaded.load(std::memory_order_relaxed)) {
            }
        });
    }
    int heardPlays = 0;
    int playsWithGaps = 0;
    std::size_t gapCount = 0;
    std::size_t longestGap = 0;
    for (int i = 0; i < loadedPlays; ++i) {
        const Play play = playAndRecord(server);
        heardPlays += firstLoud(play.heard) ? 1 : 0;
        const auto gaps = gapsInside(play.heard);
        playsWithGaps += gaps.empty() ? 0 : 1;
        gapCount += gaps.size();
        for (const std::size_t gap : gaps) {
            longestGap = std::max(longestGap, gap);
        }
    }
    loaded = false;
    for (std::thread& thread : load) {
        thread.join();
    }
    kestrava::stopAllClips();

    // A tone that has not started 300 ms after its request is dropped; on
    // a loaded machine a few may be. They count against the row.
    if (onsetMs.size() < std::size_t(onsetPlays) / 2) {
        std::fprintf(stderr, "playback-pipewire: only %zu of %d plays were heard\n", onsetMs.size(),
                     onsetPlays);
        return 1;
    }
    if (firstMs.empty()) {
        std::fprintf(stderr, "playback-pipewire: no first clip of a new program was heard\n");
        return 1;
    }
    const bench::Spread onset = bench::spreadOf(onsetMs);
    const bench::Spread sinkOnset = bench::spreadOf(sinkOnsetMs);
    const bench::Spread first = bench::spreadOf(firstMs);
    const bench::Spread recorderDelay = bench::spreadOf(recorderDelayMs);
    const double longestMs = 1000.0 * double(longestGap) / PipeWireServer::rate;
    std::printf("onset on pipewire-pulse (first sample at recorder): median %8.3f ms  max %8.3f "
                "ms  (n=%d, target median <= 15 ms, max <= 40 ms)\n",
                onset.median, onset.max, onsetPlays);
    std::printf("  of which the recorder's own delay (arrival less the frame's estimated time at "
                "the sink): median %.3f ms  max %.3f ms\n",
                recorderDelay.median, recorderDelay.max);
    std::printf("onset at pipewire-pulse's sink (the frame's estimated time there): median %8.3f "
                "ms  max %8.3f ms\n",
                sinkOnset.median, sinkOnset.max);
    std::printf("onset of a new program's first clip, 1 s after start-up: median %.3f ms  max "
                "%.3f ms (n=%zu)\n",
                first.median, first.max, firstMs.size());
    std::printf("tones under load on both cores: %d of %d heard, %d with gaps, %zu gaps of 1 ms "
                "or more, longest %.1f ms (target: none)\n",
                heardPlays, loadedPlays, playsWithGaps, gapCount, longestMs);
    bench::printRow("onset at pipewire-pulse's sink",
                    bench::medianMax(sinkOnset, 3) +
                        bench::formatted(" ms, %zu of %d heard", onsetMs.size(), onsetPlays),
                    "median <= 15, max <= 40 ms, all heard",
                    bench::passOrFail(sinkOnset.median <= 15 && sinkOnset.max <= 40 &&
                                      onsetMs.size() == std::size_t(onsetPlays)));
    bench::printRow("onset at pipewire-pulse, at the recorder", bench::medianMax(onset, 3) + " ms",
                    "(the sink's figure and the recorder's delay)", "info");
    bench::printRow("onset of a new program's first clip on PipeWire",
                    bench::medianMax(first, 3) + " ms", "max <= 60 ms",
                    bench::passOrFail(first.max <= 60));
    bench::printRow(bench::formatted("gaps in %d tones on PipeWire, both cores busy", loadedPlays),
                    bench::formatted("%zu gaps in %d clips, longest %.1f ms (%d heard)", gapCount,
                                     playsWithGaps, longestMs, heardPlays),
                    "none, all heard",
                    bench::passOrFail(gapCount == 0 && heardPlays == loadedPlays));
    return 0;
}
