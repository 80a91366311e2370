#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The files of the Windows build and running them under Wine, for tests run
// inside tests/windows/with-wine.sh (which provides WINEPREFIX, the locale
// and the display).

// The absolute path of a file of the Windows build, for example
// "kestrava.exe"; empty when KESTRAVA_WINDOWS_BUILD_DIR is not set.
QString windowsBuildFile(const QString& name);

// The files an installer puts in its folder, by their installed names, and
// the operator's guide's name there.
inline const QString installedGuideName = QStringLiteral("使用说明.html");
// The first of the program and the guide in `installedDir` (a Linux path)
// whose bytes are not those of the Windows build (the guide is built as
// guide.html); empty when both are.
QString installedFileNotAsBuilt(const QString& installedDir);

struct WineRun {
    bool finished = false; // false: did not start, or still running at the timeout
    int exitCode = 0;      // the low 8 bits of the Windows exit code
    QByteArray output;     // standard output and error, merged
};

// Runs `wine program arguments...` and waits for it to end.
WineRun runUnderWine(const QString& program, const QStringList& arguments, int timeoutMs);
