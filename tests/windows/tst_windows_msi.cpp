// kestrava.msi under Wine's msiexec, silent throughout as a management tool
// runs it: it installs per machine into Program Files with the Start-menu
// shortcut and the Apps & features entry, the operator's guide beside the
// program with a Start-menu shortcut of its own, the installed program starts and
// Esc ends it with exit code 0, the same version again is refused, a newer
// version replaces an older one, and removal takes every file, the shortcut
// and the entry away again. The package's own tables are read with msiinfo.
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WinePrefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <utility>

namespace {

constexpr int wineTimeoutMs = 120000;

const QString displayName = QStringLiteral("Kestrava 考试倒计时");
const QString uninstallKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

QString newerPackage() {
    return windowsBuildFile(QStringLiteral("kestrava.msi"));
}

QString olderPackage() {
    return windowsBuildFile(QStringLiteral("probes/kestrava-older.msi"));
}

// The Property table of a package, read with msiinfo (tab-separated rows
// after three header lines).
QMap<QString, QString> packageProperties(const QString& package) {
    QProcess msiinfo;
    msiinfo.start(QStringLiteral("msiinfo"),
                  {QStringLiteral("export"), package, QStringLiteral("Property")});
    QMap<QString, QString> properties;
    if (!msiinfo.waitForFinished(30000) || msiinfo.exitCode() != 0) {
        return properties;
    }
    const QStringList lines = QString::fromUtf8(msiinfo.readAllStandardOutput())
                                  .split(QRegularExpression(QStringLiteral("\\r?\\n")));
    for (const QString& line : lines.mid(3)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab > 0) {
            properties.insert(line.left(tab), line.mid(tab + 1));
        }
    }
    return properties;
}

// msiexec with `arguments`, silent; its exit code (the low 8 bits of the
// Windows one), or -1 when it did not end.
int msiexec(const QString& action, const QString& package) {
    const WineRun run = runUnderWine(
        QStringLiteral("msiexec"),
        {action, QDir::toNativeSeparators(QStringLiteral("Z:") + package), QStringLiteral("/qn")},
        wineTimeoutMs);
    return run.finished ? run.exitCode : -1;
}

// The name Windows Installer files a product under in its own keys: the
// first three groups of the product code reversed, the rest byte by byte
// with the two digits of each byte swapped.
QString packedCode(const QString& productCode) {
    const QString digits = QString(productCode).remove(QRegularExpression(QStringLiteral("[{}-]")));
    QString packed;
    for (const auto& [from, length] : {std::pair{0, 8}, {8, 4}, {12, 4}}) {
        QString group = digits.mid(from, length);
        std::reverse(group.begin(), group.end());
        packed += group;
    }
    for (qsizetype at = 16; at + 1 < digits.size(); at += 2) {
        packed += digits.at(at + 1);
        packed += digits.at(at);
    }
    return packed;
}

// The operator's guide beside the program, and its Start-menu shortcut.
const QString& guideName = installedGuideName;
const QString guideShortcutName = QStringLiteral("Kestrava 使用说明");

QString startMenuShortcut(const QString& variable, const QString& name = displayName) {
    return linuxPath(windowsVariable(variable) +
                     QStringLiteral("\\Microsoft\\Windows\\Start Menu\\Programs\\") + name +
                     QStringLiteral(".lnk"));
}

} // namespace

