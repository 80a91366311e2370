#include "windows/system/SystemFunctionWithheld.h"

// kestrava.exe uses every function the system has.
bool kestrava::systemFunctionWithheld(const char*) {
    return false;
}
