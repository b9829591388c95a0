#pragma once
#include <QString>
#include <chrono>

#include "platform/services/ProfileStore.h"

namespace platform {

// The profile store as an INI file per application:
// $XDG_CONFIG_HOME/<company>/<application>.ini, one group per section.
//
// Each write either stores its value in a well-formed file, keeping everything
// else in it, or fails and leaves every file as it was. Only regular files are
// read or replaced; a symlink to one keeps working, its target being replaced.
// No read waits; a write waits at most kLockPatience for another's save.
class SettingsProfileStore final : public ProfileStore {
public:
    // configHome: the directory that holds the makers' folders, e.g. ~/.config;
    // empty when there is none, and then nothing is read or written.
    explicit SettingsProfileStore(QString configHome);
    // The user's configuration directory by the XDG rules: $XDG_CONFIG_HOME when
    // it is an absolute path, else ~/.config, home being $HOME or, without it,
    // the home the password database gives the user.
    static QString defaultConfigHome();

    void open(const std::string& company, const std::string& application) override;
    std::optional<std::string> read(const std::string& section, const std::string& entry) override;
    bool write(const std::string& section, const std::string& entry, const std::string& value) override;

    QString filePath() const { return m_filePath; }

    // How long a write waits for another program's save to finish: long, as a
    // disk busy with other work can hold a save's syncs for seconds.
    static constexpr std::chrono::milliseconds kLockPatience{10000};

private:
    QString m_configHome;
    QString m_filePath;
};

}  // namespace platform
