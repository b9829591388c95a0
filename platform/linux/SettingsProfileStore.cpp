#include "platform/linux/SettingsProfileStore.h"

#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/linux/settings/IniDocument.h"
#include "platform/linux/settings/RegularFile.h"
#include "platform/linux/settings/ScratchFile.h"
#include "platform/linux/settings/SettingsFileLock.h"

namespace platform {
namespace {

// Started with a thin environment (env -i, some service managers) the user
// still has a home: the one the system keeps for them.
QString passwordDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return QFile::decodeName(found->pw_dir);
}

std::string nativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

SettingsProfileStore::SettingsProfileStore(QString configHome) : m_configHome(std::move(configHome)) {}

QString SettingsProfileStore::defaultConfigHome()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (QDir::isAbsolutePath(configHome))
        return configHome;
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = passwordDatabaseHome();
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

void SettingsProfileStore::open(const std::string& company, const std::string& application)
{
    m_filePath.clear();
    if (m_configHome.isEmpty())
        return;
    QString directory = m_configHome;
    if (!company.empty())
        directory += QLatin1Char('/') + QString::fromStdString(company);
    m_filePath = directory + QLatin1Char('/') + QString::fromStdString(application) + QStringLiteral(".ini");
}

std::optional<std::string> SettingsProfileStore::read(const std::string& section, const std::string& entry)
{
    if (m_filePath.isEmpty())
        return std::nullopt;
    // A file that cannot be read, or is no text, is as good as none: the defaults apply.
    const RegularFile::Contents contents = RegularFile::read(nativePath(m_filePath), true);
    if (contents.status != RegularFile::Status::kRead)
        return std::nullopt;
    const std::optional<IniDocument> document = IniDocument::parse(contents.bytes);
    return document ? document->value(section, entry) : std::nullopt;
}

bool SettingsProfileStore::write(const std::string& section, const std::string& entry, const std::string& value)
{
    if (m_filePath.isEmpty() || !QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    const std::optional<std::string> target = RegularFile::replacementTarget(nativePath(m_filePath));
    if (!target)
        return false;
    SettingsFileLock lock(*target);
    if (!lock.acquire(kLockPatience))
        return false;
    ScratchFile::removeAbandoned(*target);

    const RegularFile::Contents contents = RegularFile::read(*target, false);
    if (contents.status == RegularFile::Status::kUnusable)
        return false;
    std::optional<IniDocument> document =
        contents.status == RegularFile::Status::kRead ? IniDocument::parse(contents.bytes) : IniDocument();
    // What cannot be read back as text is kept as it is, for the user to look at.
    if (!document)
        return false;
    document->setValue(section, entry, value);
    const QByteArray bytes = document->bytes();
    // A value that would not read back the same (a line break in it) is not stored.
    const std::optional<IniDocument> written = IniDocument::parse(bytes);
    if (!written || written->value(section, entry) != value)
        return false;
    const std::optional<mode_t> mode =
        contents.status == RegularFile::Status::kRead ? std::optional<mode_t>(contents.mode) : std::nullopt;
    return RegularFile::replace(*target, bytes, mode);
}

}  // namespace platform
