#pragma once

#include "audio/ClipId.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <chrono>
#include <utility>

namespace kestrava::test {

// build-windows/probes/player-probe.exe under Wine, driven one command at a
// time through its standard input, for the tests and benchmarks of the
// Windows clip player. Run inside tests/windows/with-wine.sh. The probes of
// the other audio interfaces (bench/windows/) speak the same commands.
class PlayerProbe {
public:
    using Clock = std::chrono::steady_clock;

    // `program` is the probe's path inside build-windows/.
    explicit PlayerProbe(QString program = QStringLiteral("probes/player-probe.exe"))
        : program_(std::move(program)) {}
    ~PlayerProbe() { kill(); }

    // Starts the probe with its sound going to `pulseServer` and waits until
    // it answers; `dllOverrides` is added to Wine's WINEDLLOVERRIDES.
    bool start(const QByteArray& pulseServer, const QString& dllOverrides = {});

    // Sends one command and returns the probe's answer; empty when none came.
    QByteArray ask(const QByteArray& command, int timeoutMs = 10'000);
    // When the last command was sent.
    Clock::time_point sent() const { return sent_; }

    // playClip in the probe; true when it returned true.
    bool play(ClipId clip);
    // The time the last playClip took on the probe's thread.
    double lastPlayMicroseconds() const { return lastPlayMicroseconds_; }
    // Clips live in the probe's player, or -1 when it did not answer.
    int live();
    bool waitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Ends the probe as the program ends; its exit code, or -1.
    int quit();
    // Sends a command that ends the probe and waits at most `limit` for the
    // end; its exit code, or -1 (the probe is then killed).
    int end(const QByteArray& command, std::chrono::milliseconds limit);
    QByteArray errors() { return process_.readAllStandardError(); }
    void kill();

private:
    QString program_;
    QProcess process_;
    Clock::time_point sent_;
    double lastPlayMicroseconds_ = -1;
};

} // namespace kestrava::test
