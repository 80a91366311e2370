#include "tests/support/PulseServer.h"

namespace kestrava::test {

bool PulseServer::launch() {
    const QByteArray socket = encodedPath("native");
    const QByteArray runtime = directory();
    // The sink keeps the recorder's rate: left to itself, a suspended or
    // idle sink may switch to 48 kHz for a 16 kHz clip, and the recording
    // of that clip then comes out nine per cent long.
    if (!writeFile("daemon.conf", "alternate-sample-rate = 44100\n")) {
        return false;
    }
    if (!writeFile("server.pa",
                   "load-module module-null-sink sink_name=kestrava_null rate=44100 channels=2\n"
                   "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
                       socket +
                       "\n"
                       "set-default-sink kestrava_null\n")) {
        return false;
    }
    return spawnServer({"pulseaudio", "-n", "-F", encodedPath("server.pa"), "--daemonize=no",
                        "--exit-idle-time=-1", "--use-pid-file=no"},
                       {"PULSE_RUNTIME_PATH=" + runtime, "PULSE_STATE_PATH=" + runtime,
                        "PULSE_CONFIG=" + encodedPath("daemon.conf")},
                       true) &&
           waitForSocket("native", std::chrono::seconds(5));
}

} // namespace kestrava::test
