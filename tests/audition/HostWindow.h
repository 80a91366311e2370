#pragma once

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

// Stands in for the main window: two edit boxes, a button whose clicks are
// counted and a running timer whose ticks are counted.
class HostWindow : public QWidget {
public:
    HostWindow() {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        button = new QPushButton(QStringLiteral("host"), this);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(10);
        resize(300, 200);
    }

    QLineEdit* first;
    QLineEdit* second;
    QPushButton* button;
    QTimer timer;
    int clicks = 0;
    int ticks = 0;
};

inline void clickThroughWindow(QWidget* widget) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window, widget->rect().center()));
}

// Calls `inside` from within the nested loop of `open` with the modal window
// that it shows. A watchdog closes the window if a failing check left it open,
// so that a fault shows as a failure, not as a hang.
inline void whileOpen(const std::function<void()>& open,
                      const std::function<void(QDialog*)>& inside) {
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        const QPointer<QDialog> guard = dialog;
        inside(dialog);
        if (QTest::currentTestFailed() && guard) {
            guard->close();
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            QFAIL("the modal window was still open");
        }
    });
    watchdog.start(20000);
    open();
}
