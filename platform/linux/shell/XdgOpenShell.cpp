#include "platform/linux/shell/XdgOpenShell.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform {
namespace {

// Results in the shell's numbering: above 32 is success.
constexpr INT_PTR kHandedOn = 42;
constexpr INT_PTR kFileNotFound = 2;
constexpr INT_PTR kNoAssociation = 31;

const QString kOpener = QStringLiteral("xdg-open");

// How long the dialog waits for xdg-open. It ends within moments when it finds
// no handler; on some desktops it stays until the handler it started ends.
constexpr std::chrono::milliseconds kOpenerWait{2000};

bool isOpenVerb(const std::string& verb)
{
    return verb.empty() || QString::fromStdString(verb).compare(QLatin1String("open"), Qt::CaseInsensitive) == 0;
}

// "scheme:..." as addresses begin (RFC 3986); a document path never starts so.
bool isAddress(const QString& file)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(file).hasMatch();
}

// "mailto: name@host" is how the program writes it; mail programs want no blank.
QString withoutBlankAfterMailto(const QString& address)
{
    static const QRegularExpression mailto(QStringLiteral("^(mailto:)[ \\t]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString cleaned = address;
    cleaned.replace(mailto, QStringLiteral("\\1"));
    return cleaned;
}

// The document's absolute path: it then never reads as an option of xdg-open.
QString absoluteDocument(const QString& file, const std::string& directory)
{
    const QDir base = directory.empty() ? QDir::current() : QDir(QString::fromStdString(directory));
    return QDir::cleanPath(base.absoluteFilePath(file));
}

}  // namespace

XdgOpenShell::XdgOpenShell(ActivationTokens tokens)
    : XdgOpenShell(
        [](const QString& program, const QStringList& arguments, const QStringList& environment) {
            return BoundedLaunch::run(program, arguments, kOpenerWait, environment);
        },
        std::move(tokens))
{
}

XdgOpenShell::XdgOpenShell(Launcher launcher, ActivationTokens tokens)
    : m_launcher(std::move(launcher)), m_tokens(std::move(tokens))
{
}

INT_PTR XdgOpenShell::execute(const ShellRequest& request)
{
    if (!isOpenVerb(request.verb))
        return kNoAssociation;
    const QString file = QString::fromStdString(request.file);
    if (file.isEmpty())
        return kFileNotFound;

    QString target;
    if (isAddress(file)) {
        target = withoutBlankAfterMailto(file);
    } else {
        target = absoluteDocument(file, request.directory);
        if (!QFileInfo::exists(target))
            return kFileNotFound;
    }
    QStringList environment;
    if (const QString token = m_tokens ? m_tokens(request.owner) : QString(); !token.isEmpty())
        environment << QStringLiteral("XDG_ACTIVATION_TOKEN=") + token;
    switch (m_launcher(kOpener, QStringList{target}, environment)) {
    case BoundedLaunch::Outcome::kSucceeded:
    case BoundedLaunch::Outcome::kStillRunning:
        return kHandedOn;
    case BoundedLaunch::Outcome::kNotFound:
        return kFileNotFound;
    case BoundedLaunch::Outcome::kNotStarted:
    case BoundedLaunch::Outcome::kFailed:
        break;
    }
    return kNoAssociation;
}

}  // namespace platform
