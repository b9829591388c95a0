#include "platform/linux/startup/ThreadStart.h"

#include <pthread.h>

namespace platform {
namespace {

void* doNothing(void*)
{
    return nullptr;
}

}  // namespace

int threadStartError()
{
    pthread_t thread;
    const int error = pthread_create(&thread, nullptr, doNothing, nullptr);
    if (error == 0)
        pthread_join(thread, nullptr);
    return error;
}

}  // namespace platform
