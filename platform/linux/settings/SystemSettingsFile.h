#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/settings/IniDocument.h"

namespace platform {

// A settings file the administrator keeps for every user (under /etc/xdg), read
// once and never written. It may lock values as KDE's configuration files do: an
// entry written "Key[$i]=value" is locked, and so is every entry of a section
// headed "[Section][$i]", even one the file does not set. The file rules are the
// user's file's: a regular file, or a symlink to one, within the size bound.
class SystemSettingsFile {
public:
    explicit SystemSettingsFile(std::string path);

    const std::string& path() const { return m_path; }
    // Why the file is there but cannot be read; nothing when it was read or is not there.
    const std::optional<std::string>& problem() const { return m_problem; }

    // The value the file sets, a locked one before a plain one.
    std::optional<std::string> value(std::string_view section, std::string_view entry) const;
    bool locks(std::string_view section, std::string_view entry) const;

private:
    std::string m_path;
    std::optional<IniDocument> m_document;
    std::optional<std::string> m_problem;
};

}  // namespace platform
