#pragma once
#include <chrono>
#include <string>

#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// The lock that serialises the saves of one settings file: "<file>.lock".
//
// The lock file is made whole in a scratch file and linked into place, so it
// never exists without its owner's name. Its owner holds a kernel lock on it
// for as long as it owns it, which tells a live owner from a dead one on this
// machine. A lock nobody holds is taken over only when the owner it names is
// provably gone; anything else keeps the lock, and the save fails.
class SettingsFileLock {
public:
    explicit SettingsFileLock(std::string settingsPath);
    ~SettingsFileLock();
    SettingsFileLock(const SettingsFileLock&) = delete;
    SettingsFileLock& operator=(const SettingsFileLock&) = delete;

    // Waits at most `patience` for a lock that is held or whose owner is unknown;
    // fails at once when the lock file is no regular file.
    bool acquire(std::chrono::milliseconds patience);
    void release();
    // Why the last acquire failed, in a few words (who holds the lock, when
    // its file says); empty after one that succeeded.
    const std::string& failure() const { return m_failure; }

private:
    std::string lockPath() const { return m_settingsPath + ".lock"; }

    enum class Found { kVanished, kKept, kAbandoned, kNoLockFile };
    // Looks at the lock file in place; for an abandoned one, `abandoned` holds it
    // under the kernel lock until it has been replaced.
    // A lock file that is no lock says in `problem` why.
    Found inspect(FileDescriptor& abandoned, std::string& problem) const;
    // Who keeps the lock, as its file names them.
    std::string keeper() const;

    std::string m_settingsPath;
    FileDescriptor m_held;
    std::string m_failure;
};

}  // namespace platform
