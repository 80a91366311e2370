// The yardstick for bench/startup: a plain Qt window of the same outer kind
// as the main window, a menu bar with one menu of three items and the same
// number and kinds of controls, without any of the program's own code.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Builds the window and enters the event loop; nothing here ends the loop, so under bench/startup
// the preloaded probe quits it after the first paint and exec returns.
int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("baseline"));
    // A fixed size keeps the area painted on the first paint the same on every run, whatever the
    // window manager or the controls' size hints would choose.
    window.setFixedSize(500, 480);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("F&程序说明"));
    menu->addAction(QStringLiteral("试听效果"));
    menu->addAction(QStringLiteral("使用说明"));
    menu->addAction(QStringLiteral("退出程序"));

    // The client widget has no parent until setCentralWidget hands it to the window; every control
    // below is a child of it or of its group boxes, so all of them are deleted with the window at
    // the end of main.
    auto* client = new QWidget;
    window.setCentralWidget(client);
    (new QLabel(QStringLiteral("Kestrava"), client))->setGeometry(40, 8, 416, 64);
    auto* settings = new QGroupBox(QStringLiteral("考试时间设定："), client);
    settings->setGeometry(40, 79, 416, 88);
    (new QLabel(QStringLiteral("每桌考试时间:"), settings))->setGeometry(37, 37, 103, 24);
    (new QLineEdit(QStringLiteral("60"), settings))->setGeometry(146, 37, 32, 24);
    (new QLabel(QStringLiteral("秒"), settings))->setGeometry(183, 37, 32, 24);
    (new QLabel(QStringLiteral("考试桌数:"), settings))->setGeometry(231, 37, 70, 24);
    (new QLineEdit(QStringLiteral("10"), settings))->setGeometry(309, 37, 32, 24);
    (new QLabel(QStringLiteral("桌"), settings))->setGeometry(345, 37, 32, 24);
    auto* hints = new QGroupBox(QStringLiteral("提示信息："), client);
    hints->setGeometry(40, 196, 416, 164);
    auto* help = new QLabel(QStringLiteral("考试总时间为：每桌考试时间×考试桌数，单位为秒．\n\n"
                                           "开始考试和结束考试自动语音提示．\n\n"
                                           "每桌考试时间结束前5秒也会有提示音．"),
                            hints);
    help->setGeometry(17, 20, 384, 80);
    // Word wrap lets the label's text break within its 384-pixel width instead of widening the
    // label.
    help->setWordWrap(true);
    (new QLabel(QStringLiteral("考试总时间：0秒．"), hints))->setGeometry(17, 107, 213, 24);
    (new QLabel(QStringLiteral("时间倒计时：0秒．"), hints))->setGeometry(17, 132, 213, 24);
    (new QRadioButton(QStringLiteral("女播音员"), client))->setGeometry(40, 374, 95, 24);
    (new QRadioButton(QStringLiteral("男播音员"), client))->setGeometry(166, 374, 95, 24);
    (new QPushButton(QStringLiteral("开始考试"), client))->setGeometry(381, 374, 73, 29);
    QTimer clock(&window);

    window.show();
    return application.exec();
}
