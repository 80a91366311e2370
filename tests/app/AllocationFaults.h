#pragma once

#include <cstddef>

// Failed memory requests on demand, for the test program that links this
// file: it replaces malloc for the whole process, and passes every request
// on to the real one unless a fault has been armed. A fault applies to the
// thread that armed it only, so the threads of Qt and of the clip player
// carry on. The faults reach operator new and Qt's own containers alike.
namespace allocation_faults {

// The next request on this thread fails.
void failNext();
// The first request on this thread after one of exactly `bytes` fails.
void failAfterOneOf(std::size_t bytes);
// Every request on this thread fails from now on.
void failEvery();
// No request on this thread fails from now on.
void stopFailing();

// The next request on the thread named `name` (at most 15 characters, the
// kernel's limit) fails, whichever thread arms it.
void failNextOnThread(const char* name);

// The size of the next request on the thread named `name` is kept, and the
// request granted.
void recordNextOnThread(const char* name);

// Forgets the failures on this thread so far.
void forgetFailures();

// The size of the first request on this thread that has failed, 0 if none.
std::size_t firstFailedSize();
// The size of the request that failNextOnThread made fail, 0 if none yet.
std::size_t failedSizeOnThread();
// The size of the request that recordNextOnThread kept, 0 if none yet.
std::size_t recordedSizeOnThread();

} // namespace allocation_faults
