// Preloaded into the executable: lets it start the first TORPORA_TEST_THREADS
// threads and refuses every later one with EAGAIN, as the kernel does at the
// limit of processes. Child processes are let be, so the limit is reached
// exactly between the program's own check, which starts one, and the thread
// Qt's D-Bus starts, as when another process of the user takes the last place
// in between.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    static const long allowed = [] {
        const char* count = std::getenv("TORPORA_TEST_THREADS");
        return count ? std::atol(count) : -1L;
    }();
    static std::atomic<long> started{0};
    if (allowed >= 0 && started++ >= allowed)
        return EAGAIN;
    return create(thread, attributes, start, argument);
}
