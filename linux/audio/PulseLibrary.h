#pragma once

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

namespace kestrava {

// The functions of libpulse that the player calls.
// One name a line, as the list is read and extended.
// clang-format off
#define KESTRAVA_PULSE_FUNCTIONS(function) \
    function(pa_bytes_to_usec) \
    function(pa_context_connect) \
    function(pa_context_disconnect) \
    function(pa_context_get_state) \
    function(pa_context_new_with_proplist) \
    function(pa_context_rttime_new) \
    function(pa_context_rttime_restart) \
    function(pa_context_set_state_callback) \
    function(pa_context_unref) \
    function(pa_frame_size) \
    function(pa_mainloop_free) \
    function(pa_mainloop_get_api) \
    function(pa_mainloop_new) \
    function(pa_mainloop_quit) \
    function(pa_mainloop_run) \
    function(pa_operation_cancel) \
    function(pa_operation_unref) \
    function(pa_proplist_free) \
    function(pa_proplist_new) \
    function(pa_proplist_sets) \
    function(pa_rtclock_now) \
    function(pa_sample_spec_valid) \
    function(pa_stream_connect_playback) \
    function(pa_stream_cork) \
    function(pa_stream_disconnect) \
    function(pa_stream_drain) \
    function(pa_stream_get_sample_spec) \
    function(pa_stream_get_state) \
    function(pa_stream_get_timing_info) \
    function(pa_stream_new_with_proplist) \
    function(pa_stream_set_started_callback) \
    function(pa_stream_set_state_callback) \
    function(pa_stream_unref) \
    function(pa_stream_update_timing_info) \
    function(pa_stream_write) \
    function(pa_usec_to_bytes)
// clang-format on

// libpulse, opened by the player thread rather than by the dynamic loader
// at start-up. libpulse brings libsndfile and its codec libraries with it;
// loading and relocating them all took about 5 M instructions and 1 MB of
// memory before the window could be painted, for sound that no one can ask
// for before then.
struct PulseLibrary {
#define KESTRAVA_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    KESTRAVA_PULSE_FUNCTIONS(KESTRAVA_PULSE_POINTER)
#undef KESTRAVA_PULSE_POINTER
};

// Opens libpulse and finds its functions on the first call, from whichever
// thread makes it (the player thread); later calls return the same table.
// Null when libpulse or one of the functions is not there: the player then
// stays silent, as without a sound server.
const PulseLibrary* pulseLibrary();

} // namespace kestrava
