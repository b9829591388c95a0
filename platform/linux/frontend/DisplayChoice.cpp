#include "platform/linux/frontend/DisplayChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// Long enough for an X server across a slow ssh link, short enough that a
// host that does not answer holds up an unattended run only briefly.
constexpr std::chrono::milliseconds kXConnectBound{3000};

// The descriptors a display takes (the connection, fonts, pictures, plugins,
// Qt's event loop) with room to spare. With fewer, the X back-end waits for
// ever for a reply it cannot get and leaves a black window that takes no input.
constexpr int kDescriptorsADisplayNeeds = 32;

// The free descriptors below the limit, counted up to enough.
int freeDescriptors(int enough)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return enough;
    int free = 0;
    for (rlim_t descriptor = 0; descriptor < limit.rlim_cur && free < enough; ++descriptor)
        if (fcntl(static_cast<int>(descriptor), F_GETFD) < 0 && errno == EBADF)
            ++free;
    return free;
}

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Qt needs its plugin for the platform too, or it ends the process as for a display it cannot open.
bool pluginInstalled(const std::string& platform)
{
    const QString file =
        QStringLiteral("libq%1%2.so")
            .arg(QString::fromStdString(platform), platform == "wayland" ? QStringLiteral("-generic") : QString());
    const QStringList directories = QCoreApplication::libraryPaths();
    return std::any_of(directories.begin(), directories.end(), [&](const QString& directory) {
        return QDir(directory + QStringLiteral("/platforms")).exists(file);
    });
}

// Whether a Wayland compositor listens on the socket named like WAYLAND_DISPLAY:
// an absolute path, or a name in runtimeDir.
bool waylandDisplayAnswers(const std::string& name, const std::string& runtimeDir)
{
    if (name.empty())
        return false;
    std::string path = name;
    if (name.front() != '/') {
        if (runtimeDir.empty())
            return false;
        path = runtimeDir + "/" + name;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socketDescriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socketDescriptor < 0)
        return false;
    // A compositor says nothing until spoken to: a socket that takes the
    // connection is one that listens.
    const int connected = connect(socketDescriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    const bool listening = connected == 0 || errno == EAGAIN || errno == EINPROGRESS;
    close(socketDescriptor);
    return listening;
}

void addOnce(std::vector<std::string>& names, const std::string& name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

}  // namespace

DisplayChoice DisplayChoice::fromEnvironment()
{
    DisplayChoice choice;
    std::vector<std::string> entries;
    const std::string requested = variable("QT_QPA_PLATFORM");
    const bool named = !requested.empty();
    if (named) {
        for (const QString& entry : QString::fromStdString(requested).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            entries.push_back(entry.toStdString());
    } else {
        // As Qt does by default: X, with Wayland first in a Wayland session;
        // and Wayland after X where only WAYLAND_DISPLAY says there is one.
        const bool waylandSession = variable("XDG_SESSION_TYPE") == "wayland";
        if (waylandSession)
            entries.push_back("wayland");
        entries.push_back("xcb");
        if (!waylandSession && !variable("WAYLAND_DISPLAY").empty())
            entries.push_back("wayland");
    }
    const int freeNow = freeDescriptors(kDescriptorsADisplayNeeds);
    choice.m_shortOfDescriptors = freeNow < kDescriptorsADisplayNeeds;
    if (choice.m_shortOfDescriptors)
        choice.m_whyUntried = "too few file descriptors are free (" + std::to_string(freeNow)
            + ", where a display needs " + std::to_string(kDescriptorsADisplayNeeds) + "; see ulimit -n)";
    for (const std::string& entry : entries) {
        if (choice.tryPlatform(entry, named)) {
            choice.m_unusable.clear();
            choice.m_untried.clear();
            choice.m_cause.clear();
            return choice;
        }
    }
    return choice;
}

void DisplayChoice::releaseProbe()
{
    m_probe.reset();
}

bool DisplayChoice::tryPlatform(const std::string& entry, bool named)
{
    const std::string platform = entry.substr(0, entry.find(':'));
    bool usable = true;
    if (platform == "xcb") {
        const std::string display = variable("DISPLAY");
        if (m_shortOfDescriptors) {
            markUntried(display, "DISPLAY", named);
            return false;
        }
        if (!display.empty() && pluginInstalled(platform)) {
            auto probe = std::make_unique<XDisplayProbe>(display, kXConnectBound);
            usable = probe->answered();
            if (probe->forkError() != 0) {
                m_whyUntried = std::string("no new process can be started (") + std::strerror(probe->forkError()) + ")";
                markUntried(display, "DISPLAY", named);
                return false;
            }
            if (usable)
                m_probe = std::move(probe);
        } else {
            usable = false;
        }
        if (!usable && (!display.empty() || named))
            addOnce(m_unusable, display.empty() ? "QT_QPA_PLATFORM" : "DISPLAY");
    } else if (platform.rfind("wayland", 0) == 0) {
        const std::string display = variable("WAYLAND_DISPLAY");
        if (m_shortOfDescriptors) {
            markUntried(display, "WAYLAND_DISPLAY", named);
            return false;
        }
        // Without WAYLAND_DISPLAY the client library looks for wayland-0.
        const std::string socket = display.empty() ? "wayland-0" : display;
        const std::string runtimeDir = variable("XDG_RUNTIME_DIR");
        usable = pluginInstalled(platform) && waylandDisplayAnswers(socket, runtimeDir);
        if (!usable && (!display.empty() || named)) {
            addOnce(m_unusable, display.empty() ? "QT_QPA_PLATFORM" : "WAYLAND_DISPLAY");
            // A socket name is looked for in the runtime directory, which a
            // session started by hand (su, sudo, a container) often lacks.
            if (socket.front() != '/' && runtimeDir.empty())
                m_cause = "XDG_RUNTIME_DIR, where the Wayland socket is looked for, is not set";
        }
    }
    if (usable)
        m_qtPlatform = entry;
    return usable;
}

void DisplayChoice::markUntried(const std::string& display, const char* variableName, bool named)
{
    if (!display.empty() || named)
        addOnce(m_untried, display.empty() ? "QT_QPA_PLATFORM" : variableName);
}

}  // namespace platform
