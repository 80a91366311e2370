/*
 * Measures clips played through a player probe and heard at a recorded PulseAudio sink. play sends
 * one clip, waits for the probe to go idle, and finds the clip's loud frames in the recording
 * taken since the request, which gives the onset, the loud span and any damage. measure first
 * times 200 quick starts, then gathers those figures over alternating clips. onset reports a
 * single timing.
 */
#include "bench/ProbePlayback.h"

#include "audio/ClipCatalogue.h"
#include "bench/ClipLoudness.h"
#include "tests/e2e/ClipDamage.h"
#include "tests/e2e/WaveDecoding.h"

#include <cstdio>
#include <thread>

namespace probe_playback {

using namespace kestrava::test;
using kestrava::ClipId;
using namespace std::chrono_literals;

namespace {

struct Heard {
    double onsetMs = 0;
    double loudMs = 0;
    bool damaged = false;
};

std::optional<Heard> play(PulseServer& server, PlayerProbe& probe, ClipId clip) {
    server.catchUp(20ms);
    // The recording is looked at only from this mark on, so frames taken before the request are
    // left out.
    const std::size_t mark = server.frameCount();
    probe.play(clip);
    const auto asked = probe.sent();
    // The recording is read only after the probe is idle and the sink has been caught up.
    probe.waitUntilIdle();
    server.catchUp(100ms);
    const auto heard = server.samples(mark, server.frameCount());
    const auto span = clip_loudness::loudSpan(heard);
    if (!span) {
        return std::nullopt;
    }
    // From where its first sample was heard: its own quiet lead before the
    // first loud one.
    const auto lead = std::size_t(clip_loudness::of(clip).leadMs * PulseServer::rate / 1000);
    const std::size_t first = span->first > lead ? span->first - lead : 0;
    const auto damage = kestrava::e2e::clipDamage(
        std::span(heard).subspan(first * PulseServer::channels), PulseServer::channels,
        PulseServer::rate, *kestrava::e2e::decodeWave(kestrava::clipImage(clip)));
    for (const auto& piece : damage) {
        std::printf("clip %d damaged: %s %.1f ms at %.1f ms into it\n", int(clip),
                    piece.lost ? "lost" : "gap of", piece.lengthMs, piece.placeMs);
    }
    return Heard{
        std::chrono::duration<double, std::milli>(server.timeOfFrame(mark + span->first) - asked)
            .count(),
        1000.0 * double(span->second - span->first) / PulseServer::rate, !damage.empty()};
}

} // namespace

Figures measure(PulseServer& server, PlayerProbe& probe, int plays) {
    Figures figures;
    // Starts 40 ms apart cycle through allClipIds and record only the caller's cost of each play
    // call; none of these clips is checked in the recording.
    for (int i = 0; i < 200; ++i) {
        probe.play(kestrava::allClipIds[std::size_t(i) % kestrava::allClipIds.size()]);
        figures.costs.push_back(probe.lastPlayMicroseconds() / 1000.0);
        std::this_thread::sleep_for(40ms);
    }
    // Waiting up to 10 s for the probe to go idle keeps that burst's clips out of the timed plays
    // that follow.
    probe.waitUntilIdle(10s);
    for (int i = 0; i < plays; ++i) {
        const ClipId clip = i % 2 == 0 ? ClipId::FiveSecondTone : ClipId::StartFemale;
        if (const auto heard = play(server, probe, clip)) {
            figures.onsets.push_back(heard->onsetMs);
            // Subtracting the clip's own loud span means a clip heard whole and unbroken scores
            // about 0.
            figures.stretches.push_back(heard->loudMs - clip_loudness::of(clip).loudMs);
            figures.damaged += heard->damaged;
        }
    }
    return figures;
}

std::optional<double> onset(PulseServer& server, PlayerProbe& probe, ClipId clip) {
    const auto heard = play(server, probe, clip);
    return heard ? std::optional<double>(heard->onsetMs) : std::nullopt;
}

} // namespace probe_playback
