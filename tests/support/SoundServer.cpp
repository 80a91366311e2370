/*
 * Runs the processes of a private sound server and records its null sink's monitor into memory.
 * start() calls the subclass's launch(), then starts parec on kestrava_null.monitor. A reader
 * thread appends parec's raw output to recorded_, with one entry in arrivals_ per read, all under
 * mutex_. start() returns true only once the recording grows at about real time, and stops
 * everything on any failure. Each child this file spawns runs under setpriv and is ended by pid,
 * the last started first.
 */
#include "tests/support/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// Read by spawn to append the inherited environment after the extra entries.
extern char** environ;

namespace kestrava::test {

namespace {

using namespace std::chrono_literals;

// Bytes in one s16le stereo frame: 2 channels × 2 bytes = 4.
constexpr std::size_t frameBytes = SoundServer::channels * sizeof(std::int16_t);

// Starts argv with extra environment entries (they take precedence over the
// inherited ones) and the given descriptors for stdout and stderr (-1 keeps
// them). setpriv gives the child a parent-death signal before it runs argv,
// so that a test that crashes or is killed leaves no server behind.
pid_t spawn(const std::vector<QByteArray>& args, const std::vector<QByteArray>& extraEnv,
            int stdoutFd, int stderrFd) {
    // argv and envp point into the callers' QByteArrays and into environ, so args and extraEnv
    // must live until posix_spawnp returns; the const_casts only meet its char* signature.
    std::vector<char*> argv{const_cast<char*>("setpriv"), const_cast<char*>("--pdeathsig=KILL"),
                            const_cast<char*>("--")};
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
    // posix_spawnp finds setpriv on PATH. Success means setpriv started; whether argv's program
    // runs shows later, through anyServerProcessEnded().
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Ends a child by its pid: politely first, then for sure.
void endChild(pid_t pid) {
    // SIGCONT comes first so that a process frozen by pause() can act on SIGTERM. It then gets up
    // to 200 × 10 ms = 2 s before SIGKILL, and waitpid reaps it either way.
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

// Ends the children and joins the reader thread before the members go, so no joinable std::thread
// is destroyed.
SoundServer::~SoundServer() {
    stop();
}

QByteArray SoundServer::directory() const {
    return QFile::encodeName(dir_.path());
}

QByteArray SoundServer::encodedPath(const QString& name) const {
    return QFile::encodeName(dir_.filePath(name));
}

QByteArray SoundServer::address() const {
    return "unix:" + encodedPath("native");
}

// Creates any missing directories of name first, and returns false on a short write. WriteOnly
// replaces an earlier file's contents.
bool SoundServer::writeFile(const QString& name, const QByteArray& contents) const {
    QFile file(dir_.filePath(name));
    return QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(contents) == contents.size();
}

// A running server returns true at once, and an invalid temporary directory returns false. A
// failure at any step calls stop(), which ends the processes and the recorder already started.
bool SoundServer::start() {
    if (running() || !dir_.isValid()) {
        return running();
    }
    paused_ = false;
    if (!launch() || !startRecorder() || !waitUntilSteady()) {
        stop();
        return false;
    }
    return true;
}

bool SoundServer::spawnServer(const std::vector<QByteArray>& args,
                              const std::vector<QByteArray>& env, bool servesClients) {
    // Their warnings (running as root, no session) go to a log file in the
    // private directory, not into the test output.
    const int log = openLog();
    // One descriptor serves both stdout and stderr. The child gets its own dup2 copies, so the
    // parent closes its own at once. A failed open gives -1, which spawn takes as keeping the
    // inherited outputs.
    const pid_t pid = spawn(args, env, log, log);
    ::close(log);
    if (pid < 0) {
        return false;
    }
    // Only processes that spawned are recorded, in start order, which stop() reverses.
    processes_.push_back({pid, servesClients});
    return true;
}

bool SoundServer::anyServerProcessEnded() const {
    // WNOWAIT leaves an ended process to be reaped by stop().
    return std::any_of(processes_.begin(), processes_.end(), [](const Process& process) {
        siginfo_t info{};
        // With WNOHANG, waitid also returns 0 when nothing has changed, leaving si_pid zero, so
        // the pid comparison tells a real exit apart.
        return ::waitid(P_PID, static_cast<id_t>(process.pid), &info,
                        WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == process.pid;
    });
}

bool SoundServer::waitForSocket(const QString& name, std::chrono::milliseconds limit) const {
    const QByteArray path = encodedPath(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most sizeof sun_path − 1 bytes, so the zeroed address stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        // A fresh socket is made for each attempt; a socket whose connect failed is not reused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool ready =
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (ready) {
            return true;
        }
        // This is checked only after a failed connect, so a socket that answered counts as ready
        // even if a process ends afterwards.
        if (anyServerProcessEnded()) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

int SoundServer::openLog() const {
    return ::open(QFile::encodeName(dir_.filePath("server.log")).constData(),
                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

bool SoundServer::startRecorder() {
    int pipeFds[2];
    // O_CLOEXEC keeps both ends out of later children. The dup2 onto parec's stdout gives it a
    // copy without that flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    // Its complaint when the server goes away belongs in the log too.
    const int log = openLog();
    const QByteArray latency = "--latency-msec=" + QByteArray::number(recorderLatencyMsec());
    // parec records kestrava_null's monitor as raw 16-bit little-endian stereo at 44100 Hz,
    // matching rate and channels, into the pipe's write end, with its stderr in the log.
    recorderPid_ = spawn({"parec", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                          latency, "--device=kestrava_null.monitor"},
                         {"PULSE_SERVER=" + address()}, pipeFds[1], log);
    ::close(log);
    ::close(pipeFds[1]);
    if (recorderPid_ < 0) {
        ::close(pipeFds[0]);
        return false;
    }
    // The thread owns the read end and closes it. It sees end-of-file once parec ends, only
    // because the parent has closed its write end above.
    reader_ = std::thread([this, fd = pipeFds[0]] { readRecording(fd); });
    return true;
}

void SoundServer::readRecording(int fd) {
    std::vector<char> buffer(16384);
    std::vector<char> partial;
    for (;;) {
        // Reads until end-of-file, or until an error other than EINTR.
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        // The time is taken before locking, so it marks when the bytes left the pipe, not when the
        // mutex came free.
        const Clock::time_point now = Clock::now();
        partial.insert(partial.end(), buffer.begin(), buffer.begin() + got);
        // Only whole frames are moved: for example, 10 buffered bytes give whole = 8 and keep 2 in
        // partial for the next read.
        const std::size_t whole = partial.size() / frameBytes * frameBytes;
        if (whole == 0) {
            continue;
        }
        const std::lock_guard lock(mutex_);
        const std::size_t oldSize = recorded_.size();
        recorded_.resize(oldSize + whole / sizeof(std::int16_t));
        std::memcpy(recorded_.data() + oldSize, partial.data(), whole);
        partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole));
        // Each entry holds the frame count after this read, so endFrame rises strictly and
        // upper_bound can search the list.
        arrivals_.push_back({recorded_.size() / channels, now});
    }
    ::close(fd);
}

void SoundServer::stopRecorder() {
    if (recorderPid_ > 0) {
        // Ending parec closes the pipe, which ends the reader's loop, so the join returns.
        endChild(recorderPid_);
        recorderPid_ = -1;
    }
    if (reader_.joinable()) {
        reader_.join();
    }
}

bool SoundServer::waitUntilSteady() const {
    // Steady: over half a second the recording grows as fast as time passes.
    const auto deadline = Clock::now() + 15s;
    while (Clock::now() < deadline) {
        const std::size_t before = frameCount();
        const auto start = Clock::now();
        std::this_thread::sleep_for(500ms);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double grown = static_cast<double>(frameCount() - before);
        // For 0.5 s elapsed, growth must lie strictly between 19845 and 24255 frames; the 15 s
        // deadline allows about 30 tries.
        if (grown > 0.9 * seconds * rate && grown < 1.1 * seconds * rate) {
            return true;
        }
    }
    return false;
}

void SoundServer::stop() {
    // Last started, first ended: the services go before what they lean on.
    while (!processes_.empty()) {
        endChild(processes_.back().pid);
        processes_.pop_back();
    }
    // A stopped server is not paused, so resume() after a later start does nothing.
    paused_ = false;
    stopRecorder();
}

void SoundServer::pause() {
    if (paused_) {
        return;
    }
    // Only processes that serve clients are frozen. paused_ stays false when nothing runs, so
    // resume() then does nothing.
    for (const Process& process : processes_) {
        if (process.servesClients) {
            ::kill(process.pid, SIGSTOP);
        }
    }
    paused_ = !processes_.empty();
}

void SoundServer::resume() {
    if (!paused_) {
        return;
    }
    for (auto process = processes_.rbegin(); process != processes_.rend(); ++process) {
        if (process->servesClients) {
            ::kill(process->pid, SIGCONT);
        }
    }
    paused_ = false;
}

std::size_t SoundServer::frameCount() const {
    const std::lock_guard lock(mutex_);
    return recorded_.size() / channels;
}

std::vector<std::int16_t> SoundServer::samples(std::size_t from, std::size_t to) const {
    const std::lock_guard lock(mutex_);
    // Both bounds are clamped to the frames recorded, so a range past the end or reversed gives
    // fewer or no samples: for example, from 5 to 3 gives none.
    to = std::min(to, recorded_.size() / channels);
    from = std::min(from, to);
    return {recorded_.begin() + static_cast<std::ptrdiff_t>(from * channels),
            recorded_.begin() + static_cast<std::ptrdiff_t>(to * channels)};
}

SoundServer::Clock::time_point SoundServer::arrivalOfFrame(std::size_t frame) const {
    const std::lock_guard lock(mutex_);
    // upper_bound finds the first read whose endFrame exceeds frame, the read that delivered it.
    // With reads ending at 100 and 250, frame 100 falls in the second. A frame not yet recorded
    // gives time_point::max().
    const auto arrival =
        std::upper_bound(arrivals_.begin(), arrivals_.end(), frame,
                         [](std::size_t f, const Arrival& a) { return f < a.endFrame; });
    return arrival == arrivals_.end() ? Clock::time_point::max() : arrival->time;
}

SoundServer::Clock::time_point SoundServer::timeOfFrame(std::size_t frame) const {
    // Every later arrival bounds the frame's time from above by its arrival
    // less the frames after it; the tightest bound over the next 200 ms
    // forgives the recorder an occasional late delivery.
    const std::lock_guard lock(mutex_);
    auto arrival = std::upper_bound(arrivals_.begin(), arrivals_.end(), frame,
                                    [](std::size_t f, const Arrival& a) { return f < a.endFrame; });
    Clock::time_point best = Clock::time_point::max();
    // Only arrivals at most rate/5 = 8820 frames (200 ms) past the frame count. Each one is moved
    // back by the playing time of the frames between, so an arrival 441 frames later counts 10 ms
    // earlier; with none, the result is max().
    for (; arrival != arrivals_.end() && arrival->endFrame - frame <= rate / 5; ++arrival) {
        const auto age = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(arrival->endFrame - frame) / rate));
        best = std::min(best, arrival->time - age);
    }
    return best;
}

bool SoundServer::catchUp(std::chrono::milliseconds margin, std::chrono::milliseconds limit) const {
    const auto target = Clock::now() + margin;
    const auto deadline = target + limit;
    while (Clock::now() < deadline) {
        {
            const std::lock_guard lock(mutex_);
            // True once a read has arrived at or after now plus margin. The deadline runs from
            // that target, so the wait can last margin plus limit.
            if (!arrivals_.empty() && arrivals_.back().time >= target) {
                return true;
            }
        }
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

} // namespace kestrava::test
