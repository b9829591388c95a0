#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/linux/BoundedLaunch.h"
#include "platform/services/Shell.h"

namespace platform {

// Opens documents and addresses with xdg-open, which hands them to the desktop's
// preferred application. Only the verb "open" is known; the owner window and the
// show command mean nothing to xdg-open. xdg-open's failure (no application for
// the type, no browser) is the shell's failure; one still running after a short
// wait has started a handler.
class XdgOpenShell final : public Shell {
public:
    // Starts a program with its arguments and tells how it went.
    using Launcher = std::function<BoundedLaunch::Outcome(const QString& program, const QStringList& arguments)>;

    XdgOpenShell();
    explicit XdgOpenShell(Launcher launcher);

    INT_PTR execute(const ShellRequest& request) override;

private:
    Launcher m_launcher;
};

}  // namespace platform
