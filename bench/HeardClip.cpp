/*
 * Locates and inspects clips in a sound server's recording. frameAt maps a steady-clock time to a
 * frame by binary search. find correlates the recorded stretch with the clip resampled to the
 * server's rate. damaged checks the heard stretch against the clip's own samples.
 */
#include "bench/HeardClip.h"

#include "audio/ClipCatalogue.h"
#include "tests/e2e/ClipDamage.h"
#include "tests/e2e/Correlation.h"
#include "tests/e2e/MonoSignal.h"
#include "tests/e2e/Resampling.h"
#include "tests/e2e/WaveDecoding.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace heard_clip {

using kestrava::test::SoundServer;

namespace {

// The clip resampled to the recording's rate, as one channel.
const kestrava::e2e::MonoSignal& reference(kestrava::ClipId clip) {
    // Each clip is decoded and resampled on first use only; the references handed out stay valid
    // as more clips are added, because std::map never moves its elements.
    static std::map<kestrava::ClipId, kestrava::e2e::MonoSignal> made;
    auto found = made.find(clip);
    if (found == made.end()) {
        found = made.emplace(clip, kestrava::e2e::resample(
                                       *kestrava::e2e::decodeWave(kestrava::clipImage(clip)),
                                       SoundServer::rate))
                    .first;
    }
    return found->second;
}

} // namespace

// A lower-bound search that expects frame times to rise with the frame index. It returns
// frameCount() when every frame passed before `time`.
std::size_t frameAt(const SoundServer& server, Clock::time_point time) {
    std::size_t low = 0;
    std::size_t high = server.frameCount();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (server.timeOfFrame(middle) < time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

std::optional<Found> find(const SoundServer& server, kestrava::ClipId clip, Clock::time_point from,
                          std::chrono::milliseconds span, float* best) {
    const auto& pattern = reference(clip);
    const std::size_t begin = frameAt(server, from);
    // `lags` counts the candidate start frames. The window runs one clip length further, so a clip
    // starting at the last lag can still be matched whole. For example, at 48000 frames a second a
    // 500 ms span gives 24000 lags.
    const std::size_t lags = frameAt(server, from + span) - begin;
    const std::size_t end = std::min(server.frameCount(), begin + lags + pattern.samples.size());
    const auto recording = kestrava::e2e::mixToMono(server.samples(begin, end),
                                                    SoundServer::channels, SoundServer::rate);
    const std::vector<float> match =
        kestrava::e2e::normalizedCorrelation(recording.samples, pattern.samples);
    // Only offsets among the first `lags` count, since a later one would put the clip's start past
    // the span. When no correlation was computed, the score is 0.
    const auto top = std::max_element(match.begin(), match.begin() + std::min(lags, match.size()));
    const float score = top == match.end() ? 0.0f : *top;
    if (best != nullptr) {
        *best = score;
    }
    if (score < minimumMatch) {
        return std::nullopt;
    }
    // The winning offset from `begin` is turned back into a time on the server's clock.
    return Found{server.timeOfFrame(begin + std::size_t(top - match.begin())), score};
}

bool damaged(const SoundServer& server, kestrava::ClipId clip, Clock::time_point firstSample,
             Clock::time_point until, const char* event) {
    const auto own = *kestrava::e2e::decodeWave(kestrava::clipImage(clip));
    // The stretch checked is the clip's own length plus 100 ms, cut short at `until`. For example,
    // a 2.5 s clip first heard at t is checked to t + 2.6 s unless the next event comes sooner.
    const auto end = std::min(until, firstSample + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double, std::milli>(
                                                           1000 * own.seconds() + 100)));
    const auto damage = kestrava::e2e::clipDamage(
        server.samples(frameAt(server, firstSample), frameAt(server, end)), SoundServer::channels,
        SoundServer::rate, own);
    // Each piece is printed, so the run's output shows where the clip broke and not only that it
    // did.
    for (const auto& piece : damage) {
        std::printf("%s: clip %d damaged: %s %.1f ms at %.1f ms into it\n", event, int(clip),
                    piece.lost ? "lost" : "gap of", piece.lengthMs, piece.placeMs);
    }
    return !damage.empty();
}

} // namespace heard_clip
