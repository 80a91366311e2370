#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The Wine prefix of a test run inside tests/windows/with-wine.sh: its
// environment, files and registry as the programs under test see them.

// A variable of the Windows environment, e.g. LOCALAPPDATA, as cmd sees it.
QString windowsVariable(const QString& name);

// The Linux path of a file on drive C, through drive_c rather than the
// dosdevices link winepath answers with.
QString linuxPath(const QString& windowsPath);

// Every file of the prefix's drive C, by its path inside drive C.
QSet<QString> driveFiles();

// The values of one registry key, read from `reg export` (a UTF-16 .reg
// file): strings unescaped, double words as their decimal text. Empty when
// the key does not exist.
QMap<QString, QString> registryValues(const QString& key);

// Sets one registry value through `reg add`; `type` as reg names it, e.g.
// REG_SZ or REG_DWORD. False when reg fails.
bool setRegistryValue(const QString& key, const QString& name, const QString& type,
                      const QString& data);

// The Windows version Wine tells the programs it starts from now on, as
// winecfg names it: "win7", "win10".
bool setWindowsVersion(const QString& version);

// The system's pixel density for the programs started from now on.
bool setSystemDpi(int dpi);

// Waits for the program's main window, activates it and presses Esc.
bool pressEscInMainWindow();

// A run of an installed program ended by Esc in its main window.
struct EscapedRun {
    bool shown = false;    // its main window came up
    bool finished = false; // it ended, by itself
    int exitCode = -1;     // the low 8 bits of the Windows exit code
};

// Starts `program` (a Windows path) under Wine and presses Esc in its main
// window.
EscapedRun runUntilEsc(const QString& program);

// Whether the shortcut file `link` (its bytes) names `target` (a Windows
// path), in either of the character sets a .lnk file stores paths in.
bool shortcutLeadsTo(const QByteArray& link, const QString& target);

// The files of drive C that are there now and were not in `before`, the
// temporary folder, which is Windows' to clean, left out.
QStringList driveFilesAddedSince(const QSet<QString>& before);
