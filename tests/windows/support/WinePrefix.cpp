/*
 * Works in the Wine prefix named by WINEPREFIX through Wine's own tools (cmd, winepath, reg) and
 * through its drive_c folder, and drives the main window with xdotool. Every tool run has the same
 * two-minute limit. registryValues exports a key to a file in the prefix and parses its UTF-16
 * text. driveFilesAddedSince compares a snapshot taken by driveFiles with a fresh one, leaving the
 * Windows temporary folder out.
 */
#include "tests/windows/support/WinePrefix.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>

namespace {

constexpr int wineTimeoutMs = 120000;

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    // A tool that overruns is killed and counts as having printed nothing, so callers get an empty
    // string.
    if (!tool.waitForFinished(wineTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

} // namespace

QString windowsVariable(const QString& name) {
    // arg turns "%%1%" into "%NAME%", for example "%TEMP%", which cmd expands. cmd echoes an unset
    // variable back unexpanded.
    return runTool(QStringLiteral("wine"), {QStringLiteral("cmd"), QStringLiteral("/c"),
                                            QStringLiteral("echo %%1%").arg(name)});
}

QString linuxPath(const QString& windowsPath) {
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    QString path =
        QDir::cleanPath(runTool(QStringLiteral("winepath"), {QStringLiteral("-u"), windowsPath}));
    // winepath -u answers through the dosdevices/c: link. Rewriting that start to drive_c gives
    // paths that match the ones driveFiles lists, which driveFilesAddedSince relies on.
    const QString driveLink = prefix + QStringLiteral("/dosdevices/c:");
    if (path.startsWith(driveLink + QLatin1Char('/'))) {
        path.replace(0, driveLink.size(), prefix + QStringLiteral("/drive_c"));
    }
    return path;
}

QSet<QString> driveFiles() {
    const QString drive =
        QDir(qEnvironmentVariable("WINEPREFIX")).filePath(QStringLiteral("drive_c"));
    QSet<QString> files;
    QDirIterator it(drive, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.insert(QDir(drive).relativeFilePath(it.next()));
    }
    return files;
}

QMap<QString, QString> registryValues(const QString& key) {
    const QString file =
        QDir(qEnvironmentVariable("WINEPREFIX")).filePath(QStringLiteral("key.reg"));
    // Deleting any earlier export first means a failed export cannot leave another key's values to
    // be read.
    QFile::remove(file);
    QProcess reg;
    reg.start(QStringLiteral("wine"),
              {QStringLiteral("reg"), QStringLiteral("export"), key,
               runTool(QStringLiteral("winepath"), {QStringLiteral("-w"), file})});
    reg.waitForFinished(wineTimeoutMs);
    QFile exported(file);
    if (reg.exitCode() != 0 || !exported.open(QIODevice::ReadOnly)) {
        return {};
    }
    // reg export writes UTF-16 after a two-byte byte order mark. Skipping the mark and halving the
    // remaining byte count gives the number of characters.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(exported.readAll().constData() + 2), // after the BOM
        (exported.size() - 2) / 2);
    QMap<QString, QString> values;
    // Matches lines of the form "name"="text" or "name"=dword:XXXXXXXX, with backslash escapes
    // inside the quotes and an optional carriage return. The default value (@=) and hex: values do
    // not match and are left out.
    static const QRegularExpression line(
        QStringLiteral(
            "^\"((?:[^\"\\\\]|\\\\.)*)\"=(?:\"((?:[^\"\\\\]|\\\\.)*)\"|dword:([0-9a-f]{8}))\\r?$"),
        QRegularExpression::MultilineOption);
    const auto unescape = [](QString s) {
        static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
        return s.replace(escape, QStringLiteral("\\1"));
    };
    for (auto match = line.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        values.insert(unescape(m.captured(1)),
                      m.capturedLength(3) > 0 ? QString::number(m.captured(3).toUInt(nullptr, 16))
                                              : unescape(m.captured(2)));
    }
    return values;
}

bool pressEscInMainWindow() {
    const QString window =
        runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                            QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), QStringLiteral("^Kestrava$")})
            .section(QLatin1Char('\n'), 0, 0);
    if (window.isEmpty()) {
        return false;
    }
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    return true;
}

bool setRegistryValue(const QString& key, const QString& name, const QString& type,
                      const QString& data) {
    QProcess reg;
    reg.start(QStringLiteral("wine"),
              {QStringLiteral("reg"), QStringLiteral("add"), key, QStringLiteral("/v"), name,
               QStringLiteral("/t"), type, QStringLiteral("/d"), data, QStringLiteral("/f")});
    // True only when reg finished within the limit and exited normally with code 0.
    return reg.waitForFinished(wineTimeoutMs) && reg.exitStatus() == QProcess::NormalExit &&
           reg.exitCode() == 0;
}

bool setWindowsVersion(const QString& version) {
    return setRegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\Wine"),
                            QStringLiteral("Version"), QStringLiteral("REG_SZ"), version);
}

bool setSystemDpi(int dpi) {
    return setRegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Control Panel\\Desktop"),
                            QStringLiteral("LogPixels"), QStringLiteral("REG_DWORD"),
                            QString::number(dpi));
}

EscapedRun runUntilEsc(const QString& program) {
    EscapedRun run;
    QProcess wine;
    wine.start(QStringLiteral("wine"), {program});
    // Called right after the start, because the --sync search does the waiting for the window.
    run.shown = pressEscInMainWindow();
    // A crash counts as not finished even though the process did end.
    run.finished = wine.waitForFinished(wineTimeoutMs) && wine.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        wine.kill();
        wine.waitForFinished();
    }
    run.exitCode = wine.exitCode();
    return run;
}

bool shortcutLeadsTo(const QByteArray& link, const QString& target) {
    // A path with Chinese characters is stored in the system's code page,
    // 936 under with-wine.sh.
    QStringEncoder codePage936("GBK");
    const QByteArray ansi =
        codePage936.isValid() ? QByteArray(codePage936(target)) : target.toLatin1();
    // Looks for the target as Latin-1 bytes, as code-page bytes (Latin-1 again when there is no
    // GBK encoder), and as raw UTF-16 in the host's byte order.
    return link.contains(target.toLatin1()) || link.contains(ansi) ||
           link.contains(
               QByteArray(reinterpret_cast<const char*>(target.utf16()), target.size() * 2));
}

QStringList driveFilesAddedSince(const QSet<QString>& before) {
    // TEMP as a path inside drive_c, so it compares directly with the relative paths from
    // driveFiles.
    const QString temp = QDir(qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/drive_c"))
                             .relativeFilePath(linuxPath(windowsVariable(QStringLiteral("TEMP"))));
    QStringList added;
    // Set difference: only files that are new since the snapshot; deleted files are not reported.
    for (const QString& file : driveFiles() - before) {
        if (!file.startsWith(temp + QLatin1Char('/'))) {
            added.append(file);
        }
    }
    return added;
}
