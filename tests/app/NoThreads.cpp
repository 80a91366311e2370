// Preloaded into the real program: no thread can be had, as when the
// user's processes have reached their limit.
#include <cerrno>
#include <pthread.h>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) {
    return EAGAIN;
}
