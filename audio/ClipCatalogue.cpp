#include "audio/ClipCatalogue.h"

#include <QResource>
#include <QString>

namespace kestrava {

namespace {

const char* resourcePath(ClipId clip) {
    switch (clip) {
    case ClipId::FemaleSelected:
        return ":/clips/female-selected.wav";
    case ClipId::MaleSelected:
        return ":/clips/male-selected.wav";
    case ClipId::StartFemale:
        return ":/clips/start-female.wav";
    case ClipId::StartMale:
        return ":/clips/start-male.wav";
    case ClipId::EndFemale:
        return ":/clips/end-female.wav";
    case ClipId::EndMale:
        return ":/clips/end-male.wav";
    case ClipId::MoveFemale:
        return ":/clips/move-female.wav";
    case ClipId::MoveMale:
        return ":/clips/move-male.wav";
    case ClipId::FiveSecondTone:
        return ":/clips/five-second-tone.wav";
    }
    return "";
}

struct Catalogue {
    std::array<std::span<const std::byte>, allClipIds.size()> images;

    Catalogue() {
        for (ClipId clip : allClipIds) {
            // Stored uncompressed, so data() is the image itself inside the
            // executable's read-only data, valid for the life of the program.
            const QResource resource(QString::fromLatin1(resourcePath(clip)));
            images[static_cast<std::size_t>(clip)] = {
                reinterpret_cast<const std::byte*>(resource.data()),
                static_cast<std::size_t>(resource.size())};
        }
    }
};

} // namespace

std::span<const std::byte> clipImage(ClipId clip) {
    static const Catalogue catalogue;
    return catalogue.images.at(static_cast<std::size_t>(clip));
}

} // namespace kestrava
