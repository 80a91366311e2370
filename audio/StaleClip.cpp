/*
 * Decides when a playback becomes stale, choosing one of two limits by whether its output has yet
 * reported it playing.
 */
#include "audio/StaleClip.h"

namespace kestrava {

std::chrono::steady_clock::time_point
staleAfter(const ClipRequest& request,
           std::optional<std::chrono::steady_clock::time_point> heardSince,
           std::chrono::steady_clock::duration length) {
    // Once heard, the request time no longer matters: a 5 s clip heard from t is stale only after
    // t + 6 s, the clip's length plus the stall limit.
    if (heardSince) {
        return *heardSince + length + stallLimit;
    }
    return request.requested + request.startDeadline;
}

bool isStale(const ClipRequest& request,
             std::optional<std::chrono::steady_clock::time_point> heardSince,
             std::chrono::steady_clock::duration length,
             std::chrono::steady_clock::time_point now) {
    // Strictly later: at exactly the limit the playback still counts as live.
    return now > staleAfter(request, heardSince, length);
}

} // namespace kestrava
