#include "bench/ProbePlayback.h"

#include "bench/ClipLoudness.h"

#include <thread>

namespace probe_playback {

using namespace kestrava::test;
using kestrava::ClipId;
using namespace std::chrono_literals;

namespace {

struct Heard {
    double onsetMs = 0;
    double loudMs = 0;
};

std::optional<Heard> play(PulseServer& server, PlayerProbe& probe, ClipId clip) {
    server.catchUp(20ms);
    const std::size_t mark = server.frameCount();
    probe.play(clip);
    const auto asked = probe.sent();
    probe.waitUntilIdle();
    server.catchUp(100ms);
    const auto span = clip_loudness::loudSpan(server.samples(mark, server.frameCount()));
    if (!span) {
        return std::nullopt;
    }
    return Heard{
        std::chrono::duration<double, std::milli>(server.timeOfFrame(mark + span->first) - asked)
            .count(),
        1000.0 * double(span->second - span->first) / PulseServer::rate};
}

} // namespace

Figures measure(PulseServer& server, PlayerProbe& probe, int plays) {
    Figures figures;
    for (int i = 0; i < 200; ++i) {
        probe.play(kestrava::allClipIds[std::size_t(i) % kestrava::allClipIds.size()]);
        figures.costs.push_back(probe.lastPlayMicroseconds() / 1000.0);
        std::this_thread::sleep_for(40ms);
    }
    probe.waitUntilIdle(10s);
    for (int i = 0; i < plays; ++i) {
        const ClipId clip = i % 2 == 0 ? ClipId::FiveSecondTone : ClipId::StartFemale;
        if (const auto heard = play(server, probe, clip)) {
            figures.onsets.push_back(heard->onsetMs);
            figures.stretches.push_back(heard->loudMs - clip_loudness::of(clip).loudMs);
        }
    }
    return figures;
}

std::optional<double> onset(PulseServer& server, PlayerProbe& probe, ClipId clip) {
    const auto heard = play(server, probe, clip);
    return heard ? std::optional<double>(heard->onsetMs) : std::nullopt;
}

} // namespace probe_playback
