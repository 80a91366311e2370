#pragma once

#include "audio/ClipQueue.h"

#include <list>
#include <thread>
#include <vector>

struct pa_context;
struct pa_io_event;
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_operation;
struct pa_stream;
struct pa_time_event;

namespace kestrava {

// The player thread: one connection to PulseAudio (or PipeWire's PulseAudio
// service) for the whole program, run on a pa_mainloop of its own, and one
// stream per clip on it. Everything that talks to the server happens on
// this thread, and the thread never blocks on the server, so a slow or
// frozen server holds up no one else. Requests arrive through the ClipQueue.
class PulsePlayer {
public:
    // Starts the thread; throws std::system_error when it cannot.
    explicit PulsePlayer(ClipQueue& queue);
    // Ends the thread first.
    ~PulsePlayer();
    PulsePlayer(const PulsePlayer&) = delete;
    PulsePlayer& operator=(const PulsePlayer&) = delete;

    // Waits for the thread once the queue has been closed.
    void join();

private:
    struct Playback;
    using Live = std::list<Playback>;

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* playback);
    static void onAbandonedStreamState(pa_stream* stream, void* self);
    static void onDrained(pa_stream* stream, int success, void* playback);
    static void onTiming(pa_stream* stream, int success, void* playback);
    static void onTimer(pa_mainloop_api* api, pa_time_event* event, const struct timeval* tv,
                        void* playback);

    void takeRequests();
    void connect();
    void loseConnection();
    void openStream(Playback& playback);
    void startPlaying(Playback& playback);
    void setTimer(Playback& playback, unsigned long long usecFromNow);
    void end(Playback& playback);
    void endAll();
    void shutDown();

    ClipQueue& queue_;
    pa_mainloop* mainloop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    pa_io_event* wake_ = nullptr;

    // Touched only by the player thread.
    pa_context* context_ = nullptr;
    Live live_;
    // Streams of cut or late playbacks that the server has not yet
    // confirmed: they get no data, and are removed once it answers.
    std::vector<pa_stream*> abandoned_;

    std::thread thread_;
};

} // namespace kestrava
