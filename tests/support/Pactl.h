#pragma once

// pactl against the sound server at PULSE_SERVER, for the tests and
// benchmarks that change a private server's sinks while a player runs.
#include <QByteArray>
#include <QStringList>
#include <optional>

namespace kestrava::test {

// pactl's standard output, or nothing when it did not run to a clean exit
// within 10 s.
std::optional<QByteArray> pactl(const QStringList& arguments);

} // namespace kestrava::test
