#pragma once

#include "audio/ClipHandOver.h"
#include "audio/ClipPlayerStart.h"
#include "audio/ClipPlayerThread.h"
#include "linux/audio/WakeSignal.h"

#include <exception>
#include <list>
#include <sys/types.h>
#include <thread>
#include <vector>

struct pa_context;
struct pa_io_event;
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_operation;
struct pa_sample_spec;
struct pa_stream;
struct pa_time_event;

namespace kestrava {

// The player thread: one connection to PulseAudio (or PipeWire's PulseAudio
// service) for the whole program, run on a pa_mainloop of its own, and one
// stream per clip on it. Everything that talks to the server happens on
// this thread, and the thread never blocks on the server, so a slow or
// frozen server holds up no one else. Requests arrive through its
// ClipHandOver, which wakes the thread through an eventfd.
// The thread opens libpulse (PulseLibrary) and connects as soon as it
// starts, so that no clip waits for the connection.
class PulsePlayer final : public ClipPlayerThread {
public:
    // The name the player thread carries, e.g. in `ps -L`.
    static constexpr const char* threadName = "kestrava-sound";

    // Starts the thread; throws std::system_error when it cannot. A failed
    // memory request of the thread stops the player and goes to `onFailure`
    // when there is one. A stream is kept open ahead for each of
    // `spareFormats`.
    PulsePlayer(ClipPlayerFailureHandler onFailure, std::vector<ClipFormat> spareFormats);
    // Ends the thread first.
    ~PulsePlayer();
    PulsePlayer(const PulsePlayer&) = delete;
    PulsePlayer& operator=(const PulsePlayer&) = delete;

    ClipHandOver& handOver() override { return m_handOver; }
    // Waits for the thread once the hand-over has been closed.
    void join() override;
    bool runsHere() const override;

private:
    struct Playback;
    using Live = std::list<Playback>;
    // A stream opened ahead and corked, for the next clip in its format:
    // PipeWire takes tens of milliseconds to link a new stream to the sink,
    // and a clip that had to wait for that would start that much late.
    struct Spare {
        ClipFormat format;
        pa_stream* stream = nullptr;
    };

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* playback);
    static void onAbandonedStreamState(pa_stream* stream, void* unused);
    static void onSpareState(pa_stream* stream, void* self);
    static void onUncorked(pa_stream* stream, int success, void* playback);
    static void onStarted(pa_stream* stream, void* playback);
    static void onDrained(pa_stream* stream, int success, void* playback);
    static void onTiming(pa_stream* stream, int success, void* playback);
    static void onTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                        void* playback);

    // Runs one callback of the mainloop. A failed memory request inside it
    // cannot unwind through libpulse: it stops the player and goes to
    // m_onFailure.
    template <typename Work> void guarded(Work work) noexcept;
    void fail() noexcept;

    // On the player thread: libpulse, the loop and its wake-up. False when
    // libpulse cannot be opened or the loop cannot be made.
    bool makeMainloop();
    void takeRequests();
    void connect();
    void loseConnection();
    void openStream(Playback& playback);
    pa_stream* newStream(const pa_sample_spec& spec, bool corked);
    void openSpares();
    void openSpare(Spare& spare);
    pa_stream* takeSpare(const ClipFormat& format);
    void closeSpares();
    void startPlaying(Playback& playback);
    void setTimer(Playback& playback, unsigned long long usecFromNow);
    void end(Playback& playback);
    void endAll();
    void shutDown();

    WakeSignal m_wake;
    ClipHandOver m_handOver;
    ClipPlayerFailureHandler m_onFailure;
    // The process that started the thread.
    const pid_t m_process;
    pa_mainloop* m_mainloop = nullptr;
    pa_mainloop_api* m_api = nullptr;
    pa_io_event* m_wakeEvent = nullptr;

    // Touched only by the player thread.
    pa_context* m_context = nullptr;
    Live m_live;
    std::vector<Spare> m_spares;

    std::thread m_thread;
};

} // namespace kestrava
