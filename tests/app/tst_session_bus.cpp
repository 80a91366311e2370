// Finding the session bus's socket in the address a session hands out, and
// telling a bus that accepts connections and never answers from one that
// answers, refuses or is not there, against stand-in buses on real sockets.
#include "linux/app/SessionBusAddress.h"
#include "linux/app/SessionBusProbe.h"
#include "tests/support/StandInBus.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace kestrava;

using kestrava::test::StandIn;
using kestrava::test::StandInBus;

// Registering StandIn lets the probe test rows carry it as a QTest column.
Q_DECLARE_METATYPE(StandIn)

class SessionBusTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives an address and a runtime directory, then whether a socket is expected and, if
    // so, its name and whether it is abstract.
    void sessionBusSocket_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("runtimeDirectory");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("abstract");
        QTest::newRow("path") << QByteArray("unix:path=/run/user/1000/bus") << QByteArray()
                              << true << QByteArray("/run/user/1000/bus") << false;
        // The guid that follows the abstract name does not end up in the name, and the abstract
        // flag is set.
        QTest::newRow("abstract name with a guid")
            << QByteArray("unix:abstract=/tmp/dbus-Xq3,guid=0f1e2d") << QByteArray() << true
            << QByteArray("/tmp/dbus-Xq3") << true;
        // Keys within an entry are found in any order.
        QTest::newRow("guid before the path")
            << QByteArray("unix:guid=0f1e2d,path=/tmp/bus") << QByteArray() << true
            << QByteArray("/tmp/bus") << false;
        // Values are percent-unescaped, with %20 becoming a space and %3b a semicolon; the escaped
        // semicolon does not split the address into entries.
        QTest::newRow("escaped value") << QByteArray("unix:path=/tmp/my%20bus%3b1") << QByteArray()
                                       << true << QByteArray("/tmp/my bus;1") << false;
        QTest::newRow("first of several entries")
            << QByteArray("unix:path=/tmp/first;unix:path=/tmp/second") << QByteArray() << true
            << QByteArray("/tmp/first") << false;
        // The runtime directory is only a fallback, used when the address is empty.
        QTest::newRow("address wins over the runtime directory")
            << QByteArray("unix:path=/tmp/bus") << QByteArray("/run/user/1000") << true
            << QByteArray("/tmp/bus") << false;
        // With no address, the socket is the runtime directory with "/bus" appended.
        QTest::newRow("no address: the runtime directory's bus")
            << QByteArray() << QByteArray("/run/user/1000") << true
            << QByteArray("/run/user/1000/bus") << false;
        QTest::newRow("neither") << QByteArray() << QByteArray() << false << QByteArray() << false;
        QTest::newRow("tcp") << QByteArray("tcp:host=localhost,port=4000") << QByteArray() << false
                             << QByteArray() << false;
        // A unix entry after a tcp one is not reached: only the first entry is looked at.
        QTest::newRow("tcp before a unix entry")
            << QByteArray("tcp:host=localhost,port=4000;unix:path=/tmp/bus") << QByteArray()
            << false << QByteArray() << false;
        QTest::newRow("autolaunch") << QByteArray("autolaunch:") << QByteArray() << false
                                    << QByteArray() << false;
        // An entry with tmpdir names no socket to connect to, so nothing is found.
        QTest::newRow("unix for servers only") << QByteArray("unix:tmpdir=/tmp") << QByteArray()
                                               << false << QByteArray() << false;
        // An empty path counts as no socket at all.
        QTest::newRow("empty path") << QByteArray("unix:path=") << QByteArray() << false
                                    << QByteArray() << false;
        QTest::newRow("no transport") << QByteArray("path=/tmp/bus") << QByteArray() << false
                                      << QByteArray() << false;
    }
    void sessionBusSocket() {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, runtimeDirectory);
        QFETCH(bool, found);
        QFETCH(QByteArray, name);
        QFETCH(bool, abstract);
        const std::optional<BusSocket> socket = kestrava::sessionBusSocket(address, runtimeDirectory);
        QCOMPARE(socket.has_value(), found);
        // Name and abstract are only read when a socket was found, since the optional is empty
        // otherwise.
        if (found) {
            QCOMPARE(socket->name, name);
            QCOMPARE(socket->abstract, abstract);
        }
    }

    // Only a bus that takes the connection and stays silent is silent; the
    // answer comes within a generous bound of the patience, never after the
    // minutes a client of such a bus waits.
    void probeFindsOnlyTheSilentBus_data() {
        QTest::addColumn<StandIn>("standIn");
        QTest::addColumn<bool>("abstract");
        QTest::addColumn<bool>("silent");
        QTest::newRow("never answers") << StandIn::NeverAnswers << false << true;
        QTest::newRow("never answers, abstract name") << StandIn::NeverAnswers << true << true;
        QTest::newRow("answers the handshake") << StandIn::AnswersHandshake << false << false;
        QTest::newRow("answers, abstract name") << StandIn::AnswersHandshake << true << false;
        QTest::newRow("closes at once") << StandIn::ClosesAtOnce << false << false;
        QTest::newRow("nothing listening") << StandIn::NothingListening << false << false;
    }
    void probeFindsOnlyTheSilentBus() {
        QFETCH(StandIn, standIn);
        QFETCH(bool, abstract);
        QFETCH(bool, silent);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        // The temporary directory gives each row a fresh path, and the same bytes serve as the
        // name of an abstract socket.
        const BusSocket socket{QFile::encodeName(directory.filePath(QStringLiteral("bus"))),
                               abstract};
        StandInBus bus(socket, standIn);

        QElapsedTimer clock;
        clock.start();
        // With a 300 ms patience, the 5000 ms bound below is generous, yet far shorter than the
        // long wait a client of a silent bus faces.
        SessionBusProbe probe(socket, std::chrono::milliseconds(300));
        QCOMPARE(probe.silent(), silent);
        // The elapsed milliseconds are printed when the bound fails.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void noSocketIsNotSilent() {
        // With no socket to try, the probe reports not silent.
        SessionBusProbe probe(std::nullopt, std::chrono::milliseconds(300));
        QVERIFY(!probe.silent());
    }
};

// The probe needs an event-capable core application but no GUI.
QTEST_GUILESS_MAIN(SessionBusTest)
#include "tst_session_bus.moc"
