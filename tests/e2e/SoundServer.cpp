/*
 * Runs a private PulseAudio daemon with a null sink and records that sink's monitor into a file.
 * start() launches the daemon in a temporary home and waits until pactl can reach it through the
 * socket that address() names. startRecording() then runs parec against the sink's monitor, so it
 * requires a successful start(). stopRecording() stops parec and reads the file back as a mono
 * signal. The destructor stops the recorder before the server.
 */
#include "tests/e2e/SoundServer.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdint>
#include <cstring>

namespace kestrava::e2e {
namespace {

constexpr const char* sinkName = "listening";

} // namespace

SoundServer::SoundServer() = default;

// The recorder is stopped before the server. Each process gets terminate, then kill if it has not
// finished within 3 s.
SoundServer::~SoundServer() {
    for (QProcess* process : {&recorder_, &server_}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(3000)) {
                process->kill();
                process->waitForFinished(3000);
            }
        }
    }
}

bool SoundServer::start() {
    if (!directory_.isValid())
        return false;
    // Its own home and runtime directory, so that it neither finds nor
    // disturbs a user's server, cookie or configuration.
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", directory_.path());
    environment.insert("XDG_RUNTIME_DIR", directory_.path());
    environment.remove("DISPLAY");
    server_.setProcessEnvironment(environment);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(directory_.filePath("server.log"));
    // -n skips the default configuration script, so only the two modules given here are loaded.
    // These are the null sink and a unix socket in the temporary directory with anonymous access,
    // which needs no cookie.
    server_.start(
        "pulseaudio",
        {"-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
         QStringLiteral("--load=module-null-sink sink_name=%1 rate=48000 channels=2").arg(sinkName),
         QStringLiteral("--load=module-native-protocol-unix socket=%1 auth-anonymous=1")
             .arg(directory_.filePath("native"))});
    if (!server_.waitForStarted(5000))
        return false;
    // Polls up to 100 times, 50 ms apart, until `pactl info` succeeds, and gives up early if the
    // daemon has exited.
    for (int i = 0; i < 100 && server_.state() == QProcess::Running; ++i) {
        QProcess probe;
        probe.start("pactl", {"--server=" + address(), "info"});
        if (probe.waitForFinished(3000) && probe.exitCode() == 0)
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString SoundServer::address() const {
    return "unix:" + directory_.filePath("native");
}

QString SoundServer::recordingPath() const {
    return directory_.filePath("monitor.raw");
}

bool SoundServer::startRecording() {
    // Straight into a file: a pipe left unread would stall the recorder and
    // make the server drop samples, which would shift everything heard later.
    recorder_.setStandardOutputFile(recordingPath(), QIODevice::Truncate);
    recorder_.setStandardErrorFile(QProcess::nullDevice());
    recorder_.start("parec",
                    {"--server=" + address(), QStringLiteral("--device=%1.monitor").arg(sinkName),
                     "--raw", "--format=s16le", "--channels=1",
                     QStringLiteral("--rate=%1").arg(recordingRate), "--latency-msec=20"});
    if (!recorder_.waitForStarted(5000))
        return false;
    // The stream is connected once the first (silent) samples arrive.
    for (int i = 0; i < 100 && QFileInfo(recordingPath()).size() == 0; ++i)
        QThread::msleep(50);
    // Returns false if no bytes arrived within about 5 s.
    return QFileInfo(recordingPath()).size() > 0;
}

MonoSignal SoundServer::stopRecording() {
    recorder_.terminate();
    // The file is read only after parec has exited, so that its last writes are included.
    recorder_.waitForFinished(5000);
    QFile file(recordingPath());
    const QByteArray raw = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Mono s16le gives two bytes per sample, and an odd trailing byte is dropped. If the file
    // could not be opened, the signal is empty.
    MonoSignal signal{recordingRate, std::vector<float>(std::size_t(raw.size()) / 2)};
    for (std::size_t i = 0; i < signal.samples.size(); ++i) {
        std::int16_t sample;
        std::memcpy(&sample, raw.constData() + 2 * i, 2);
        signal.samples[i] = float(sample) / 32768.0f;
    }
    return signal;
}

} // namespace kestrava::e2e
