#include "app/Program.h"

#include <QApplication>

namespace kestrava {

int runProgram(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return 0;
}

} // namespace kestrava
