#include "HostWindow.h"
#include "tests/support/ClickThroughWindow.h"
#include "tests/support/WhileModal.h"
#include "linux/ui/AuditionWindow.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

using namespace kestrava;

namespace {

// Class name handed to whileModal on every opening.
const char* const auditionWindow = "kestrava::AuditionWindow";

// The tests here press no play button; nothing is to sound.
void noSound(ClipId) {
}

// XCB hands back malloc'd replies, so each one is held with std::free and released on every return
// path, including early returns.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// With only_if_exists 0 the server creates the atom if it is missing. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t atom(const char* name) {
    XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection(),
                              xcb_intern_atom(connection(), 0, std::strlen(name), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The length argument counts 32-bit units, so at most 64 values are read.
// xcb_get_property_value_length counts bytes, hence the division: 16 bytes of _NET_FRAME_EXTENTS
// give 4 values. Other formats and missing replies give an empty vector.
std::vector<uint32_t> windowProperty(QWidget* window, xcb_atom_t name, xcb_atom_t type) {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(
            connection(), xcb_get_property(connection(), 0, window->winId(), name, type, 0, 64),
            nullptr),
        &std::free);
    if (!reply || reply->format != 32) {
        return {};
    }
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// Reads up to 256 units of any type. A missing reply returns a marker, so a later comparison with
// an empty title fails instead of passing.
QByteArray textProperty(QWidget* window, xcb_atom_t name) {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection(),
                               xcb_get_property(connection(), 0, window->winId(), name,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        &std::free);
    if (!reply) {
        return QByteArray("<no reply>");
    }
    return {static_cast<const char*>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get())};
}

// Where the X server has the window, in root coordinates.
QRect serverGeometry(QWidget* window) {
    const xcb_window_t id = window->winId();
    XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), id), nullptr),
        &std::free);
    // get_geometry gives a position relative to the parent, which is a frame once the window is
    // reparented. Translating the origin to the root gives the absolute position.
    const xcb_window_t root = geometry->root;
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(
            connection(), xcb_translate_coordinates(connection(), id, root, 0, 0), nullptr),
        &std::free);
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

} // namespace

class AuditionDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void centredFramelessAndOffTheTaskbar();
    void hostIsActiveAgainWithItsFocus();
};

void AuditionDisplayTest::centredFramelessAndOffTheTaskbar() {
    // The expected rectangle is centred on this size: (1920-500)/2 = 710 and (1080-480)/2 = 300.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    HostWindow host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    bool checked = false;
    whileModal(
        auditionWindow, [&] { openAudition(host, noSound); },
        [&](QWidget* window) {
            // QTRY waits because the server may not yet have the position Qt already reports.
            QTRY_COMPARE(serverGeometry(window), QRect(710, 300, 500, 480));
            QCOMPARE(window->geometry(), QRect(710, 300, 500, 480));

            const auto states = windowProperty(window, atom("_NET_WM_STATE"), XCB_ATOM_ATOM);
            QVERIFY(std::find(states.begin(), states.end(), atom("_NET_WM_STATE_SKIP_TASKBAR")) !=
                    states.end());
            QVERIFY(std::find(states.begin(), states.end(), atom("_NET_WM_STATE_MODAL")) !=
                    states.end());
            QVERIFY(std::find(states.begin(), states.end(), atom("_NET_WM_STATE_ABOVE")) ==
                    states.end());
            // Transient for the window it was opened from, which keeps it
            // above that window.
            QCOMPARE(windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW),
                     (std::vector<uint32_t>{static_cast<uint32_t>(host.winId())}));
            // Frameless: openbox reparents a decorated window into a larger frame.
            const auto extents =
                windowProperty(window, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
            // Left, right, top and bottom extents are all zero.
            QCOMPARE(extents, (std::vector<uint32_t>{0, 0, 0, 0}));
            // No title for the window manager, not even the program's name.
            QCOMPARE(textProperty(window, XCB_ATOM_WM_NAME), QByteArray());
            QCOMPARE(textProperty(window, atom("_NET_WM_NAME")), QByteArray());
            checked = true;
            // Escape closes the window so whileModal can return.
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
        });
    // Fails if the window never appeared and the checks never ran.
    QVERIFY(checked);
}

void AuditionDisplayTest::hostIsActiveAgainWithItsFocus() {
    HostWindow host;
    host.show();
    host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    host.second->setFocus();
    // Two passes: first closed by Escape, then by its button.
    for (bool byEscape : {true, false}) {
        const bool opened = whileModal(
            auditionWindow, [&] { openAudition(host, noSound); },
            [&](QWidget* window) {
                QTRY_COMPARE(QApplication::activeWindow(), window);
                // A click on the host while the audition window is up must not reach the host's
                // button.
                clickThroughWindow(host.button);
                QCOMPARE(host.clicks, 0);
                if (byEscape) {
                    QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
                } else {
                    clickThroughWindow(window->findChild<QPushButton*>("按钮2"));
                }
            });
        QVERIFY(opened);
        // After each close, the host is active again with the same edit box focused.
        QTRY_COMPARE(QApplication::activeWindow(), &host);
        QCOMPARE(QApplication::focusWidget(), host.second);
        QTest::keyClick(host.windowHandle(), 'x');
    }
    // One 'x' per pass landed in the second box, so focus came back both times.
    QCOMPARE(host.second->text(), QStringLiteral("xx"));
}

QTEST_MAIN(AuditionDisplayTest)
#include "tst_audition_display.moc"
