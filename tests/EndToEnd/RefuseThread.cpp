// libtavren-e2e-refuse-thread.so: preloaded into the program (LD_PRELOAD) by the saving scenarios, to refuse a thread
// as a momentary limit on threads or processes (a cgroup's pids.max, RLIMIT_NPROC) does. While the file that
// TAVREN_E2E_REFUSE_THREAD names exists, the next thread that the main thread asks for is refused with EAGAIN, and
// the file is removed: one refusal each time a scenario makes the file. On an editing screen left alone, that thread
// is the one a save asks for. Every other call passes straight through.
#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) {
    const char* gate = std::getenv("TAVREN_E2E_REFUSE_THREAD");
    // Removing the file is what takes the refusal: it succeeds once for each file made.
    if (gate != nullptr && ::gettid() == ::getpid() && ::unlink(gate) == 0) return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}
