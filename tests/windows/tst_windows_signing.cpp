// The Windows files signed with Authenticode by a build given a certificate
// (signed-build.sh makes a throw-away one and that build): kestrava.exe,
// kestrava-setup.exe, the uninstaller it installs and both MSIs each carry
// one signature that osslsigncode verifies against that certificate and
// against no other authority; the signed installer installs, the installed
// signed program starts and Esc ends it, and the uninstaller removes it.
// The build given no certificate signs nothing. (tst_windows_installer and
// tst_windows_msi also run whole against the signed build.)
#include "tests/windows/support/WindowsBuild.h"
#include "tests/windows/support/WinePrefix.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int wineTimeoutMs = 120000;

struct Verification {
    int exitCode = -1;
    QByteArray output;
};

// `osslsigncode verify` of `file`, trusting only the certificates of `caFile`.
Verification verify(const QString& file, const QString& caFile) {
    QProcess osslsigncode;
    osslsigncode.setProcessChannelMode(QProcess::MergedChannels);
    osslsigncode.start(
        QStringLiteral("osslsigncode"),
        {QStringLiteral("verify"), QStringLiteral("-CAfile"), caFile, QStringLiteral("-in"), file});
    Verification result;
    if (osslsigncode.waitForFinished(60000) && osslsigncode.exitStatus() == QProcess::NormalExit) {
        result.exitCode = osslsigncode.exitCode();
    }
    result.output = osslsigncode.readAll();
    return result;
}

QString signerDir() {
    return qEnvironmentVariable("KESTRAVA_SIGNER_DIR");
}

QString signerCertificate() {
    return QDir(signerDir()).filePath(QStringLiteral("signer.pem"));
}

// Verified against the test's certificate, signed by it alone.
void checkSignedByTestSigner(const QString& file) {
    const Verification trusted = verify(file, signerCertificate());
    QVERIFY2(trusted.exitCode == 0, trusted.output.constData());
    QVERIFY2(trusted.output.contains("Subject: /CN=Kestrava test signer"),
             trusted.output.constData());
    QVERIFY2(trusted.output.contains("Number of verified signatures: 1"),
             trusted.output.constData());
}

} // namespace

class TestWindowsSigning : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QFile::exists(signerCertificate()), "no certificate: run signed-build.sh first");
        QVERIFY2(QFile::exists(windowsBuildFile(QStringLiteral("kestrava.msi"))),
                 "no signed Windows build (signed-build.sh)");
        QVERIFY2(!qEnvironmentVariable("WINEPREFIX").isEmpty(), "not run inside with-wine.sh");
    }

    void builtFiles_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("the program") << "kestrava.exe";
        QTest::newRow("the installer") << "kestrava-setup.exe";
        QTest::newRow("the MSI") << "kestrava.msi";
        QTest::newRow("the older MSI") << "probes/kestrava-older.msi";
    }

    // Signed by the test's certificate, and trusted by no other authority:
    // the verification does check the chain.
    void builtFiles() {
        QFETCH(QString, file);
        const QString path = windowsBuildFile(file);
        checkSignedByTestSigner(path);

        QTemporaryDir stranger;
        QVERIFY(stranger.isValid());
        const QString strangerCertificate = stranger.filePath(QStringLiteral("stranger.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Stranger"), QStringLiteral("-keyout"),
                       stranger.filePath(QStringLiteral("stranger.key")), QStringLiteral("-out"),
                       strangerCertificate});
        QVERIFY(openssl.waitForFinished(60000) && openssl.exitCode() == 0);
        QVERIFY2(verify(path, strangerCertificate).exitCode != 0,
                 "verified against a certificate that did not sign it");
    }

    // The build given no certificate leaves every file unsigned.
    void unsignedBuild_data() { builtFiles_data(); }

    void unsignedBuild() {
        QFETCH(QString, file);
        const QString unsignedBuild = qEnvironmentVariable("KESTRAVA_UNSIGNED_BUILD_DIR");
        const QString path = QDir(unsignedBuild).filePath(file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const Verification result = verify(path, signerCertificate());
        QVERIFY(result.exitCode != 0);
        QVERIFY2(result.output.contains("Unable to extract existing signature"),
                 result.output.constData());
    }

    // The uninstaller is signed inside the installer, before it is packed;
    // the installed program is the signed one and starts.
    void installedFiles() {
        const WineRun install = runUnderWine(windowsBuildFile(QStringLiteral("kestrava-setup.exe")),
                                             {QStringLiteral("/S")}, wineTimeoutMs);
        QVERIFY2(install.finished, install.output.constData());
        QCOMPARE(install.exitCode, 0);
        const QString installDir = windowsVariable(QStringLiteral("LOCALAPPDATA")) +
                                   QStringLiteral("\\Programs\\Kestrava");
        const QString installed = linuxPath(installDir);
        checkSignedByTestSigner(QDir(installed).filePath(QStringLiteral("uninstall.exe")));
        checkSignedByTestSigner(QDir(installed).filePath(QStringLiteral("kestrava.exe")));

        const EscapedRun kestrava = runUntilEsc(installDir + QStringLiteral("\\kestrava.exe"));
        QVERIFY2(kestrava.shown, "the signed program showed no main window");
        QVERIFY(kestrava.finished);
        QCOMPARE(kestrava.exitCode, 0);

        const WineRun uninstall =
            runUnderWine(installDir + QStringLiteral("\\uninstall.exe"),
                         {QStringLiteral("/S"), QStringLiteral("/CurrentUser")}, wineTimeoutMs);
        QVERIFY2(uninstall.finished, uninstall.output.constData());
        QCOMPARE(uninstall.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(installed), wineTimeoutMs);
    }
};

QTEST_GUILESS_MAIN(TestWindowsSigning)
#include "tst_windows_signing.moc"
