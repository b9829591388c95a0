#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/linux/shell/BoundedLaunch.h"
#include "platform/services/Shell.h"

namespace platform {

// Opens documents and addresses with xdg-open, which hands them to the desktop's
// preferred application. Only the verb "open" is known; the owner window and the
// show command mean nothing to xdg-open. xdg-open's failure (no application for
// the type, no browser) is the shell's failure; one still running after a short
// wait has started a handler. Where the desktop hands out activation tokens,
// the handler gets one for the owner window, so that it may take the focus.
class XdgOpenShell final : public Shell {
public:
    // Starts a program with its arguments and NAME=value entries of its
    // environment, and tells how it went.
    using Launcher = std::function<BoundedLaunch::Outcome(const QString& program, const QStringList& arguments,
                                                          const QStringList& environment)>;
    // The activation token for a program started on the owner's behalf; empty when there is none.
    using ActivationTokens = std::function<QString(Window* owner)>;

    explicit XdgOpenShell(ActivationTokens tokens = {});
    XdgOpenShell(Launcher launcher, ActivationTokens tokens);

    INT_PTR execute(const ShellRequest& request) override;

private:
    Launcher m_launcher;
    ActivationTokens m_tokens;
};

}  // namespace platform
