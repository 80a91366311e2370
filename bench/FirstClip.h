#pragma once

// The first clip of a new program, for the playback benchmarks: the
// benchmark runs itself again as a child that starts its clip player the way
// the program does at start-up and asks for one clip after a pause. The
// child prints when it asked, on the steady clock, which both processes
// share; the parent finds the clip in its recording.
#include "audio/ClipPlayer.h"
#include "audio/ClipPlayerStart.h"
#include "bench/ClipLoudness.h"
#include "tests/support/SoundServer.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace first_clip {

using Clock = kestrava::test::SoundServer::Clock;
constexpr const char* childVariable = "KESTRAVA_BENCH_FIRST_CLIP";

// In main, before anything else: true in the child, which has done its part.
inline bool runChild() {
    const char* setting = std::getenv(childVariable);
    if (setting == nullptr) {
        return false;
    }
    const int clip = std::atoi(setting);
    const char* pause = std::strchr(setting, ':');
    kestrava::startClipPlayer(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(pause ? std::atoi(pause + 1) : 0));
    const auto asked = Clock::now();
    kestrava::playClip(kestrava::ClipId(clip));
    std::printf("%lld\n", static_cast<long long>(asked.time_since_epoch().count()));
    std::fflush(stdout);
    while (kestrava::livePlaybackCount() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Starts the child for `clip` asked `pauseMs` after its start-up and returns
// when it asked; nothing if it did not.
inline std::optional<Clock::time_point> startChild(QProcess& child, kestrava::ClipId clip,
                                                   int pauseMs) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable),
                       QStringLiteral("%1:%2").arg(int(clip)).arg(pauseMs));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("/proc/self/exe"), {});
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(10'000)) {
            return std::nullopt;
        }
    }
    return Clock::time_point(Clock::duration(child.readLine().trimmed().toLongLong()));
}

// The tone as the first clip of `runs` new programs, each asked for a
// second after its start-up, as a user clicks 开始考试: from the request to
// the arrival of its first loud frame at the recorder, less `leadMs`, where
// the tone's first loud sample lies in its image. A tone not heard adds
// nothing.
inline std::vector<double> onsets(kestrava::test::SoundServer& server, int runs, double leadMs) {
    using namespace std::chrono_literals;
    std::vector<double> onsets;
    for (int i = 0; i < runs; ++i) {
        server.catchUp(50ms);
        const std::size_t mark = server.frameCount();
        QProcess child;
        const auto asked = startChild(child, kestrava::ClipId::FiveSecondTone, 1000);
        child.waitForFinished(10'000);
        server.catchUp(100ms);
        const auto heard = server.samples(mark, server.frameCount());
        for (std::size_t frame = 0; asked && frame * 2 < heard.size(); ++frame) {
            if (std::abs(heard[frame * 2]) > clip_loudness::loudLevel) {
                onsets.push_back(std::chrono::duration<double, std::milli>(
                                     server.arrivalOfFrame(mark + frame) - *asked)
                                     .count() -
                                 leadMs);
                break;
            }
        }
    }
    return onsets;
}

} // namespace first_clip
