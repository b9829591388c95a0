/*
 * Takes the lock by making a finished lock file appear in one step: acquire() writes the owner's
 * text to a scratch file, puts a kernel lock on it and links it to lockPath(). If that name is
 * taken, inspect() decides between retrying, waiting, giving up and replacing a dead owner's file.
 * Holding the lock thus means both having the name and keeping the kernel lock through m_held,
 * until release() gives up the name first and the descriptor second.
 */
#include "platform/linux/settings/SettingsFileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// Compares device and inode, since a path can come to name a different file while the old one is
// still open.
bool isStillAt(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && sameFile(open, named);
}

std::optional<LockOwner> ownerNamedIn(const FileDescriptor& file)
{
    char text[4096];
    const ssize_t size = file.isOpen() ? ::pread(file.get(), text, sizeof text, 0) : -1;
    // A file that is not open or cannot be read becomes an empty text, which parse() refuses, so
    // the caller sees no owner.
    return LockOwner::parse(QByteArray(text, size > 0 ? size : 0));
}

}  // namespace

SettingsFileLock::SettingsFileLock(std::string settingsPath) : m_settingsPath(std::move(settingsPath)) {}

SettingsFileLock::~SettingsFileLock()
{
    release();
}

bool SettingsFileLock::acquire(std::chrono::milliseconds patience)
{
    m_failure.clear();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    const std::string path = lockPath();

    ScratchFile candidate(m_settingsPath);
    const QByteArray owner = LockOwner::thisProcess().text();
    if (!candidate.isOpen()) {
        m_failure = std::strerror(errno);
        return false;
    }
    const ssize_t written = ::write(candidate.fd(), owner.constData(), owner.size());
    if (written != owner.size()) {
        m_failure = std::strerror(written < 0 ? errno : ENOSPC);
        return false;
    }
    // Locked before it gets its public name, so others never see the lock file without its kernel
    // lock. The lock belongs to the open file and moves with the descriptor into m_held.
    if (::flock(candidate.fd(), LOCK_EX | LOCK_NB) != 0) {
        m_failure = std::strerror(errno);
        return false;
    }

    for (;;) {
        // link() fails with EEXIST instead of overwriting, so of several competing saves just one
        // succeeds. The candidate's destructor then removes the scratch name, while the lock's
        // name keeps the file alive.
        if (::link(candidate.path().c_str(), path.c_str()) == 0) {
            m_held = candidate.takeDescriptor();
            return true;
        }
        if (errno != EEXIST) {
            m_failure = std::strerror(errno);
            return false;
        }
        // Lives until the end of this round, so the old file's kernel lock lasts beyond the rename
        // below.
        FileDescriptor abandoned;
        switch (inspect(abandoned, m_failure)) {
        case Found::kVanished:
            // Acquired and released in between: retry at once, within the bound.
            if (std::chrono::steady_clock::now() > deadline) {
                m_failure = "other saves kept taking it";
                return false;
            }
            continue;
        case Found::kNoLockFile:
            return false;
        case Found::kAbandoned:
            // Under the old file's kernel lock no one else can replace it meanwhile.
            if (::rename(candidate.path().c_str(), path.c_str()) != 0) {
                m_failure = std::strerror(errno);
                return false;
            }
            candidate.keep();
            m_held = candidate.takeDescriptor();
            return true;
        case Found::kKept:
            break;
        }
        // Gives up when the next try would come too late. With a patience of 25 ms, tries come at
        // about 0, 10 and 20 ms, and the third gives up as 30 exceeds 25; with none, a kept lock
        // fails at once.
        if (std::chrono::steady_clock::now() + kRetryInterval > deadline) {
            m_failure = keeper();
            return false;
        }
        std::this_thread::sleep_for(kRetryInterval);
    }
}

SettingsFileLock::Found SettingsFileLock::inspect(FileDescriptor& abandoned, std::string& problem) const
{
    const std::string path = lockPath();
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT)
            return Found::kVanished;
        problem = std::strerror(errno);
        return Found::kNoLockFile;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "it is no regular file";
        return Found::kNoLockFile;
    }
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // The file was there for lstat() and has been removed since, which is a release and no error.
    if (!file.isOpen() && errno == ENOENT)
        return Found::kVanished;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0) {
        problem = std::strerror(errno);
        return Found::kNoLockFile;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "it is no regular file";
        return Found::kNoLockFile;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return Found::kKept;
    // Its owner may have released it and another acquired it in between.
    if (!isStillAt(file.get(), path))
        return Found::kVanished;

    const std::optional<LockOwner> owner = ownerNamedIn(file);
    // A free kernel lock is not proof enough: the owner may be on another machine, or the text may
    // name nobody. In doubt the file counts as kept.
    if (!owner || !owner->isProvablyGone())
        return Found::kKept;
    // Handing over the descriptor hands over the kernel lock just taken on the old file.
    abandoned = std::move(file);
    return Found::kAbandoned;
}

std::string SettingsFileLock::keeper() const
{
    const FileDescriptor file(::open(lockPath().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const std::optional<LockOwner> owner = ownerNamedIn(file);
    // This also covers a lock file that has vanished or cannot be opened by now.
    if (!owner)
        return "it is kept by an owner it does not name: remove it if no other save is running";
    return "it is locked by process " + std::to_string(owner->pid) + " (" + owner->program.toStdString() + ") on "
        + owner->hostName.toStdString();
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
