// The built kestrava.exe read back as a file: it imports only DLLs that
// every Windows has, so it runs alone from any folder, nothing that
// Windows 7 SP1 lacks, so that one file starts on Windows 7 to 11, and it
// carries the icon, the manifest, the version information and the audition
// picture.
// The resources are taken out of the PE file with wrestool (icoutils), which
// parses it independently of the resource compiler that wrote it.
#include "tests/windows/support/WindowsBuild.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        return {};
    }
    return tool.readAllStandardOutput();
}

QString program() {
    return windowsBuildFile(QStringLiteral("kestrava.exe"));
}

// What objdump prints of a PE file's headers and import table.
QString peHeaders(const QString& file) {
    return QString::fromUtf8(runTool(QStringLiteral("x86_64-w64-mingw32-objdump"),
                                     {QStringLiteral("-p"), file}));
}

// The imported DLLs, in lower case, and the imported functions by name.
struct Imports {
    QSet<QString> dlls;
    QSet<QString> functions;
};

Imports imports(const QString& headers) {
    Imports found;
    static const QRegularExpression dllName(QStringLiteral("DLL Name: (\\S+)"));
    for (auto match = dllName.globalMatch(headers); match.hasNext();) {
        found.dlls.insert(match.next().captured(1).toLower());
    }
    // An entry of a DLL's list: its address, its hint and its name.
    static const QRegularExpression function(
        QStringLiteral("^\\t[0-9a-f]+\\t +[0-9]+ +(\\w+)$"), QRegularExpression::MultilineOption);
    for (auto match = function.globalMatch(headers); match.hasNext();) {
        found.functions.insert(match.next().captured(1));
    }
    return found;
}

// The raw bytes of one resource of kestrava.exe, by type and name id.
QByteArray resource(int type, int name) {
    return runTool(QStringLiteral("wrestool"), {QStringLiteral("-x"), QStringLiteral("--raw"),
                                                QStringLiteral("--type=%1").arg(type),
                                                QStringLiteral("--name=%1").arg(name), program()});
}

constexpr int rtIcon = 14; // RT_GROUP_ICON: the icon with all its sizes
constexpr int rtRcData = 10;
constexpr int rtVersion = 16;
constexpr int rtManifest = 24;

// One node of a VS_VERSIONINFO tree: key, text value (for string nodes),
// and the raw value bytes.
struct VersionNode {
    QString key;
    QString text;
    QByteArray value;
};

quint16 word(const QByteArray& data, qsizetype at) {
    return static_cast<quint16>(static_cast<quint8>(data.at(at)) |
                                (static_cast<quint8>(data.at(at + 1)) << 8));
}

qsizetype alignedTo4(qsizetype offset) {
    return (offset + 3) & ~qsizetype{3};
}

// Walks the version resource's nodes (wLength, wValueLength, wType, key,
// padding, value, padding, children) depth first.
void readVersionNodes(const QByteArray& data, qsizetype begin, qsizetype end,
                      QList<VersionNode>& nodes) {
    while (begin + 6 <= end) {
        const qsizetype length = word(data, begin);
        if (length < 6 || begin + length > end) {
            return;
        }
        const quint16 valueLength = word(data, begin + 2);
        const bool isText = word(data, begin + 4) == 1;
        VersionNode node;
        qsizetype at = begin + 6;
        while (at + 1 < begin + length && word(data, at) != 0) {
            node.key.append(QChar(word(data, at)));
            at += 2;
        }
        at = alignedTo4(at + 2);
        // Text values are counted in characters, binary ones in bytes.
        const qsizetype valueBytes = isText ? valueLength * 2 : valueLength;
        node.value = data.mid(at, std::min(valueBytes, begin + length - at));
        if (isText) {
            node.text = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(node.value.constData()), node.value.size() / 2);
            node.text.remove(QChar(0));
        }
        nodes.append(node);
        readVersionNodes(data, alignedTo4(at + valueBytes), begin + length, nodes);
        begin = alignedTo4(begin + length);
    }
}

