/*
 * Chooses once, on first need, between Qt's windows and the console, and serves alerts, windows
 * and icons from that choice. Their accessors go through chosen(), which asks hasDisplay() and
 * then startGui() and keeps the result in m_services. hasDisplay() can also be called alone: it
 * probes the environment once, keeps the outcome in m_display and reports the displays given up.
 * startGui() reads m_display, so hasDisplay() must have run before it.
 */
#include "platform/linux/frontend/LazyFrontEnd.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <dlfcn.h>

#include "platform/linux/console/ConsoleAlerts.h"
#include "platform/linux/console/ConsoleIcons.h"
#include "platform/linux/console/ConsoleWindowFactory.h"
#include "platform/linux/frontend/QtApplicationObject.h"

namespace platform {
namespace {

// Beside the executable in the build tree; installed, in its own folder under lib/.
QStringList moduleCandidates()
{
    const QString directory = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(kQtGuiModuleName);
    return {directory + QLatin1Char('/') + name,
            directory + QStringLiteral("/" TORPORA_GUI_MODULE_DIR_FROM_BIN "/") + name};
}

// The module's entry point, or null after saying on standard error why there is none.
QtGuiEntry* loadModule(const std::string& shownName)
{
    QString tried;
    for (const QString& candidate : moduleCandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        tried = candidate;
        // Kept loaded for the life of the process, as the windows it makes are.
        void* module = dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        // The first file that exists decides: if it cannot be loaded or lacks the entry point, the
        // other candidate is not tried, and dlerror() below still has the message of that failure.
        if (!module)
            break;
        if (auto* entry = reinterpret_cast<QtGuiEntry*>(dlsym(module, kQtGuiEntryName)))
            return entry;
        break;
    }
    // tried is empty only when no candidate exists. dlerror() returns null if the symbol was found
    // but its value is null, hence the fallback text.
    const char* why = tried.isEmpty() ? "it is not installed" : dlerror();
    std::fprintf(stderr, "%s: the windows cannot be shown (%s: %s); going on without a display.\n", shownName.c_str(),
                 kQtGuiModuleName, why ? why : "no entry point");
    std::fflush(stderr);
    return nullptr;
}

std::string joined(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " and ") + name;
    return list;
}

}  // namespace

LazyFrontEnd::LazyFrontEnd(QtApplicationObject& application, std::string appName, std::string shownName)
    : m_application(application), m_appName(std::move(appName)), m_shownName(std::move(shownName))
{
}

LazyFrontEnd::~LazyFrontEnd() = default;

bool LazyFrontEnd::hasDisplay()
{
    if (!m_display) {
        m_display = DisplayChoice::fromEnvironment();
        reportUnusableDisplay();
    }
    return m_display->hasDisplay();
}

const QtGuiServices& LazyFrontEnd::chosen()
{
    if (m_services)
        return *m_services;
    // Without a usable display the module is never loaded. On success startGui() has filled
    // m_services itself; otherwise the console's services go there, with an empty launchToken.
    if (!(hasDisplay() && startGui())) {
        m_services = QtGuiServices{std::make_unique<ConsoleAlerts>(),
                                   std::make_unique<ConsoleWindowFactory>(m_appName),
                                   std::make_unique<ConsoleIcons>(),
                                   {}};
    }
    return *m_services;
}

QString LazyFrontEnd::launchToken(Window* owner)
{
    // Reads m_services directly, so asking for a token never forces the choice; before it, or on
    // the console, the result is an empty string.
    return m_services && m_services->launchToken ? m_services->launchToken(owner) : QString();
}

bool LazyFrontEnd::startGui()
{
    // Loaded before the application is replaced, so that a failure leaves the QCoreApplication in
    // place for the console.
    QtGuiEntry* const start = loadModule(m_shownName);
    if (!start)
        return false;
    QtGuiServices services;
    m_application.replace(m_display->qtPlatform(),
                          [&](int& argc, char** argv, std::unique_ptr<QCoreApplication>& application) {
                              start(argc, argv, application, services);
                          });
    // Qt has made its own connection to the display now.
    m_display->releaseProbe();
    // On X the class of the windows' WM_CLASS, which Qt takes from the application's name.
    QCoreApplication::setApplicationName(QString::fromLatin1(kDesktopEntry));
    m_services = std::move(services);
    return true;
}

void LazyFrontEnd::reportUnusableDisplay() const
{
    // Both messages can appear in one run, as when the X probe could not fork and the Wayland
    // socket did not answer. One usable display empties both lists, and nothing is printed.
    if (!m_display->untried().empty())
        std::fprintf(stderr, "%s: the display named in %s could not be tried: %s; going on without a display.\n",
                     m_shownName.c_str(), joined(m_display->untried()).c_str(), m_display->whyUntried().c_str());
    if (!m_display->unusable().empty()) {
        const std::string cause = m_display->cause().empty() ? std::string() : " (" + m_display->cause() + ")";
        std::fprintf(stderr, "%s: the display named in %s cannot be used%s; going on without a display.\n",
                     m_shownName.c_str(), joined(m_display->unusable()).c_str(), cause.c_str());
    }
    std::fflush(stderr);
}

}  // namespace platform
