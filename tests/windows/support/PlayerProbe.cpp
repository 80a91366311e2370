/*
 * Drives the player probe under Wine as a line-by-line dialogue: each command goes to its standard
 * input, and the first whole line on its standard output is the answer. start fills in the
 * environment, starts Wine and waits for the probe's first answer. play, live and waitUntilIdle
 * are built on ask. quit and end send a command that makes the probe exit and wait for the exit,
 * killing the probe if it overruns.
 */
#include "tests/windows/support/PlayerProbe.h"

#include "tests/windows/support/WindowsBuild.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <thread>

namespace kestrava::test {

namespace {

// Wine and the probe take a few seconds to start on a loaded machine.
constexpr int startTimeoutMs = 60'000;

} // namespace

bool PlayerProbe::start(const QByteArray& pulseServer, const QString& dllOverrides) {
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(pulseServer));
    if (!dllOverrides.isEmpty()) {
        // Appended after any overrides already in the environment, with ';' between them.
        environment.insert(QStringLiteral("WINEDLLOVERRIDES"),
                           environment.value(QStringLiteral("WINEDLLOVERRIDES")) + u';' +
                               dllOverrides);
    }
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral("wine"),
                   {windowsBuildFile(QStringLiteral("probes/player-probe.exe"))});
    // Only an answer of exactly "live 0" counts as a start, so a probe that answers late, or with
    // clips already live, fails here.
    return process_.waitForStarted(startTimeoutMs) && ask("live", startTimeoutMs) == "live 0";
}

QByteArray PlayerProbe::ask(const QByteArray& command, int timeoutMs) {
    // Recorded just before the write, so sent() marks the moment the command left.
    sent_ = Clock::now();
    process_.write(command + '\n');
    QElapsedTimer waited;
    waited.start();
    while (!process_.canReadLine()) {
        if (waited.elapsed() > timeoutMs || process_.state() == QProcess::NotRunning) {
            return {};
        }
        // Waits in 50 ms slices, so the timeout and the end of the process are checked between
        // them.
        process_.waitForReadyRead(50);
    }
    return process_.readLine().trimmed();
}

bool PlayerProbe::play(ClipId clip) {
    const QList<QByteArray> words = ask("play " + QByteArray::number(int(clip))).split(' ');
    // The answer should read "played 1 MICROSECONDS": "played 1 812.5" gives true and 812.5. No
    // answer splits into one empty word, which gives false and -1.
    lastPlayMicroseconds_ = words.size() == 3 ? words[2].toDouble() : -1;
    return words.size() == 3 && words[0] == "played" && words[1] == "1";
}

int PlayerProbe::live() {
    const QByteArray answer = ask("live");
    return answer.startsWith("live ") ? answer.mid(5).toInt() : -1;
}

bool PlayerProbe::waitUntilIdle(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    // live() answers -1 when the probe is silent, which also keeps this loop polling every 20 ms
    // until the deadline.
    while (live() != 0) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

int PlayerProbe::quit() {
    return end("quit", std::chrono::seconds(20));
}

int PlayerProbe::end(const QByteArray& command, std::chrono::milliseconds limit) {
    sent_ = Clock::now();
    process_.write(command + '\n');
    if (!process_.waitForFinished(int(limit.count()))) {
        kill();
        return -1;
    }
    // A crash gives -1, just as a timeout does.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void PlayerProbe::kill() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished();
    }
}

} // namespace kestrava::test
