#pragma once

#include "tests/e2e/ClipDetection.h"
#include "tests/e2e/ExpectedPrompts.h"
#include "tests/e2e/SoundActivity.h"
#include "tests/support/SoundServer.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Listening to a program through the sink of its private sound server: the
// clips found in the recording and the stretches in which anything was
// audible, checked against what was due. Shared by the listening tests of the
// Linux and the Windows program.
namespace kestrava::e2e {

// Seconds either side of a due second within which a clip must be heard.
inline constexpr double tolerance = 0.050;
// The same for the clips after the program's process was stopped for a
// while: generous, as a tick that lost its phase in the stall puts them a
// good part of a second off their seconds.
inline constexpr double stallTolerance = 0.150;
// Slack around a clip when explaining the sound heard.
inline constexpr double clipMargin = 0.030;

// What the sink played from one frame on.
struct Listening {
    bool complete = false; // the recording kept up to the end
    std::vector<Detection> heard;
    std::vector<Interval> audible;

    // When the first clip named `name` was heard.
    std::optional<double> firstOf(const std::string& name) const;
    // Every clip and audible stretch, timed from `origin`.
    QString describe(double origin) const;
};

// The nine clips read from their files in `directory` (assets/clips), ready
// for listen(); a file that cannot be read is left out.
std::vector<ReferenceClip> referenceClips(const QString& directory);

// Everything the sink of `server` played from `firstFrame` until now, once
// the recording has caught up.
Listening listen(const test::SoundServer& server, std::size_t firstFrame,
                 const std::vector<ReferenceClip>& clips);

// The recording frame at which a clip heard at `seconds` (as in Detection)
// began, for a listening that started at `firstFrame`.
std::size_t frameAt(std::size_t firstFrame, double seconds);

// What differs from an exam whose prompts are `due`, timed from `origin`
// (where the start announcement was heard): a clip from then on that was not
// due or not within `within` seconds of its second, a due clip not heard, or
// a sound that is none of the clips. Empty when the exam was heard as due.
QString examFaults(const Listening& listening, double origin, const std::vector<ExpectedClip>& due,
                   double within = tolerance);

// When a program's process was stopped (SIGSTOP) and continued (SIGCONT).
struct Stall {
    test::SoundServer::Clock::time_point stopped;
    test::SoundServer::Clock::time_point continued;
};

// Stops the process `pid` for `milliseconds`, then lets it go on.
Stall stallProcess(qint64 pid, int milliseconds);

// How the prompts after a stall are told: by the clips found in the
// recording (exactly the due ones and nothing else), or by where audible
// sound begins, for a sound path that damages the first clips after its
// process was stopped (Wine's: a clip split by a gap, or found a second off
// the sound it came with).
enum class HeardBy { Clips, Onsets };

// What differs from an exam whose prompts are `due` when its process was
// stalled as `stall` over exactly two ticks, listened to from `firstFrame`
// of `server`. The ticks due while it was stopped come as one when it goes
// on, so every prompt after the stall comes one second later than `due`
// says, and on its second: within stallTolerance of origin + a whole second.
QString stalledExamFaults(const test::SoundServer& server, std::size_t firstFrame,
                          const Listening& listening, double origin, const Stall& stall,
                          const std::vector<ExpectedClip>& due, HeardBy by = HeardBy::Clips);

// One line for every clip heard with a gap it does not have or a piece lost
// (ClipDamage.h): the clip, where it was heard timed from `origin` (in
// Listening::heard's seconds), and the place and length of each damage.
// `clips` as for listen(), `firstFrame` that of the listening.
QStringList damagedClips(const test::SoundServer& server, std::size_t firstFrame,
                         const Listening& listening, const std::vector<ReferenceClip>& clips,
                         double origin);

// Lines joined for a failure message.
QString joined(const std::vector<std::string>& lines);

} // namespace kestrava::e2e
