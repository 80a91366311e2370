#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace kestrava::test {

// A private PulseAudio server with a null sink for tests and benchmarks: it
// records the sink's monitor into memory, so a test can check what was
// actually heard. Clients reach it through PULSE_SERVER=address(). The server
// can be stopped, frozen (SIGSTOP) and started again on the same address.
class PulseServer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int rate = 44100;
    static constexpr int channels = 2;

    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Starts the server and the recorder; returns once the recording streams
    // steadily (a fresh server can take a couple of seconds). False on failure.
    bool start();
    // Ends the server by its pid, and the recorder with it.
    void stop();
    void pause();
    void resume();
    bool running() const { return serverPid_ > 0; }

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

private:
    struct Arrival {
        std::size_t endFrame;
        Clock::time_point time;
    };

    int openLog() const;
    bool waitForSocket() const;
    bool startRecorder();
    void stopRecorder();
    bool waitUntilSteady() const;
    void readRecording(int fd);

    QTemporaryDir dir_;
    pid_t serverPid_ = -1;
    pid_t recorderPid_ = -1;
    bool paused_ = false;
    std::thread reader_;

    mutable std::mutex mutex_;
    std::vector<std::int16_t> recorded_;
    std::vector<Arrival> arrivals_;
};

} // namespace kestrava::test
