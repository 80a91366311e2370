/*
 * Runs open() while a 10 ms timer, driven by the nested event loop that open() enters, looks for a
 * visible modal of className. On first sight it stops polling and hands the modal to inside once
 * the modal is active. A 20 s single-shot watchdog closes any modal still up and fails the test.
 * Both timers are locals, so they end with this call.
 */
#include "tests/support/WhileModal.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kestrava {

bool whileModal(const char* className, const std::function<void()>& open,
                const std::function<void(QWidget*)>& inside) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->inherits(className) || !modal->isVisible()) {
            return;
        }
        poll.stop();
        seen = true;
        const QPointer<QWidget> guard = modal;
        if (QTest::qWaitForWindowActive(modal)) {
            inside(modal);
        } else {
            QTest::qFail("the modal window did not become active", __FILE__, __LINE__);
        }
        // The QPointer covers the case where inside has already closed and deleted the modal.
        if (QTest::currentTestFailed() && guard) {
            guard->close();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QTest::qFail("the modal window was still open", __FILE__, __LINE__);
        }
    });
    poll.start();
    watchdog.start(20000);
    open();
    poll.stop();
    return seen;
}

} // namespace kestrava
