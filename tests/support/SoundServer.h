#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kestrava::test {

// A private sound server that speaks the PulseAudio protocol, with a null
// sink "kestrava_null" as its default sink, for tests and benchmarks. It
// records the sink's monitor into memory, so a test can check what was
// actually heard. Clients reach it through PULSE_SERVER=address(). The
// server can be stopped, frozen (SIGSTOP) and started again on the same
// address. Subclasses say which server it is and how it starts.
//
// Every process it starts is ended by stop() and by the destructor, and is
// killed by the kernel if the thread that called start() dies first, so no
// server outlives a crashed or killed test; call start() from a thread that
// lives as long as the server (the main thread).
class SoundServer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int rate = 44100;
    static constexpr int channels = 2;

    virtual ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Starts the server and the recorder; returns once the recording streams
    // steadily (a fresh server can take a few seconds). False on failure.
    bool start();
    // Ends the recorder and every process of the server by its pid.
    void stop();
    // Freezes and thaws the processes that serve clients.
    void pause();
    void resume();
    bool running() const { return !processes_.empty(); }

    // What clients put into PULSE_SERVER.
    QByteArray address() const;

    // Frames recorded so far; frames are numbered from the first start.
    std::size_t frameCount() const;
    // Interleaved samples (left, right) of frames [from, to).
    std::vector<std::int16_t> samples(std::size_t from, std::size_t to) const;
    // When the recorder received a frame: the frame passed through the sink
    // at most this late (the recorder adds its own few milliseconds).
    Clock::time_point arrivalOfFrame(std::size_t frame) const;
    // When a frame passed through the sink, estimated from the arrivals that
    // followed it; unlike arrivalOfFrame it does not suffer a late delivery
    // of the recorder, but it may be early by the sink's render-ahead.
    Clock::time_point timeOfFrame(std::size_t frame) const;
    // Waits until the recording holds every frame played up to now plus
    // `margin`; false when it stalls for longer than `limit`.
    bool catchUp(std::chrono::milliseconds margin,
                 std::chrono::milliseconds limit = std::chrono::seconds(5)) const;

protected:
    SoundServer() = default;

    // Starts the server's processes with spawnServer and returns once a
    // client connecting to address() finds "kestrava_null" as the default
    // sink; false if the server did not get there.
    virtual bool launch() = 0;

    // The latency the recorder asks of the server. Short by default, so that
    // arrival times tell when a frame passed through the sink.
    virtual int recorderLatencyMsec() const { return 5; }

    // The server's private directory (mode 0700) and paths inside it.
    QByteArray directory() const;
    QByteArray encodedPath(const QString& name) const;
    bool writeFile(const QString& name, const QByteArray& contents) const;
    // Starts one process of the server with extra environment entries and
    // its output in the server's log. pause() freezes it if `servesClients`.
    bool spawnServer(const std::vector<QByteArray>& args, const std::vector<QByteArray>& env,
                     bool servesClients);
    // Waits until a unix socket accepts connections; false after `limit` or
    // as soon as a process of the server has ended.
    bool waitForSocket(const QString& name, std::chrono::milliseconds limit) const;
    bool anyServerProcessEnded() const;

private:
    struct Arrival {
        std::size_t endFrame;
        Clock::time_point time;
    };
    struct Process {
        pid_t pid;
        bool servesClients;
    };

    int openLog() const;
    bool startRecorder();
    void stopRecorder();
    bool waitUntilSteady() const;
    void readRecording(int fd);

    QTemporaryDir dir_;
    std::vector<Process> processes_;
    pid_t recorderPid_ = -1;
    bool paused_ = false;
    std::thread reader_;

    mutable std::mutex mutex_;
    std::vector<std::int16_t> recorded_;
    std::vector<Arrival> arrivals_;
};

} // namespace kestrava::test