QList<VersionNode> versionNodes() {
    const QByteArray data = resource(rtVersion, 1);
    QList<VersionNode> nodes;
    readVersionNodes(data, 0, data.size(), nodes);
    return nodes;
}

// Every element of the manifest with its attributes and its text.
struct ManifestElement {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

QList<ManifestElement> manifestElements() {
    QList<ManifestElement> elements;
    QXmlStreamReader xml(resource(rtManifest, 1));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            elements.append({xml.name().toString(), xml.attributes(), {}});
        } else if (xml.isCharacters() && !xml.isWhitespace() && !elements.isEmpty()) {
            elements.last().text += xml.text().toString().trimmed();
        }
    }
    return xml.hasError() ? QList<ManifestElement>{} : elements;
}

} // namespace

class TestWindowsBuild : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(
            QFile::exists(program()),
            qPrintable(QStringLiteral("no Windows build at '%1' (make windows)").arg(program())));
    }

    // Only DLLs that ship with Windows: no C++ runtime, thread library,
    // zlib or libpng DLL has to sit beside the program.
    void importsOnlySystemDlls() {
        static const QSet<QString> systemDlls = {
            QStringLiteral("kernel32.dll"), QStringLiteral("user32.dll"),
            QStringLiteral("gdi32.dll"),    QStringLiteral("comctl32.dll"),
            QStringLiteral("msvcrt.dll"),   QStringLiteral("advapi32.dll"),
            QStringLiteral("shell32.dll"),  QStringLiteral("ole32.dll"),
            QStringLiteral("oleaut32.dll"), QStringLiteral("uxtheme.dll"),
            QStringLiteral("winmm.dll"),    QStringLiteral("dwmapi.dll"),
            QStringLiteral("shcore.dll"),   QStringLiteral("uuid.dll"),
            QStringLiteral("avrt.dll"),     QStringLiteral("oleacc.dll"),
            QStringLiteral("imm32.dll"),    QStringLiteral("version.dll"),
            QStringLiteral("ws2_32.dll"),   QStringLiteral("bcrypt.dll"),
            QStringLiteral("ntdll.dll"),    QStringLiteral("powrprof.dll"),
            QStringLiteral("mmdevapi.dll"), QStringLiteral("uiautomationcore.dll"),
        };
        const QString headers = peHeaders(program());
        const QSet<QString> imported = imports(headers).dlls;
        QVERIFY2(imported.contains(QStringLiteral("kernel32.dll")), qPrintable(headers.left(2000)));
        for (const QString& dll : imported) {
            QVERIFY2(systemDlls.contains(dll),
                     qPrintable(dll + QStringLiteral(" is not a system DLL")));
        }
    }

    // Windows refuses to start a program whose import table names a DLL
    // or a function it lacks, before the first window. These are the calls
    // of Windows 8 and later that a Win32 program is tempted by; the
    // program looks up what it uses of them at run time instead.
    void importsNothingWindows7Lacks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isDll"); // a DLL name, or its beginning
        for (const char* function : {
                 // Per-monitor DPI, Windows 8.1 and 10.
                 "GetDpiForWindow", "GetDpiForSystem", "GetDpiForMonitor",
                 "SystemParametersInfoForDpi", "AdjustWindowRectExForDpi",
                 "EnableNonClientDpiScaling", "SetThreadDpiAwarenessContext",
                 "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
                 "GetSystemMetricsForDpi", "SetProcessDpiAwarenessContext",
                 "SetProcessDpiAwareness", "GetAwarenessFromDpiAwarenessContext",
                 "LogicalToPhysicalPointForPerMonitorDPI",
                 // Time, threads and memory, Windows 8 and 10.
                 "GetSystemTimePreciseAsFileTime", "SetThreadDescription",
                 "GetThreadDescription", "PrefetchVirtualMemory", "SetThreadInformation",
                 "GetCurrentThreadStackLimits", "CreateFile2", "WaitOnAddress",
                 "WakeByAddressSingle", "WakeByAddressAll", "VirtualAlloc2",
                 "MapViewOfFile3", "DiscardVirtualMemory", "OfferVirtualMemory",
                 "SetCoalescableTimer", "GetPointerType", "RegisterPointerInputTarget",
                 "CreateSynchronizationBarrier",
             }) {
            QTest::newRow(function) << QString::fromLatin1(function) << false;
        }
        for (const char* dll : {"shcore.dll", "api-ms-win-", "ext-ms-win-", "ucrtbase.dll",
                                "vcruntime140.dll", "d3d12.dll", "dcomp.dll",
                                "windows.ui.dll", "combase.dll", "mfplat.dll"}) {
            QTest::newRow(dll) << QString::fromLatin1(dll) << true;
        }
    }

    void importsNothingWindows7Lacks() {
        QFETCH(QString, name);
        QFETCH(bool, isDll);
        const Imports found = imports(peHeaders(program()));
        // The list was read at all: these are imported by every build.
        QVERIFY2(found.dlls.contains(QStringLiteral("user32.dll")) &&
                     found.functions.contains(QStringLiteral("CreateWindowExW")),
                 "the import table could not be read");
        if (isDll) {
            for (const QString& dll : found.dlls) {
                QVERIFY2(!dll.startsWith(name), qPrintable(dll));
            }
        } else {
            QVERIFY2(!found.functions.contains(name), qPrintable(name));
        }
    }

    void subsystemVersionAcceptsWindows7_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("kestrava.exe") << "kestrava.exe";
        QTest::newRow("kestrava-setup.exe") << "kestrava-setup.exe";
    }

    // Windows refuses a program whose optional header asks for a newer
    // subsystem than its own: Windows 7 is 6.1.
    void subsystemVersionAcceptsWindows7() {
        QFETCH(QString, file);
        const QString headers = peHeaders(windowsBuildFile(file));
        const auto field = [&](const char* name) {
            const QRegularExpression line(QStringLiteral("^%1\\s+(\\d+)$").arg(QLatin1String(name)),
                                          QRegularExpression::MultilineOption);
            const QRegularExpressionMatch match = line.match(headers);
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        const int major = field("MajorSubsystemVersion");
        const int minor = field("MinorSubsystemVersion");
        QVERIFY2(major >= 0 && minor >= 0, qPrintable(headers.left(2000)));
        QVERIFY2(major < 6 || (major == 6 && minor <= 1),
                 qPrintable(QStringLiteral("subsystem version %1.%2").arg(major).arg(minor)));
    }

    void iconHasEverySize_data() {
        QTest::addColumn<int>("size");
        for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
            QTest::addRow("%d px", size) << size;
        }
    }

    // The icon group (GRPICONDIR): a 6-byte header, then one 14-byte entry
    // per image whose first two bytes are width and height, 0 for 256.
    void iconHasEverySize() {
        QFETCH(int, size);
        const QByteArray group = resource(rtIcon, 1);
        QVERIFY(group.size() >= 6);
        QCOMPARE(word(group, 2), 1); // an icon, not a cursor
        const int count = word(group, 4);
        QCOMPARE(group.size(), 6 + 14 * count);
        const int stored = size == 256 ? 0 : size;
        bool found = false;
        for (int i = 0; i < count; ++i) {
            const qsizetype entry = 6 + 14 * i;
            if (static_cast<quint8>(group.at(entry)) == stored &&
                static_cast<quint8>(group.at(entry + 1)) == stored) {
                found = true;
                QCOMPARE(word(group, entry + 6), 32); // bits per pixel: with alpha
            }
        }
        QVERIFY2(found, qPrintable(QStringLiteral("no %1 px image in the icon").arg(size)));
    }

    void manifest_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("attribute"); // empty: the element's text
        QTest::addColumn<QString>("value");
        QTest::newRow("common controls 6 by name") << "assemblyIdentity"
                                                   << "name"
                                                   << "Microsoft.Windows.Common-Controls";
        QTest::newRow("common controls 6 by version") << "assemblyIdentity"
                                                      << "version"
                                                      << "6.0.0.0";
        QTest::newRow("per-monitor v2, per monitor before")
            << "dpiAwareness" << QString() << "PerMonitorV2, PerMonitor";
        QTest::newRow("per monitor on older systems") << "dpiAware" << QString() << "true/pm";
        QTest::newRow("windows 10 and 11") << "supportedOS"
                                           << "Id"
                                           << "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}";
        QTest::newRow("windows 8.1") << "supportedOS"
                                     << "Id"
                                     << "{1f676c76-80e1-4239-95bb-83d0f6d0da78}";
        QTest::newRow("windows 8") << "supportedOS"
                                   << "Id"
                                   << "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}";
        QTest::newRow("windows 7") << "supportedOS"
                                   << "Id"
                                   << "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}";
        QTest::newRow("no elevation") << "requestedExecutionLevel"
                                      << "level"
                                      << "asInvoker";
        QTest::newRow("program version") << "assemblyIdentity"
                                         << "version" << QStringLiteral(KESTRAVA_VERSION ".0");
    }

    void manifest() {
        QFETCH(QString, element);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        const QList<ManifestElement> elements = manifestElements();
        QVERIFY2(!elements.isEmpty(), "no manifest, or one that is not well-formed XML");
        QStringList seen;
        for (const ManifestElement& e : elements) {
            if (e.name == element) {
                const QString actual =
                    attribute.isEmpty() ? e.text : e.attributes.value(attribute).toString();
                if (actual == value) {
                    return;
                }
                seen.append(actual);
            }
        }
        QFAIL(qPrintable(QStringLiteral("%1 %2: expected '%3', found '%4'")
                             .arg(element, attribute, value, seen.join(QStringLiteral("', '")))));
    }

    void versionStrings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("file version") << "FileVersion" << QStringLiteral(KESTRAVA_VERSION);
        QTest::newRow("product version") << "ProductVersion" << QStringLiteral(KESTRAVA_VERSION);
        QTest::newRow("product name") << "ProductName"
                                      << "Kestrava";
        QTest::newRow("file name") << "OriginalFilename"
                                   << "kestrava.exe";
        QTest::newRow("description in chinese") << "FileDescription"
                                                << "Kestrava 考试倒计时";
    }

    void versionStrings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        for (const VersionNode& node : versionNodes()) {
            if (node.key == key) {
                QCOMPARE(node.text, value);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no %1 in the version information").arg(key)));
    }

    // VS_FIXEDFILEINFO: signature 0xFEEF04BD, then the file version as
    // major.minor in one double word and patch.build in the next.
    void fixedFileVersion() {
        const QList<VersionNode> nodes = versionNodes();
        QVERIFY(!nodes.isEmpty());
        QCOMPARE(nodes.first().key, QStringLiteral("VS_VERSION_INFO"));
        const QByteArray fixed = nodes.first().value;
        QCOMPARE(fixed.size(), 52);
        QCOMPARE((quint32{word(fixed, 2)} << 16) | word(fixed, 0), 0xFEEF04BDu);
        const QStringList parts = QStringLiteral(KESTRAVA_VERSION).split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(int{word(fixed, 10)}, parts.at(0).toInt()); // high word of dwFileVersionMS
        QCOMPARE(int{word(fixed, 8)}, parts.at(1).toInt());
        QCOMPARE(int{word(fixed, 14)}, parts.at(2).toInt()); // high word of dwFileVersionLS
        QCOMPARE(int{word(fixed, 12)}, 0);
    }

    void auditionPictureIsTheAsset() {
        QFile asset(QStringLiteral(KESTRAVA_PICTURE));
        QVERIFY(asset.open(QIODevice::ReadOnly));
        const QByteArray picture = resource(rtRcData, 101);
        QVERIFY(!picture.isEmpty());
        QVERIFY(picture == asset.readAll());
    }
};

QTEST_GUILESS_MAIN(TestWindowsBuild)
#include "tst_windows_build.moc"
