/*
 * Runs pactl with the given arguments in the inherited environment and returns its standard output
 * only when it exits normally with code 0 within 10 seconds.
 */
#include "tests/support/Pactl.h"

#include <QProcess>

namespace kestrava::test {

std::optional<QByteArray> pactl(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace kestrava::test
