#pragma once
#include <chrono>
#include <optional>
#include <string>

#include "platform/linux/settings/IniDocument.h"
#include "platform/services/ProfileStore.h"

namespace platform {

// The profile store as an INI file per application:
// $XDG_CONFIG_HOME/<company>/<application>.ini, one group per section.
//
// Paths are bytes, as the system gives and takes them: a name that is not
// UTF-8 still names the same folder.
//
// The file is read once, at the first read; the values come from that one
// reading, and a save puts in its place what it wrote. A file that is there
// but cannot be read (no regular file, no permission, no text, too large, a
// path that does not resolve) gives no values and is reported as unreadable.
//
// Each write either stores its value in a well-formed file, keeping everything
// else in it, or fails, leaves every file as it was and keeps why. Only regular files are
// read or replaced; a symlink to one keeps working, its target being replaced.
// No read waits; a write waits at most kLockPatience for another's save.
class SettingsProfileStore final : public ProfileStore {
public:
    // configHome: the directory that holds the makers' folders, e.g. ~/.config;
    // empty when there is none, and then nothing is read or written.
    explicit SettingsProfileStore(std::string configHome);
    // The user's configuration directory by the XDG rules: $XDG_CONFIG_HOME when
    // it is an absolute path, else ~/.config, home being $HOME or, without it,
    // the home the password database gives the user.
    static std::string defaultConfigHome();

    void open(const std::string& company, const std::string& application) override;
    std::optional<std::string> read(const std::string& section, const std::string& entry) override;
    std::optional<Unreadable> unreadable() override;
    bool write(const std::string& section, const std::string& entry, const std::string& value) override;
    // Names the file or folder in the way and why, both as printable text cut to a readable length.
    std::string writeFailure() override { return m_writeFailure; }
    // Only the system's files lock values; the user's own file locks none.
    bool isLocked(const std::string&, const std::string&) override { return false; }

    const std::string& filePath() const { return m_filePath; }

    // How long a write waits for another program's save to finish: long, as a
    // disk busy with other work can hold a save's syncs for seconds.
    static constexpr std::chrono::milliseconds kLockPatience{10000};

private:
    // What the one reading of the file found.
    struct Reading {
        std::optional<IniDocument> document;  // nothing when absent or unreadable
        std::optional<std::string> problem;   // why it is unreadable
    };
    const Reading& reading();

    // Why a save did not happen: the file or folder in the way, and what is wrong with it.
    struct Refusal {
        std::string location;  // any bytes; empty when there is no place for settings at all
        std::string reason;
    };
    // mkdir -p: each missing folder on the way, with the permissions of a new
    // folder. Nothing when they are all there.
    static std::optional<Refusal> makeDirectories(const std::string& path);
    // Nothing when the value was saved.
    std::optional<Refusal> save(const std::string& section, const std::string& entry, const std::string& value);

    std::string m_configHome;
    std::string m_filePath;
    std::optional<Reading> m_reading;
    std::string m_writeFailure;
};

}  // namespace platform
