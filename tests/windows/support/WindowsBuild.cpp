#include "tests/windows/support/WindowsBuild.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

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
    run.finished = wine.waitForFinished(timeoutMs);
    if (!run.finished) {
        wine.kill();
        wine.waitForFinished();
    }
    run.exitCode = wine.exitCode();
    run.output = wine.readAll();
    return run;
}

QString prefixPath(const QString& windowsPath) {
    QString path = windowsPath;
    if (path.size() < 2 || path.at(1) != QLatin1Char(':') ||
        path.at(0).toUpper() != QLatin1Char('C')) {
        return {};
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c") + path.mid(2);
}
