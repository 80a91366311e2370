#include "tests/support/PulseServer.h"

namespace kestrava::test {

bool PulseServer::launch() {
    const QByteArray socket = encodedPath("native");
    const QByteArray runtime = directory();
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
                       {"PULSE_RUNTIME_PATH=" + runtime, "PULSE_STATE_PATH=" + runtime}, true) &&
           waitForSocket("native", std::chrono::seconds(5));
}

} // namespace kestrava::test
