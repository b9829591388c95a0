#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/linux/settings/SystemSettingsFile.h"
#include "platform/services/ProfileStore.h"

namespace platform {

// The user's settings over the administrator's, by the XDG rules: a value in the
// user's store wins, then the system files <dir>/<company>/<application>.ini of
// the system directories in order, earlier ones first, then the built-in
// defaults. A value a system file locks is what the system files say, whatever
// the user's store holds; as in KDE, a lock also keeps the more important files
// from changing it. Saving writes the user's store alone. A system file that is
// there but cannot be read makes the settings unreadable, as the user's would.
class LayeredProfileStore final : public ProfileStore {
public:
    // systemDirectories: most important first, as XDG_CONFIG_DIRS lists them.
    LayeredProfileStore(std::unique_ptr<ProfileStore> user, std::vector<std::string> systemDirectories);
    // $XDG_CONFIG_DIRS by the XDG rules: its absolute paths (relative ones are
    // ignored), or /etc/xdg when it names none. Paths are bytes.
    static std::vector<std::string> defaultSystemDirectories();

    void open(const std::string& company, const std::string& application) override;
    std::optional<std::string> read(const std::string& section, const std::string& entry) override;
    std::optional<Unreadable> unreadable() override;
    bool write(const std::string& section, const std::string& entry, const std::string& value) override;
    std::string writeFailure() override;
    bool isLocked(const std::string& section, const std::string& entry) override;

private:
    struct SystemValue {
        std::optional<std::string> value;
        bool locked = false;
    };
    SystemValue systemValue(const std::string& section, const std::string& entry) const;

    std::unique_ptr<ProfileStore> m_user;
    std::vector<std::string> m_systemDirectories;
    // Most important first.
    std::vector<SystemSettingsFile> m_systemFiles;
};

}  // namespace platform
