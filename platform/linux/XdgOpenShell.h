#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/services/Shell.h"

namespace platform {

// Opens documents and addresses with xdg-open, which hands them to the desktop's
// preferred application. Only the verb "open" is known; the owner window and the
// show command mean nothing to xdg-open.
class XdgOpenShell : public Shell {
public:
    // Starts a program with its arguments and does not wait for it; false when it
    // could not be started.
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    XdgOpenShell();
    explicit XdgOpenShell(Launcher launcher);

    INT_PTR execute(const ShellRequest& request) override;

private:
    Launcher m_launcher;
};

}  // namespace platform
