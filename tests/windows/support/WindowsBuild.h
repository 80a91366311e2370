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

struct WineRun {
    bool finished = false; // false: did not start, or still running at the timeout
    int exitCode = 0;      // the low 8 bits of the Windows exit code
    QByteArray output;     // standard output and error, merged
};

// Runs `wine program arguments...` and waits for it to end.
WineRun runUnderWine(const QString& program, const QStringList& arguments, int timeoutMs);
