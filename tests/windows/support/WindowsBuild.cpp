#include "tests/windows/support/WindowsBuild.h"

#include <QDir>
#include <QProcess>

QString windowsBuildFile(const QString& name) {
    const QString dir = qEnvironmentVariable("KESTRAVA_WINDOWS_BUILD_DIR");
    if (dir.isEmpty()) {
        return {};
    }
    return QDir(dir).absoluteFilePath(name);
}

WineRun runUnderWine(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess wine;
    wine.setProcessChannelMode(QProcess::MergedChannels);
    wine.start(QStringLiteral("wine"), QStringList{program} + arguments);
    WineRun run;
    if (!wine.waitForStarted()) {
        run.output = "wine did not start: " + wine.errorString().toUtf8();
        return run;
    }
    run.finished = wine.waitForFinished(timeoutMs);
    if (!run.finished) {
        wine.kill();
        wine.waitForFinished();
    }
    run.exitCode = wine.exitCode();
    run.output = wine.readAll();
    return run;
}
