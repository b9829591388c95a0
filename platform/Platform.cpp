/*
 * Holds one process-wide, non-owning pointer to the services; each installation saves the previous
 * pointer and restores it, so nested installations must end in reverse order.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

Services* g_services = nullptr;

}  // namespace

Services& current()
{
    if (!g_services) {
        std::fputs("Torpora: no platform services are installed.\n", stderr);
        std::abort();
    }
    return *g_services;
}

ServicesInstallation::ServicesInstallation(Services& services) : m_previous(g_services)
{
    g_services = &services;
}

ServicesInstallation::~ServicesInstallation()
{
    g_services = m_previous;
}

}  // namespace platform
