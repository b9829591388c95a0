#pragma once
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>

class PrivateBus;

// One of python-dbusmock's templates, serving on a private bus as if it were
// the system bus.
class DbusMockTemplate {
public:
    // service: the name the template claims once it is ready.
    DbusMockTemplate(const PrivateBus& bus, QString templateName, QString service);
    ~DbusMockTemplate();
    DbusMockTemplate(const DbusMockTemplate&) = delete;
    DbusMockTemplate& operator=(const DbusMockTemplate&) = delete;

    // Starts the mock and waits until it owns its name; false with error() set
    // when it did not get there.
    bool start();
    QString error() const;
    // Returns once the mock has dealt with every call sent to it before, and
    // hands over what it sent meanwhile.
    bool catchUp();

protected:
    // Sends a call to the mock; false with error() set when it failed.
    bool call(const QDBusMessage& message);
    // Sends a call to the mock and returns its answer; error() is set when it failed.
    QDBusMessage ask(const QDBusMessage& message);
    // A call to the mock's own interface, which changes what the template serves,
    // on the object at path.
    QDBusMessage mockMessage(const QString& path, const QString& method) const;

    QDBusConnection m_bus;
    const QString m_service;

private:
    QString m_busAddress;
    QString m_templateName;
    QProcess m_mock;
    QString m_error;
};
