#include "tests/support/PulseServer.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kestrava::test {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t frameBytes = PulseServer::channels * sizeof(std::int16_t);

// Spawns argv with extra environment entries and the given descriptors for
// stdout and stderr (-1 keeps them).
pid_t spawn(const std::vector<QByteArray>& args, const std::vector<QByteArray>& extraEnv,
            int stdoutFd, int stderrFd) {
    std::vector<char*> argv;
    for (const QByteArray& arg : args) {
        argv.push_back(const_cast<char*>(arg.constData()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const QByteArray& entry : extraEnv) {
        envp.push_back(const_cast<char*>(entry.constData()));
    }
    for (char** entry = environ; *entry != nullptr; ++entry) {
        envp.push_back(*entry);
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    }
    if (stderrFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
    }
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Ends a child by its pid: politely first, then for sure.
void endChild(pid_t pid) {
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return;
        }
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

PulseServer::PulseServer() = default;

PulseServer::~PulseServer() {
    stop();
}

QByteArray PulseServer::address() const {
    return "unix:" + QFile::encodeName(dir_.filePath("native"));
}

bool PulseServer::start() {
    if (running() || !dir_.isValid()) {
        return running();
    }
    const QString config = dir_.filePath("server.pa");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write("load-module module-null-sink sink_name=kestrava_null rate=44100 channels=2\n"
               "load-module module-native-protocol-unix auth-anonymous=1 socket=" +
               QFile::encodeName(dir_.filePath("native")) +
               "\n"
               "set-default-sink kestrava_null\n");
    file.close();

    // Its warnings (running as root, no D-Bus) go to a log file in the
    // private directory, not into the test output.
    const int log = openLog();
    const QByteArray runtime = QFile::encodeName(dir_.path());
    serverPid_ = spawn({"pulseaudio", "-n", "-F", QFile::encodeName(config), "--daemonize=no",
                        "--exit-idle-time=-1", "--use-pid-file=no"},
                       {"PULSE_RUNTIME_PATH=" + runtime, "PULSE_STATE_PATH=" + runtime}, log, log);
    ::close(log);
    paused_ = false;
    if (serverPid_ < 0) {
        return false;
    }
    if (!waitForSocket() || !startRecorder() || !waitUntilSteady()) {
        stop();
        return false;
    }
    return true;
}

bool PulseServer::waitForSocket() const {
    const QByteArray path = QFile::encodeName(dir_.filePath("native"));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    for (int i = 0; i < 500; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ready =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (ready) {
            return true;
        }
        if (waitpid(serverPid_, nullptr, WNOHANG) == serverPid_) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

int PulseServer::openLog() const {
    return ::open(QFile::encodeName(dir_.filePath("server.log")).constData(),
                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

bool PulseServer::startRecorder() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    // Its complaint when the server goes away belongs in the log too.
    const int log = openLog();
    recorderPid_ = spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                          "--latency-msec=5", "--device=kestrava_null.monitor"},
                         {"PULSE_SERVER=" + address()}, pipeFds[1], log);
    ::close(log);
    ::close(pipeFds[1]);
    if (recorderPid_ < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    reader_ = std::thread([this, fd = pipeFds[0]] { readRecording(fd); });
    return true;
}

void PulseServer::readRecording(int fd) {
    std::vector<char> buffer(16384);
    std::vector<char> partial;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        const Clock::time_point now = Clock::now();
        partial.insert(partial.end(), buffer.begin(), buffer.begin() + got);
        const std::size_t whole = partial.size() / frameBytes * frameBytes;
        if (whole == 0) {
            continue;
        }
        const std::lock_guard lock(mutex_);
        const std::size_t oldSize = recorded_.size();
        recorded_.resize(oldSize + whole / sizeof(std::int16_t));
        std::memcpy(recorded_.data() + oldSize, partial.data(), whole);
        partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole));
        arrivals_.push_back({recorded_.size() / channels, now});
    }
    ::close(fd);
}

void PulseServer::stopRecorder() {
    if (recorderPid_ > 0) {
        endChild(recorderPid_);
        recorderPid_ = -1;
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

bool PulseServer::waitUntilSteady() const {
    // Steady: over half a second the recording grows as fast as time passes.
    const auto deadline = Clock::now() + 15s;
    while (Clock::now() < deadline) {
        const std::size_t before = frameCount();
        const auto start = Clock::now();
        std::this_thread::sleep_for(500ms);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double grown = static_cast<double>(frameCount() - before);
        if (grown > 0.9 * seconds * rate && grown < 1.1 * seconds * rate) {
            return true;
        }
    }
    return false;
}

void PulseServer::stop() {
    if (serverPid_ > 0) {
        endChild(serverPid_);
        serverPid_ = -1;
    }
    paused_ = false;
    stopRecorder();
}

void PulseServer::pause() {
    if (serverPid_ > 0 && !paused_) {
        kill(serverPid_, SIGSTOP);
        paused_ = true;
    }
}

void PulseServer::resume() {
    if (serverPid_ > 0 && paused_) {
        kill(serverPid_, SIGCONT);
        paused_ = false;
    }
}

std::size_t PulseServer::frameCount() const {
    const std::lock_guard lock(mutex_);
    return recorded_.size() / channels;
}

std::vector<std::int16_t> PulseServer::samples(std::size_t from, std::size_t to) const {
    const std::lock_guard lock(mutex_);
    to = std::min(to, recorded_.size() / channels);
    from = std::min(from, to);
    return {recorded_.begin() + static_cast<std::ptrdiff_t>(from * channels),
            recorded_.begin() + static_cast<std::ptrdiff_t>(to * channels)};
}

PulseServer::Clock::time_point PulseServer::arrivalOfFrame(std::size_t frame) const {
    const std::lock_guard lock(mutex_);
    const auto arrival =
        std::upper_bound(arrivals_.begin(), arrivals_.end(), frame,
                         [](std::size_t f, const Arrival& a) { return f < a.endFrame; });
    return arrival == arrivals_.end() ? Clock::time_point::max() : arrival->time;
}

PulseServer::Clock::time_point PulseServer::timeOfFrame(std::size_t frame) const {
    // Every later arrival bounds the frame's time from above by its arrival
    // less the frames after it; the tightest bound over the next 200 ms
    // forgives the recorder an occasional late delivery.
    const std::lock_guard lock(mutex_);
    auto arrival = std::upper_bound(arrivals_.begin(), arrivals_.end(), frame,
                                    [](std::size_t f, const Arrival& a) { return f < a.endFrame; });
    Clock::time_point best = Clock::time_point::max();
    for (; arrival != arrivals_.end() && arrival->endFrame - frame <= rate / 5; ++arrival) {
        const auto age = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(arrival->endFrame - frame) / rate));
        best = std::min(best, arrival->time - age);
    }
    return best;
}

bool PulseServer::catchUp(std::chrono::milliseconds margin, std::chrono::milliseconds limit) const {
    const auto target = Clock::now() + margin;
    const auto deadline = target + limit;
    while (Clock::now() < deadline) {
        {
            const std::lock_guard lock(mutex_);
            if (!arrivals_.empty() && arrivals_.back().time >= target) {
                return true;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

} // namespace kestrava::test
