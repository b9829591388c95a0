#pragma once
#include <QStringList>

#include "tests/dbus/DbusMockTemplate.h"

// python-dbusmock's logind template.
class LogindMock final : public DbusMockTemplate {
public:
    explicit LogindMock(const PrivateBus& bus);

    // Sends the manager's PrepareForSleep, as logind does around a suspend.
    bool announceSleep(bool start);
    // Back to the template as loaded, with an empty call log.
    bool reset();
    // Adds or replaces a method of the manager; code is the mock's Python body.
    bool addMethod(const QString& name, const QString& inSignature, const QString& outSignature, const QString& code);
    // The calls the manager received, each as its name and its arguments, joined by spaces.
    QStringList calls();

private:
    // A call to the mock's own interface on the manager.
    QDBusMessage mockCall(const QString& method, const QVariantList& arguments = {});
};
