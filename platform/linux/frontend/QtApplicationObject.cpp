#include "platform/linux/frontend/QtApplicationObject.h"

#include <utility>

namespace platform {

QtApplicationObject::QtApplicationObject(std::string programName) : m_words{std::move(programName)}
{
    m_arguments = {m_words.front().data(), nullptr};
    m_argc = 1;
    m_application = std::make_unique<QCoreApplication>(m_argc, m_arguments.data());
}

QtApplicationObject::~QtApplicationObject() = default;

void QtApplicationObject::replace(const std::string& qtPlatform, const Start& start)
{
    const QString name = QCoreApplication::applicationName();
    // What was posted to this application is lost with it: among it, QtDBus's
    // request to start delivering the system bus's messages to this thread.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_application.reset();
    // The application keeps the command line it was made with for its lifetime.
    m_words = {m_words.front(), "-platform", qtPlatform};
    m_arguments.clear();
    for (std::string& word : m_words)
        m_arguments.push_back(word.data());
    m_arguments.push_back(nullptr);
    m_argc = static_cast<int>(m_words.size());
    start(m_argc, m_arguments.data(), m_application);
    QCoreApplication::setApplicationName(name);
}

}  // namespace platform
