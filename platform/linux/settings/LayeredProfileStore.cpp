/*
 * Answers each read from two layers: the user's store and the system files that open() lists in
 * m_systemFiles. systemValue() settles the system layer first, because a lock there decides before
 * read() asks the user's store at all; isLocked() relies on the same walk. Writes and their
 * failure texts go straight to m_user. Before open() the list of system files is empty.
 */
#include "platform/linux/settings/LayeredProfileStore.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace platform {

LayeredProfileStore::LayeredProfileStore(std::unique_ptr<ProfileStore> user, std::vector<std::string> systemDirectories)
    : m_user(std::move(user)), m_systemDirectories(std::move(systemDirectories))
{
}

std::vector<std::string> LayeredProfileStore::defaultSystemDirectories()
{
    std::vector<std::string> directories;
    const char* variable = std::getenv("XDG_CONFIG_DIRS");
    const std::string_view list = variable ? variable : "";
    // The step past the colon ends the loop after the last piece. With "/a:b:/c" the pieces start
    // at 0, 3 and 5, "b" is dropped as relative, and start becomes 8, beyond the size of 7.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string_view directory = list.substr(start, colon - start);
        if (directory.starts_with('/'))
            directories.emplace_back(directory);
        start = colon + 1;
    }
    if (directories.empty())
        directories.emplace_back("/etc/xdg");
    return directories;
}

void LayeredProfileStore::open(const std::string& company, const std::string& application)
{
    m_user->open(company, application);
    // A second open() must not leave the files of the earlier application ahead of the new ones.
    m_systemFiles.clear();
    for (const std::string& directory : m_systemDirectories) {
        std::string folder = directory;
        if (!company.empty())
            folder += '/' + company;
        m_systemFiles.emplace_back(folder + '/' + application + ".ini");
    }
}

LayeredProfileStore::SystemValue LayeredProfileStore::systemValue(const std::string& section,
                                                                  const std::string& entry) const
{
    // From the least important file up, each overriding the one before, until one locks the value.
    SystemValue found;
    for (auto file = m_systemFiles.rbegin(); file != m_systemFiles.rend(); ++file) {
        if (std::optional<std::string> value = file->value(section, entry))
            found.value = std::move(value);
        // A lock counts even if this file gives no value: the value then stays that of a less
        // important file, or none. If the last of three files says 1 and the middle one says 2 and
        // locks, the first is never asked and the result is 2.
        if (file->locks(section, entry)) {
            found.locked = true;
            break;
        }
    }
    return found;
}

std::optional<std::string> LayeredProfileStore::read(const std::string& section, const std::string& entry)
{
    SystemValue system = systemValue(section, entry);
    // This may be empty, and the user's value is still passed over.
    if (system.locked)
        return system.value;
    if (std::optional<std::string> user = m_user->read(section, entry))
        return user;
    return system.value;
}

std::optional<ProfileStore::Unreadable> LayeredProfileStore::unreadable()
{
    if (std::optional<Unreadable> user = m_user->unreadable())
        return user;
    for (const SystemSettingsFile& file : m_systemFiles) {
        if (file.problem())
            return Unreadable{file.path(), *file.problem()};
    }
    return std::nullopt;
}

bool LayeredProfileStore::write(const std::string& section, const std::string& entry, const std::string& value)
{
    return m_user->write(section, entry, value);
}

std::string LayeredProfileStore::writeFailure()
{
    return m_user->writeFailure();
}

bool LayeredProfileStore::isLocked(const std::string& section, const std::string& entry)
{
    return systemValue(section, entry).locked;
}

}  // namespace platform
