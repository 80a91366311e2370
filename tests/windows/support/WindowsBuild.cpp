/*
 * Finds the files of the Windows build under KESTRAVA_WINDOWS_BUILD_DIR, compares installed files
 * with them byte for byte, and runs a program under Wine with a time limit, collecting its merged
 * output.
 */
#include "tests/windows/support/WindowsBuild.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <utility>

QString windowsBuildFile(const QString& name) {
    const QString dir = qEnvironmentVariable("KESTRAVA_WINDOWS_BUILD_DIR");
    if (dir.isEmpty()) {
        return {};
    }
    return QDir(dir).absoluteFilePath(name);
}

QString installedFileNotAsBuilt(const QString& installedDir) {
    for (const auto& [name, builtName] :
         {std::pair{QStringLiteral("kestrava.exe"), QStringLiteral("kestrava.exe")},
          std::pair{installedGuideName, QStringLiteral("guide.html")}}) {
        QFile installed(QDir(installedDir).filePath(name));
        QFile built(windowsBuildFile(builtName));
        // A file that cannot be opened on either side counts as differing. With the build
        // directory unset, the built path is empty and cannot be opened.
        if (!installed.open(QIODevice::ReadOnly) || !built.open(QIODevice::ReadOnly) ||
            installed.readAll() != built.readAll()) {
            return name;
        }
    }
    return {};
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
    // On a timeout the process is killed and waited for, so the exit code and output read below
    // are those of the killed process.
    if (!run.finished) {
        wine.kill();
        wine.waitForFinished();
    }
    run.exitCode = wine.exitCode();
    run.output = wine.readAll();
    return run;
}
