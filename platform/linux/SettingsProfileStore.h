#pragma once
#include <QString>

#include "platform/services/ProfileStore.h"

namespace platform {

// The profile store as an INI file per application:
// $XDG_CONFIG_HOME/<company>/<application>.ini, one group per section.
class SettingsProfileStore : public ProfileStore {
public:
    // configHome: the directory that holds the makers' folders, e.g. ~/.config.
    explicit SettingsProfileStore(QString configHome);
    // The user's configuration directory by the XDG rules.
    static QString defaultConfigHome();

    void open(const std::string& company, const std::string& application) override;
    std::optional<std::string> read(const std::string& section, const std::string& entry) override;
    bool write(const std::string& section, const std::string& entry, const std::string& value) override;

    QString filePath() const { return m_filePath; }

private:
    QString m_configHome;
    QString m_filePath;
};

}  // namespace platform
