#include "platform/linux/settings/SettingsProfileStore.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/linux/settings/RegularFile.h"
#include "platform/linux/settings/ScratchFile.h"
#include "platform/linux/settings/SettingsFileLock.h"

namespace platform {
namespace {

std::string environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Started with a thin environment (env -i, some service managers) the user
// still has a home: the one the system keeps for them.
std::string passwordDatabaseHome()
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

std::string directoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// mkdir -p: each missing folder on the way, with the permissions of a new folder.
bool makeDirectories(const std::string& path)
{
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string prefix = path.substr(0, end);
        struct stat status {};
        if (::mkdir(prefix.c_str(), 0777) != 0
            && (errno != EEXIST || ::stat(prefix.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)))
            return false;
        if (end == std::string::npos)
            return true;
    }
}

}  // namespace

SettingsProfileStore::SettingsProfileStore(std::string configHome) : m_configHome(std::move(configHome)) {}

std::string SettingsProfileStore::defaultConfigHome()
{
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
    const std::string configHome = environmentVariable("XDG_CONFIG_HOME");
    if (configHome.starts_with('/'))
        return configHome;
    std::string home = environmentVariable("HOME");
    if (home.empty())
        home = passwordDatabaseHome();
    return home.empty() ? std::string() : home + "/.config";
}

void SettingsProfileStore::open(const std::string& company, const std::string& application)
{
    m_filePath.clear();
    m_reading.reset();
    if (m_configHome.empty())
        return;
    std::string directory = m_configHome;
    if (!company.empty())
        directory += '/' + company;
    m_filePath = directory + '/' + application + ".ini";
}

const SettingsProfileStore::Reading& SettingsProfileStore::reading()
{
    if (m_reading)
        return *m_reading;
    m_reading.emplace();
    if (m_filePath.empty())
        return *m_reading;
    const RegularFile::Contents contents = RegularFile::read(m_filePath, true);
    if (contents.status == RegularFile::Status::kUnusable) {
        m_reading->problem = contents.problem;
    } else if (contents.status == RegularFile::Status::kRead) {
        m_reading->document = IniDocument::parse(contents.bytes);
        if (!m_reading->document)
            m_reading->problem = "it holds no text (binary data, or UTF-16 without a byte-order mark)";
    }
    return *m_reading;
}

std::optional<std::string> SettingsProfileStore::read(const std::string& section, const std::string& entry)
{
    const Reading& found = reading();
    return found.document ? found.document->value(section, entry) : std::nullopt;
}

std::optional<ProfileStore::Unreadable> SettingsProfileStore::unreadable()
{
    const Reading& found = reading();
    if (!found.problem)
        return std::nullopt;
    return Unreadable{m_filePath, *found.problem};
}

bool SettingsProfileStore::write(const std::string& section, const std::string& entry, const std::string& value)
{
    if (m_filePath.empty() || !makeDirectories(directoryOf(m_filePath)))
        return false;
    const std::optional<std::string> target = RegularFile::replacementTarget(m_filePath);
    if (!target)
        return false;
    SettingsFileLock lock(*target);
    if (!lock.acquire(kLockPatience))
        return false;
    ScratchFile::removeAbandoned(*target);

    // Read again under the lock: another program may have saved since this one read.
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
    if (!RegularFile::replace(*target, bytes, mode))
        return false;
    m_reading = Reading{written, std::nullopt};
    return true;
}

}  // namespace platform
