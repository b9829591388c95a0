#pragma once
#include <functional>
#include <string>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantList>

namespace platform {

// The manager object of systemd-logind on one bus.
class LogindManager {
public:
    explicit LogindManager(QDBusConnection bus);

    // Calls a method of the manager and waits at most timeoutMs for its answer.
    // logind may ask the user to authorise the call. whileWaiting, when given,
    // is called once the answer has been a moment in coming. A call that was
    // not answered within timeoutMs ends with a Timeout error.
    QDBusMessage call(const QString& method, const QVariantList& arguments, int timeoutMs,
                      const std::function<void()>& whileWaiting = {}) const;

    // What an error reply of a call bounded by timeoutMs says, for people to
    // read: a sentence for the bus's own errors, followed by the raw reason.
    static std::string errorText(const QDBusMessage& reply, int timeoutMs);
    // Whether the call got no answer within its bound.
    static bool timedOut(const QDBusMessage& reply);

private:
    static std::string explain(const QString& errorName);

    QDBusConnection m_bus;
};

}  // namespace platform
