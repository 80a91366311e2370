#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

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
