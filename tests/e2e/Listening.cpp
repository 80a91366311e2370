/*
 * Turns what a sound server's sink played into clip detections and audible stretches, then checks
 * them against a schedule of prompts. listen() resamples the recording and finds the clips. It
 * follows them across digital-silence gaps, searches for chopped clips only when some sound is
 * left unexplained, and moves each detection to its onset. examFaults and stalledExamFaults
 * compare a Listening with the due clips, and damagedClips inspects the raw frames of each heard
 * clip. All seconds in a Listening count from firstFrame, and origin is where the start
 * announcement lies among them.
 */
#include "tests/e2e/Listening.h"

#include "tests/e2e/ClipDamage.h"
#include "tests/e2e/HeardComparison.h"
#include "tests/e2e/Resampling.h"
#include "tests/e2e/WaveDecoding.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iterator>
#include <span>
#include <thread>
#include <utility>

namespace kestrava::e2e {
namespace {

constexpr float matchThreshold = 0.6f; // normalised correlation of a heard clip
// Of a whole clip chopped into pieces by gaps, each piece matching at the
// full threshold.
constexpr float choppedMatchThreshold = 0.4f;
constexpr double audibleDbfs = -45; // quieter than this counts as silence
// Recording and clips are compared at a quarter of 44.1 kHz: the voices and
// the tone lie well below its 5.5 kHz limit, and the transforms of a whole
// recording stay small enough for the sanitizer build.
constexpr int analysisRate = 11025;
// Digital silence at least this long inside a clip is a gap in its output;
// the clips' own pauses are told apart by followAcrossGaps.
constexpr double shortestGap = 0.002;
// A clip's sound begins at most this much before where its whole matched,
// with no quiet longer than the bridge in between.
constexpr double onsetLead = 0.100;
constexpr double onsetBridge = 0.010;

// The clips by the names the schedule uses, and their files in assets/clips.
const std::vector<std::pair<std::string, QString>> clipFiles{
    {"FemaleSelected", "female-selected"}, {"MaleSelected", "male-selected"},
    {"StartFemale", "start-female"},       {"StartMale", "start-male"},
    {"EndFemale", "end-female"},           {"EndMale", "end-male"},
    {"MoveFemale", "move-female"},         {"MoveMale", "move-male"},
    {"FiveSecondTone", "five-second-tone"}};

} // namespace

// Returns the first match in the order of `heard`, or nullopt if no clip of that name was heard.
std::optional<double> Listening::firstOf(const std::string& name) const {
    for (const auto& clip : heard)
        if (clip.name == name)
            return clip.startSeconds;
    return std::nullopt;
}

// Writes one line per clip, with its match score, and one per audible stretch, all offset by
// origin, for appending to a failure message.
QString Listening::describe(double origin) const {
    QStringList lines{"heard:"};
    for (const auto& clip : heard)
        lines << QStringLiteral("  %1 at %2 s (match %3)")
                     .arg(QString::fromStdString(clip.name))
                     .arg(clip.startSeconds - origin, 0, 'f', 3)
                     .arg(double(clip.score), 0, 'f', 2);
    lines << "audible:";
    for (const auto& interval : audible)
        lines << QStringLiteral("  %1 … %2 s")
                     .arg(interval.start - origin, 0, 'f', 3)
                     .arg(interval.end - origin, 0, 'f', 3);
    return lines.join('\n');
}

// Each clip is decoded and brought to the analysis rate so that it lines up sample for sample with
// the resampled recording. A file that is missing or that decodeWave rejects is skipped without
// error, so fewer than nine clips may come back.
std::vector<ReferenceClip> referenceClips(const QString& directory) {
    std::vector<ReferenceClip> clips;
    for (const auto& [name, fileName] : clipFiles) {
        QFile file(QStringLiteral("%1/%2.wav").arg(directory, fileName));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray image = file.readAll();
        const auto sound =
            decodeWave(std::as_bytes(std::span(image.constData(), std::size_t(image.size()))));
        if (sound)
            clips.push_back({name, resample(*sound, analysisRate)});
    }
    return clips;
}

Listening listen(const test::SoundServer& server, std::size_t firstFrame,
                 const std::vector<ReferenceClip>& clips) {
    // Waits up to 300 ms for the recording to reach the present. If it does not, the result is
    // still built from what arrived, with complete set to false.
    const bool complete = server.catchUp(std::chrono::milliseconds(300));
    const auto frames = server.samples(firstFrame, server.frameCount());
    const auto recording = resample(
        mixToMono(frames, test::SoundServer::channels, test::SoundServer::rate), analysisRate);
    // Gaps are found in the raw 16-bit frames at the server's rate, because only there is digital
    // silence exactly zero. The resampling filter spreads nonzero values into short silences.
    const auto gaps =
        digitalSilences(frames, test::SoundServer::channels, test::SoundServer::rate, shortestGap);
    auto heard = followAcrossGaps(recording, clips, detectClips(recording, clips, matchThreshold),
                                  gaps, matchThreshold);
    // Audible stretches are measured over 10 ms windows. Anything quieter than -45 dBFS counts as
    // silence.
    auto audible = audibleIntervals(recording, audibleDbfs, 0.01);
    // The slower search for chopped clips runs only when plain detection leaves some audible sound
    // unexplained.
    const auto unexplained = unexplainedSound(audible, heard, clipMargin);
    if (!unexplained.empty()) {
        const auto chopped = detectChoppedClips(recording, clips, unexplained, gaps, matchThreshold,
                                                choppedMatchThreshold);
        heard.insert(heard.end(), chopped.begin(), chopped.end());
        // Sorted by start so that the detections read in time order. damagedClips depends on this
        // order, since it treats the next entry as the next clip heard.
        std::sort(heard.begin(), heard.end(), [](const Detection& a, const Detection& b) {
            return a.startSeconds < b.startSeconds;
        });
    }
    return {complete,
            startAtOnsets(recording, clips, std::move(heard), audibleDbfs, onsetBridge, onsetLead),
            std::move(audible)};
}

// For example, with firstFrame 1000, 2.5 s becomes frame 1000 + round(2.5 × the server's rate).
std::size_t frameAt(std::size_t firstFrame, double seconds) {
    return firstFrame + std::size_t(std::llround(seconds * test::SoundServer::rate));
}

QString examFaults(const Listening& listening, double origin, const std::vector<ExpectedClip>& due,
                   double within) {
    // Clips heard more than `within` before origin, which come before the start announcement, are
    // left out of the schedule check.
    std::vector<Detection> fromStart;
    std::copy_if(listening.heard.begin(), listening.heard.end(), std::back_inserter(fromStart),
                 [&](const Detection& d) { return d.startSeconds >= origin - within; });
    const auto mismatches = scheduleMismatches(fromStart, origin, due, within);
    if (!mismatches.empty())
        return joined(mismatches) + '\n' + listening.describe(origin);
    // The whole of `heard` is used here, so sound from clips heard before origin still counts as
    // explained.
    if (!unexplainedSound(listening.audible, listening.heard, clipMargin).empty())
        return "a sound that is none of the clips\n" + listening.describe(origin);
    return {};
}

// Both times are read on the server's clock right next to the signals, so that stalledExamFaults
// can place the stall against what the sink played. The calling thread sleeps for the whole stall.
Stall stallProcess(qint64 pid, int milliseconds) {
    Stall stall;
    stall.stopped = test::SoundServer::Clock::now();
    ::kill(pid_t(pid), SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    stall.continued = test::SoundServer::Clock::now();
    ::kill(pid_t(pid), SIGCONT);
    return stall;
}

QString stalledExamFaults(const test::SoundServer& server, std::size_t firstFrame,
                          const Listening& listening, double origin, const Stall& stall,
                          const std::vector<ExpectedClip>& due, HeardBy by) {
    // The stall in seconds from the start announcement, as the sink heard it.
    const auto heardStart = server.timeOfFrame(frameAt(firstFrame, origin));
    const auto since = [&](test::SoundServer::Clock::time_point time) {
        return std::chrono::duration<double>(time - heardStart).count();
    };
    const double stopped = since(stall.stopped);
    const double continued = since(stall.continued);
    const QString when = QStringLiteral("stopped at %1 s, continued at %2 s")
                             .arg(stopped, 0, 'f', 3)
                             .arg(continued, 0, 'f', 3);
    // Stopped at 3.4 s and continued at 5.2 s gives floors 3 and 5, so two ticks (4 and 5) fell
    // inside and the check passes. Continuing at 4.9 s would span only one tick, and the function
    // returns this message.
    if (std::floor(continued) - std::floor(stopped) != 2)
        return "the stall did not hold up exactly two ticks: " + when;
    // Each prompt due after the stop moves one second later. With the stop at 3.4 s, a tone due at
    // 4 becomes 5, while one due at 3 stays at 3.
    std::vector<ExpectedClip> delayed = due;
    for (ExpectedClip& clip : delayed)
        if (clip.second > stopped)
            ++clip.second;
    QString faults;
    // Clips mode reuses examFaults with the wider stallTolerance, and it also judges clips before
    // the stall and any unexplained sound.
    if (by == HeardBy::Clips) {
        faults = examFaults(listening, origin, delayed, stallTolerance);
    } else {
        // Onsets mode checks only the prompts after the stop. Each one needs an audible stretch
        // that begins within stallTolerance of its shifted time, and other sound is not judged.
        for (const ExpectedClip& clip : delayed) {
            const double at = origin + clip.second;
            if (clip.second > stopped &&
                std::none_of(listening.audible.begin(), listening.audible.end(),
                             [&](const Interval& sound) {
                                 return std::abs(sound.start - at) <= stallTolerance;
                             }))
                faults += QStringLiteral("no sound begins at +%1 s, where %2 is due\n")
                              .arg(clip.second)
                              .arg(QString::fromStdString(clip.name));
        }
        if (!faults.isEmpty())
            faults += listening.describe(origin);
    }
    // The stall times are added only when something failed, so an empty string still means no
    // fault.
    return faults.isEmpty() ? faults : when + '\n' + faults;
}

QStringList damagedClips(const test::SoundServer& server, std::size_t firstFrame,
                         const Listening& listening, const std::vector<ReferenceClip>& clips,
                         double origin) {
    QStringList lines;
    const auto& heard = listening.heard;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const auto clip = std::find_if(clips.begin(), clips.end(), [&](const ReferenceClip& c) {
            return c.name == heard[i].name;
        });
        // A heard name with no reference clip cannot be compared, so it is passed over.
        if (clip == clips.end())
            continue;
        // Up to what was heard next, which the clip must not be blamed for.
        double end = heard[i].startSeconds + heard[i].durationSeconds + 0.1;
        // A clip at 4.0 s lasting 0.6 s is examined up to 4.7 s, unless the next clip starts
        // earlier, say at 4.65 s.
        if (i + 1 < heard.size())
            end = std::min(end, heard[i + 1].startSeconds);
        // Damage is judged on the raw frames at the server's rate against the reference sound, not
        // on the resampled recording.
        const auto damage = clipDamage(
            server.samples(frameAt(firstFrame, heard[i].startSeconds), frameAt(firstFrame, end)),
            test::SoundServer::channels, test::SoundServer::rate, clip->sound);
        if (damage.empty())
            continue;
        QStringList pieces;
        for (const Damage& piece : damage)
            pieces << QStringLiteral("%1 %2 ms at %3 ms into it")
                          .arg(piece.lost ? "lost" : "gap of")
                          .arg(piece.lengthMs, 0, 'f', 1)
                          .arg(piece.placeMs, 0, 'f', 1);
        lines << QStringLiteral("%1 heard at %2 s: %3")
                     .arg(QString::fromStdString(heard[i].name))
                     .arg(heard[i].startSeconds - origin, 0, 'f', 3)
                     .arg(pieces.join(QStringLiteral(", ")));
    }
    return lines;
}

QString joined(const std::vector<std::string>& lines) {
    QStringList list;
    for (const auto& line : lines)
        list << QString::fromStdString(line);
    return list.join('\n');
}

} // namespace kestrava::e2e
