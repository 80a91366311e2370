#include "audio/ClipCatalogue.h"
#include "audio/ClipPlayerExit.h"
#include "audio/ClipPlayerThread.h"
#include "audio/WaveImage.h"
#include "linux/audio/PulsePlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kestrava {

namespace {

// The formats of the clips in the catalogue, each once.
std::vector<ClipFormat> catalogueFormats() {
    std::vector<ClipFormat> formats;
    for (const ClipId clip : allClipIds) {
        const auto wave = parseWaveImage(clipImage(clip));
        const bool known =
            wave && std::any_of(formats.begin(), formats.end(), [&](const ClipFormat& f) {
                return f.formatTag == wave->format.formatTag &&
                       f.channels == wave->format.channels &&
                       f.sampleRate == wave->format.sampleRate &&
                       f.bitsPerSample == wave->format.bitsPerSample;
            });
        if (wave && !known) {
            formats.push_back(wave->format);
        }
    }
    return formats;
}

} // namespace

ClipPlayerThread& makeClipPlayerThread(ClipPlayerFailureHandler onFailure) {
    return *new PulsePlayer(onFailure, catalogueFormats());
}

void exitProcessAfterClipPlayer(int exitCode) {
    if (endClipPlayer()) {
        std::exit(exitCode);
    }
    // Without the exit handlers and libpulse's static destructors, which the
    // held thread may be inside.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace kestrava