class TestWindowsMsi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(
            QFile::exists(newerPackage()) && QFile::exists(olderPackage()),
            "no kestrava.msi or probes/kestrava-older.msi in the Windows build (make windows)");
        QVERIFY2(!qEnvironmentVariable("WINEPREFIX").isEmpty(), "not run inside with-wine.sh");
    }

    void propertyTable_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("value");
        QTest::newRow("per machine") << "ALLUSERS"
                                     << "1";
        QTest::newRow("name") << "ProductName" << displayName;
        QTest::newRow("version") << "ProductVersion" << QStringLiteral(KESTRAVA_VERSION);
        QTest::newRow("publisher") << "Manufacturer"
                                   << "Kestrava developers";
        QTest::newRow("icon of the entry") << "ARPPRODUCTICON"
                                           << "kestrava.ico";
    }

    void propertyTable() {
        QFETCH(QString, property);
        QFETCH(QString, value);
        QCOMPARE(packageProperties(newerPackage()).value(property), value);
    }

    // One upgrade code finds the installed Kestrava; each version is a
    // product of its own.
    void versionsShareOnlyTheUpgradeCode() {
        const auto newer = packageProperties(newerPackage());
        const auto older = packageProperties(olderPackage());
        QVERIFY(!newer.value(QStringLiteral("UpgradeCode")).isEmpty());
        QCOMPARE(older.value(QStringLiteral("UpgradeCode")),
                 newer.value(QStringLiteral("UpgradeCode")));
        QVERIFY(!newer.value(QStringLiteral("ProductCode")).isEmpty());
        QVERIFY(older.value(QStringLiteral("ProductCode")) !=
                newer.value(QStringLiteral("ProductCode")));
        QVERIFY(older.value(QStringLiteral("ProductVersion")) <
                newer.value(QStringLiteral("ProductVersion")));
    }

    void installRunRemove_data() {
        QTest::addColumn<bool>("upgrade"); // the older version installed first
        QTest::newRow("installed afresh") << false;
        QTest::newRow("upgraded from an older version") << true;
    }

    void installRunRemove() {
        QFETCH(bool, upgrade);
        const QString newerCode =
            packageProperties(newerPackage()).value(QStringLiteral("ProductCode"));
        const QString newerEntry = uninstallKey + newerCode;
        const QString olderEntry =
            uninstallKey + packageProperties(olderPackage()).value(QStringLiteral("ProductCode"));
        const QSet<QString> before = driveFiles();

        if (upgrade) {
            QCOMPARE(msiexec(QStringLiteral("/i"), olderPackage()), 0);
            QCOMPARE(registryValues(olderEntry).value(QStringLiteral("DisplayVersion")),
                     packageProperties(olderPackage()).value(QStringLiteral("ProductVersion")));
        }
        QCOMPARE(msiexec(QStringLiteral("/i"), newerPackage()), 0);

        // The program and the guide alone in their folder under Program Files.
        const QString installDir =
            windowsVariable(QStringLiteral("ProgramFiles")) + QStringLiteral("\\Kestrava");
        const QString installed = linuxPath(installDir);
        QStringList installedFiles =
            QDir(installed).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        installedFiles.sort();
        QCOMPARE(installedFiles, (QStringList{QStringLiteral("kestrava.exe"), guideName}));
        const QString notAsBuilt = installedFileNotAsBuilt(installed);
        QVERIFY2(
            notAsBuilt.isEmpty(),
            qPrintable(QStringLiteral("the installed %1 is not the built one").arg(notAsBuilt)));
        QFile program(QDir(installed).filePath(QStringLiteral("kestrava.exe")));

        // Windows Installer puts the shortcut of a package with ALLUSERS=1
        // (checked above) in the machine's Start menu; Wine 8 resolves
        // ProgramMenuFolder to the user's whatever ALLUSERS says. Either
        // holds exactly one, and it leads to the installed program.
        const QString machineShortcut = startMenuShortcut(QStringLiteral("ProgramData"));
        const QString userShortcut = startMenuShortcut(QStringLiteral("APPDATA"));
        QVERIFY2(QFile::exists(machineShortcut) != QFile::exists(userShortcut),
                 qPrintable(machineShortcut + QLatin1Char('\n') + userShortcut));
        QFile shortcut(QFile::exists(machineShortcut) ? machineShortcut : userShortcut);
        QVERIFY(shortcut.open(QIODevice::ReadOnly));
        const QByteArray link = shortcut.readAll();
        const QString target = installDir + QStringLiteral("\\kestrava.exe");
        QVERIFY2(shortcutLeadsTo(link, target),
                 "the shortcut does not lead to the installed kestrava.exe");
        // The guide's shortcut beside it.
        const QString guideShortcutPath =
            startMenuShortcut(QFile::exists(machineShortcut) ? QStringLiteral("ProgramData")
                                                             : QStringLiteral("APPDATA"),
                              guideShortcutName);
        QFile guideShortcut(guideShortcutPath);
        QVERIFY2(guideShortcut.open(QIODevice::ReadOnly), qPrintable(guideShortcutPath));
        QVERIFY2(
            shortcutLeadsTo(guideShortcut.readAll(), installDir + QLatin1Char('\\') + guideName),
            "the guide's shortcut does not lead to the installed guide");

        // One Apps & features entry: the newer version's.
        const QMap<QString, QString> entry = registryValues(newerEntry);
        QCOMPARE(entry.value(QStringLiteral("DisplayName")), displayName);
        QCOMPARE(entry.value(QStringLiteral("DisplayVersion")), QStringLiteral(KESTRAVA_VERSION));
        QCOMPARE(entry.value(QStringLiteral("Publisher")), QStringLiteral("Kestrava developers"));
        // Apps & features takes the icon from the product's registration,
        // which ARPPRODUCTICON fills with the icon cached by the installer.
        const QString icon =
            registryValues(
                QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\Products\\") +
                packedCode(newerCode))
                .value(QStringLiteral("ProductIcon"));
        QVERIFY2(icon.endsWith(QLatin1String("\\kestrava.ico"), Qt::CaseInsensitive),
                 qPrintable(icon));
        QFile iconFile(linuxPath(icon));
        QVERIFY2(iconFile.open(QIODevice::ReadOnly), qPrintable(icon));
        QFile builtIcon(windowsBuildFile(QStringLiteral("resources/kestrava.ico")));
        QVERIFY(builtIcon.open(QIODevice::ReadOnly));
        QVERIFY2(iconFile.readAll() == builtIcon.readAll(), "the entry's icon is not kestrava.ico");
        QVERIFY2(registryValues(olderEntry).isEmpty(), "the older version's entry is still there");

        // The installed program starts, and Esc ends it.
        const EscapedRun kestrava = runUntilEsc(target);
        QVERIFY2(kestrava.shown, "the installed program showed no main window");
        QVERIFY(kestrava.finished);
        QCOMPARE(kestrava.exitCode, 0);

        // The same version again is refused (1603) and leaves it in place;
        // so is the older one over it.
        for (const QString& package : {newerPackage(), olderPackage()}) {
            QVERIFY2(msiexec(QStringLiteral("/i"), package) != 0, qPrintable(package));
            QVERIFY(QFile::exists(program.fileName()));
            QCOMPARE(registryValues(newerEntry).value(QStringLiteral("DisplayVersion")),
                     QStringLiteral(KESTRAVA_VERSION));
        }

        QCOMPARE(msiexec(QStringLiteral("/x"), newerPackage()), 0);
        QVERIFY(!QFileInfo::exists(installed));
        QVERIFY(!QFile::exists(machineShortcut) && !QFile::exists(userShortcut));
        QVERIFY(!QFile::exists(guideShortcutPath));
        QVERIFY2(registryValues(newerEntry).isEmpty(), "the Apps & features entry is still there");

        // Nothing left: no file the package made remains, none it found is
        // gone. The temporary folder is Windows' to clean.
        const QStringList added = driveFilesAddedSince(before);
        QVERIFY2(added.isEmpty(), qPrintable(added.join(QLatin1Char('\n'))));
        QVERIFY2((before - driveFiles()).isEmpty(), "the package removed files it did not make");
    }
};

QTEST_GUILESS_MAIN(TestWindowsMsi)
#include "tst_windows_msi.moc"
