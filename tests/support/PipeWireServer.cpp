/*
 * Starts a private PipeWire stack for the SoundServer base class. writeConfiguration lays down a
 * bus configuration and drop-in files in the private directory. launch then starts dbus-daemon,
 * pipewire, wireplumber and pipewire-pulse in that order with one shared environment, and waits on
 * a socket after each step that has one. The last step polls pactl until kestrava_null is the
 * default sink, so launch returns true only once pulse clients can see it.
 */
#include "tests/support/PipeWireServer.h"

#include <QProcess>
#include <thread>
#include <unistd.h>

namespace kestrava::test {

namespace {

using namespace std::chrono_literals;

// A fresh server takes a second or two; a loaded machine many more.
constexpr auto socketLimit = 20s;
// Longer than socketLimit: it also covers WirePlumber linking the sink after every socket already
// answers.
constexpr auto sinkLimit = 30s;

} // namespace

// The writes are chained with &&, so the first file that cannot be written skips the rest and
// returns false; writeFile creates any directories a path needs.
bool PipeWireServer::writeConfiguration() const {
    // The bus listens on the private "bus" socket and authenticates by EXTERNAL, and its default
    // policy allows any send, any name ownership and eavesdropping.
    return writeFile("bus.conf",
                     "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                     "1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig>\n"
                     "  <type>session</type>\n"
                     "  <listen>unix:path=" +
                         encodedPath("bus") +
                         "</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n") &&
           // The null sink is a node of the daemon itself; its session
           // priority makes WirePlumber choose it as the default sink.
           writeFile("config/pipewire/pipewire.conf.d/kestrava-null-sink.conf",
                     "context.objects = [\n"
                     "    { factory = adapter\n"
                     "        args = {\n"
                     "            factory.name     = support.null-audio-sink\n"
                     "            node.name        = kestrava_null\n"
                     "            node.description = \"Kestrava null sink\"\n"
                     "            media.class      = Audio/Sink\n"
                     "            audio.position   = [ FL FR ]\n"
                     "            priority.session = 10000\n"
                     "        }\n"
                     "    }\n"
                     "]\n") &&
           writeFile("config/pipewire/pipewire-pulse.conf.d/kestrava-address.conf",
                     "pulse.properties = {\n"
                     "    server.address = [ \"" +
                         address() +
                         "\" ]\n"
                         "}\n") &&
           writeFile("config/wireplumber/main.lua.d/60-kestrava-no-devices.lua",
                     "alsa_monitor.enabled = false\n"
                     "v4l2_monitor.enabled = false\n"
                     "libcamera_monitor.enabled = false\n") &&
           writeFile("config/wireplumber/bluetooth.lua.d/60-kestrava-no-devices.lua",
                     "bluez_monitor.enabled = false\n");
}

bool PipeWireServer::launch() {
    if (!writeConfiguration()) {
        return false;
    }
    // The sockets of an earlier start on the same directory.
    ::unlink(encodedPath("bus").constData());
    ::unlink(encodedPath("native").constData());
    // All four processes share this environment, so their runtime directory, configuration, state
    // and session bus all resolve inside the private directory.
    const std::vector<QByteArray> env{
        "XDG_RUNTIME_DIR=" + directory(),
        "PIPEWIRE_RUNTIME_DIR=" + directory(),
        "PIPEWIRE_REMOTE=pipewire-0",
        "XDG_CONFIG_HOME=" + encodedPath("config"),
        "XDG_STATE_HOME=" + encodedPath("state"),
        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + encodedPath("bus"),
    };
    // dbus-daemon is spawned with servesClients false, so pause() leaves the bus running and
    // freezes the other three. WirePlumber has no socket to wait on, so pipewire-pulse starts
    // right after it, and the default-sink wait covers WirePlumber's readiness.
    return spawnServer({"dbus-daemon", "--config-file=" + encodedPath("bus.conf"), "--nofork",
                        "--nopidfile"},
                       env, false) &&
           waitForSocket("bus", socketLimit) && spawnServer({"pipewire"}, env, true) &&
           waitForSocket("pipewire-0", socketLimit) && spawnServer({"wireplumber"}, env, true) &&
           spawnServer({"pipewire-pulse"}, env, true) && waitForSocket("native", socketLimit) &&
           waitForDefaultSink(sinkLimit);
}

bool PipeWireServer::waitForDefaultSink(std::chrono::milliseconds limit) const {
    // WirePlumber links the null sink in its own time after pipewire-pulse
    // answers; until then pulse clients see no default sink.
    const auto deadline = Clock::now() + limit;
    // Gives up as soon as any spawned process has ended, as well as at the deadline.
    while (Clock::now() < deadline && !anyServerProcessEnded()) {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // PULSE_SERVER is laid over the inherited environment, so pactl talks to pipewire-pulse's
        // socket in the private directory.
        environment.insert("PULSE_SERVER", QString::fromLocal8Bit(address()));
        pactl.setProcessEnvironment(environment);
        pactl.start("pactl", {"get-default-sink"});
        // Any other output, an empty answer or no answer within 5 s counts as not yet. The pactl
        // is then killed and reaped before the 100 ms pause and the next try.
        if (pactl.waitForFinished(5000) &&
            pactl.readAllStandardOutput().trimmed() == "kestrava_null") {
            return true;
        }
        pactl.kill();
        pactl.waitForFinished();
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

} // namespace kestrava::test
