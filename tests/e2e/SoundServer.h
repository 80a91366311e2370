#pragma once

#include "tests/e2e/MonoSignal.h"

#include <QProcess>
#include <QTemporaryDir>

namespace kestrava::e2e {

// A private PulseAudio server whose only sink is a null sink, and a recording
// of that sink's monitor: what a loudspeaker on that sink would have played.
class SoundServer {
public:
    static constexpr int recordingRate = 16000;

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool start();
    // The value of PULSE_SERVER for clients of this server.
    QString address() const;

    bool startRecording();
    // Ends the recording and returns it, mono at recordingRate.
    MonoSignal stopRecording();

private:
    QString recordingPath() const;

    QTemporaryDir directory_;
    QProcess server_;
    QProcess recorder_;
};

} // namespace kestrava::e2e
