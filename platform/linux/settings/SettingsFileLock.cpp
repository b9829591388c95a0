#include "platform/linux/settings/SettingsFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/linux/settings/LockOwner.h"
#include "platform/linux/settings/ScratchFile.h"

namespace platform {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{10};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool isStillAt(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

}  // namespace

SettingsFileLock::SettingsFileLock(std::string settingsPath) : m_settingsPath(std::move(settingsPath)) {}

SettingsFileLock::~SettingsFileLock()
{
    release();
}

bool SettingsFileLock::acquire(std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::string path = lockPath();

    ScratchFile candidate(m_settingsPath);
    const QByteArray owner = LockOwner::thisProcess().text();
    if (!candidate.isOpen() || ::write(candidate.fd(), owner.constData(), owner.size()) != owner.size()
        || ::flock(candidate.fd(), LOCK_EX | LOCK_NB) != 0)
        return false;

    for (;;) {
        if (::link(candidate.path().c_str(), path.c_str()) == 0) {
            m_held = candidate.takeDescriptor();
            return true;
        }
        if (errno != EEXIST)
            return false;
        FileDescriptor abandoned;
        switch (inspect(abandoned)) {
        case Found::kVanished:
            // Acquired and released in between: retry at once, within the bound.
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            continue;
        case Found::kNoLockFile:
            return false;
        case Found::kAbandoned:
            // Under the old file's kernel lock no one else can replace it meanwhile.
            if (::rename(candidate.path().c_str(), path.c_str()) != 0)
                return false;
            candidate.keep();
            m_held = candidate.takeDescriptor();
            return true;
        case Found::kKept:
            break;
        }
        if (std::chrono::steady_clock::now() + kRetryInterval > deadline)
            return false;
        std::this_thread::sleep_for(kRetryInterval);
    }
}

SettingsFileLock::Found SettingsFileLock::inspect(FileDescriptor& abandoned) const
{
    const std::string path = lockPath();
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Found::kVanished : Found::kNoLockFile;
    if (!S_ISREG(status.st_mode))
        return Found::kNoLockFile;
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.isOpen())
        return errno == ENOENT ? Found::kVanished : Found::kNoLockFile;
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Found::kNoLockFile;
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return Found::kKept;
    // Its owner may have released it and another acquired it in between.
    if (!isStillAt(file.get(), path))
        return Found::kVanished;

    char text[4096];
    const ssize_t size = ::pread(file.get(), text, sizeof text, 0);
    const std::optional<LockOwner> owner = LockOwner::parse(QByteArray(text, size > 0 ? size : 0));
    if (!owner || !owner->isProvablyGone())
        return Found::kKept;
    abandoned = std::move(file);
    return Found::kAbandoned;
}

void SettingsFileLock::release()
{
    if (!m_held.isOpen())
        return;
    // Removed while still held, so that a waiter never takes a lock file that is gone.
    if (isStillAt(m_held.get(), lockPath()))
        ::unlink(lockPath().c_str());
    m_held.reset();
}

}  // namespace platform
