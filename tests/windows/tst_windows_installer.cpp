// kestrava-setup.exe under Wine, once per user and once for the machine,
// and once per user with Wine telling the programs it is Windows 7: a
// silent install puts the program, the uninstaller, the operator's guide,
// the Start-menu shortcuts of the program and the guide and the Apps &
// features entry in place; the installed program starts and
// Esc ends it with exit code 0; the silent uninstall named by the entry
// takes every file and the entry away again.
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WinePrefix.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

constexpr int wineTimeoutMs = 120000;

const QString displayName = QStringLiteral("Kestrava 考试倒计时");
// The operator's guide beside the program, and its Start-menu shortcut.
const QString& guideName = installedGuideName;
const QString guideShortcutName = QStringLiteral("Kestrava 使用说明");
const QString uninstallKey =
    QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kestrava");

} // namespace

class TestWindowsInstaller : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(windowsBuildFile(QStringLiteral("kestrava-setup.exe"))),
                 "no kestrava-setup.exe in the Windows build (make windows)");
        QVERIFY2(!qEnvironmentVariable("WINEPREFIX").isEmpty(), "not run inside with-wine.sh");
    }

    void installRunUninstall_data() {
        QTest::addColumn<QStringList>("installArguments");
        QTest::addColumn<QString>("registryRoot");
        QTest::addColumn<QString>("folder");    // the install folder, with %variables%
        QTest::addColumn<QString>("startMenu"); // the Start-menu programs folder
        QTest::addColumn<QString>("mode");      // how the uninstaller is told the same
        QTest::addColumn<QString>("windows");   // the version Wine tells, empty: its default
        QTest::newRow("per user, the silent default")
            << QStringList{QStringLiteral("/S")} << "HKEY_CURRENT_USER"
            << "LOCALAPPDATA|\\Programs\\Kestrava"
            << "APPDATA|\\Microsoft\\Windows\\Start Menu\\Programs"
            << "/CurrentUser" << QString();
        QTest::newRow("per machine with /AllUsers")
            << QStringList{QStringLiteral("/S"), QStringLiteral("/AllUsers")}
            << "HKEY_LOCAL_MACHINE"
            << "ProgramFiles|\\Kestrava"
            << "ProgramData|\\Microsoft\\Windows\\Start Menu\\Programs"
            << "/AllUsers" << QString();
        QTest::newRow("per user on Windows 7")
            << QStringList{QStringLiteral("/S")} << "HKEY_CURRENT_USER"
            << "LOCALAPPDATA|\\Programs\\Kestrava"
            << "APPDATA|\\Microsoft\\Windows\\Start Menu\\Programs"
            << "/CurrentUser"
            << "win7";
    }

    void installRunUninstall() {
        QFETCH(QStringList, installArguments);
        QFETCH(QString, registryRoot);
        QFETCH(QString, folder);
        QFETCH(QString, startMenu);
        QFETCH(QString, mode);
        QFETCH(QString, windows);
        if (!windows.isEmpty()) {
            QVERIFY(setWindowsVersion(windows));
        }
        const auto expand = [](const QString& spec) {
            const QString base = windowsVariable(spec.section(QLatin1Char('|'), 0, 0));
            return base.isEmpty() ? QString() : base + spec.section(QLatin1Char('|'), 1);
        };
        const QString installDir = expand(folder);
        const QString startMenuDir = expand(startMenu);
        QVERIFY(!installDir.isEmpty() && !startMenuDir.isEmpty());
        const QString key = registryRoot + uninstallKey;
        const QSet<QString> before = driveFiles();

        // Install.
        const WineRun install = runUnderWine(windowsBuildFile(QStringLiteral("kestrava-setup.exe")),
                                             installArguments, wineTimeoutMs);
        QVERIFY2(install.finished, install.output.constData());
        QCOMPARE(install.exitCode, 0);

        const QString installed = linuxPath(installDir);
        QStringList installedFiles =
            QDir(installed).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        installedFiles.sort();
        QCOMPARE(installedFiles, (QStringList{QStringLiteral("kestrava.exe"),
                                              QStringLiteral("uninstall.exe"), guideName}));
        const QString notAsBuilt = installedFileNotAsBuilt(installed);
        QVERIFY2(
            notAsBuilt.isEmpty(),
            qPrintable(QStringLiteral("the installed %1 is not the built one").arg(notAsBuilt)));
        QFile program(QDir(installed).filePath(QStringLiteral("kestrava.exe")));

        QFile shortcut(
            QDir(linuxPath(startMenuDir)).filePath(displayName + QStringLiteral(".lnk")));
        QVERIFY2(shortcut.open(QIODevice::ReadOnly), qPrintable(shortcut.fileName()));
        const QByteArray link = shortcut.readAll();
        const QString target = installDir + QStringLiteral("\\kestrava.exe");
        QVERIFY2(shortcutLeadsTo(link, target),
                 "the shortcut does not lead to the installed kestrava.exe");
        QFile guideShortcut(
            QDir(linuxPath(startMenuDir)).filePath(guideShortcutName + QStringLiteral(".lnk")));
        QVERIFY2(guideShortcut.open(QIODevice::ReadOnly), qPrintable(guideShortcut.fileName()));
        QVERIFY2(
            shortcutLeadsTo(guideShortcut.readAll(), installDir + QLatin1Char('\\') + guideName),
            "the guide's shortcut does not lead to the installed guide");

        const QMap<QString, QString> values = registryValues(key);
        const QString uninstaller = installDir + QStringLiteral("\\uninstall.exe");
        QCOMPARE(values.value(QStringLiteral("DisplayName")), displayName);
        QCOMPARE(values.value(QStringLiteral("DisplayVersion")), QStringLiteral(KESTRAVA_VERSION));
        QCOMPARE(values.value(QStringLiteral("Publisher")), QStringLiteral("Kestrava developers"));
        QCOMPARE(values.value(QStringLiteral("DisplayIcon")), target + QStringLiteral(",0"));
        QCOMPARE(values.value(QStringLiteral("InstallLocation")), installDir);
        QCOMPARE(values.value(QStringLiteral("UninstallString")),
                 QStringLiteral("\"%1\" %2").arg(uninstaller, mode));
        QCOMPARE(values.value(QStringLiteral("QuietUninstallString")),
                 QStringLiteral("\"%1\" /S %2").arg(uninstaller, mode));
        // In KB: the three installed files, rounded either way.
        const qint64 bytes =
            QFileInfo(program).size() +
            QFileInfo(QDir(installed).filePath(QStringLiteral("uninstall.exe"))).size() +
            QFileInfo(QDir(installed).filePath(guideName)).size();
        const qint64 estimated = values.value(QStringLiteral("EstimatedSize")).toLongLong();
        QVERIFY2(estimated >= bytes / 1024 && estimated <= bytes / 1024 + 1,
                 qPrintable(
                     QStringLiteral("EstimatedSize %1 KB for %2 bytes").arg(estimated).arg(bytes)));

        // The installed program starts, alone in its folder, and Esc ends it.
        const EscapedRun kestrava = runUntilEsc(target);
        QVERIFY2(kestrava.shown, "the installed program showed no main window");
        QVERIFY(kestrava.finished);
        QCOMPARE(kestrava.exitCode, 0);

        // Uninstall as Apps & features does it silently. The uninstaller
        // runs from a copy of itself in the temporary folder, so the first
        // process ends before the files are gone.
        const QString quiet = values.value(QStringLiteral("QuietUninstallString"));
        const WineRun uninstall = runUnderWine(
            uninstaller,
            quiet.section(QLatin1Char('"'), 2).split(QLatin1Char(' '), Qt::SkipEmptyParts),
            wineTimeoutMs);
        QVERIFY2(uninstall.finished, uninstall.output.constData());
        QCOMPARE(uninstall.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(installed), wineTimeoutMs);
        QVERIFY(!shortcut.exists());
        QVERIFY(!guideShortcut.exists());
        QVERIFY2(registryValues(key).isEmpty(), "the Apps & features entry is still there");

        // Nothing left: no file the installer made remains, none it found is
        // gone. The temporary folder is Windows' to clean.
        const QStringList added = driveFilesAddedSince(before);
        QVERIFY2(added.isEmpty(), qPrintable(added.join(QLatin1Char('\n'))));
        QVERIFY2((before - driveFiles()).isEmpty(), "the installer removed files it did not make");
    }
};

QTEST_GUILESS_MAIN(TestWindowsInstaller)
#include "tst_windows_installer.moc"
