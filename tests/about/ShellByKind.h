#pragma once
#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/services/Shell.h"

// A desktop that opens some kinds of file and not others, as one with a
// browser and no word processor does.
class ShellByKind final : public platform::Shell {
public:
    explicit ShellByKind(QStringList endings) : m_endings(std::move(endings)) {}

    INT_PTR execute(const platform::ShellRequest& request) override
    {
        const QString file = QString::fromStdString(request.file);
        const bool opens = std::any_of(m_endings.begin(), m_endings.end(),
                                       [&](const QString& ending) { return file.endsWith(ending); });
        return opens ? 42 : 31;
    }

private:
    QStringList m_endings;  // those it has an application for
};
