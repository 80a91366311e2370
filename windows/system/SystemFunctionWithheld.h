#pragma once

namespace kestrava {

// Whether systemApi() leaves the function `name` out as if the system
// lacked it. Every build of the program defines it once: kestrava.exe
// withholds nothing, and a test build withholds what Windows 7 lacks, so
// that the Windows 7 way runs on a system that has the newer functions.
bool systemFunctionWithheld(const char* name);

} // namespace kestrava
