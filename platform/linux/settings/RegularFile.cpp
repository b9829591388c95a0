/*
 * Reads settings files with a check of their kind before and after opening, and replaces them by
 * renaming a finished scratch file over them. A caller that saves asks replacementTarget() for the
 * real path first, since a rename onto a symbolic link would replace the link and not the file it
 * leads to. Failures travel as short texts, mostly taken from errno, so errno has to be read
 * before another call can change it.
 */
#include "platform/linux/settings/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/linux/posix/FileDescriptor.h"
#include "platform/linux/settings/ScratchFile.h"

namespace platform {
namespace {

// Keeps writing until nothing is left, because write() may take only part: of 10000 bytes it may
// accept 4096, and the next round then starts at byte 4096 with 5904 to go. On false, errno holds
// the reason.
bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return false;
        // A file system that takes nothing and says no error is full all the same.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The rename is only durable once the directory that holds it is.
void syncDirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    // For "/settings.ini" the slash is at 0 and one character is kept, so the directory is "/" and
    // not an empty string.
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const FileDescriptor handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The new file is in place whatever this says; there is nothing to undo.
    if (handle.isOpen())
        ::fsync(handle.get());
}

RegularFile::Contents unusable(std::string problem)
{
    return {RegularFile::Status::kUnusable, {}, 0, std::move(problem)};
}

// Only a file that is not there reads as absent; any other failure as unusable, with its reason.
RegularFile::Contents afterError(int error)
{
    // Default contents have the status kAbsent.
    if (error == ENOENT)
        return {};
    return unusable(std::strerror(error));
}

std::string whatKindOfFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a directory";
    if (S_ISFIFO(mode))
        return "it is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device";
    if (S_ISSOCK(mode))
        return "it is a socket";
    if (S_ISLNK(mode))
        return "it is a symbolic link";
    return "it is no regular file";
}

std::string tooLarge()
{
    return "it is larger than " + std::to_string(RegularFile::kMaxBytes >> 20) + " MiB";
}

}  // namespace

RegularFile::Contents RegularFile::read(const std::string& path, bool followLinks)
{
    struct stat status {};
    const int found = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (found != 0)
        return afterError(errno);
    if (!S_ISREG(status.st_mode))
        return unusable(whatKindOfFile(status.st_mode));
    // Refuses a file already known to be too large before any memory is reserved for it.
    if (status.st_size > kMaxBytes)
        return unusable(tooLarge());

    // Non-blocking, in case a FIFO took the file's place since the look above.
    const FileDescriptor file(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW)));
    if (!file.isOpen())
        return afterError(errno);
    // The path may name another file by now, so kind, size and mode are taken again from the
    // descriptor that is really read.
    if (::fstat(file.get(), &status) != 0)
        return afterError(errno);
    if (!S_ISREG(status.st_mode))
        return unusable(whatKindOfFile(status.st_mode));

    Contents contents{Status::kRead, {}, status.st_mode, {}};
    contents.bytes.reserve(static_cast<qsizetype>(status.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return afterError(errno);
        if (got == 0)
            return contents;
        contents.bytes.append(buffer, got);
        // The file can grow while it is read, so the limit is also applied to the bytes received;
        // they exceed it by one buffer at most.
        if (contents.bytes.size() > kMaxBytes)
            return unusable(tooLarge());
    }
}

RegularFile::Target RegularFile::replacementTarget(const std::string& path)
{
    struct stat status {};
    // lstat() looks at the link itself, which lets the cases below tell a link from a plain file.
    // A path with nothing there is a valid target for a first save.
    if (::lstat(path.c_str(), &status) != 0)
        return errno == ENOENT ? Target{path, {}} : Target{{}, std::strerror(errno)};
    if (S_ISREG(status.st_mode))
        return {path, {}};
    if (!S_ISLNK(status.st_mode))
        return {{}, whatKindOfFile(status.st_mode)};
    // A link kept by a dotfile manager: its target is the settings file.
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved))
        return {{}, errno == ENOENT ? "it is a symbolic link to nothing" : std::strerror(errno)};
    if (::stat(resolved, &status) != 0)
        return {{}, std::strerror(errno)};
    if (!S_ISREG(status.st_mode))
        return {{}, whatKindOfFile(status.st_mode)};
    return {resolved, {}};
}

std::optional<std::string> RegularFile::replace(const std::string& target, const QByteArray& bytes,
                                                std::optional<mode_t> mode)
{
    // The scratch file lies beside the target because rename() works only within one file system.
    // Every early return below leaves the target untouched, and the destructor removes the scratch
    // file.
    ScratchFile scratch(target);
    if (!scratch.isOpen())
        return std::strerror(errno);
    // fchmod() is not subject to the umask, so the given permissions arrive exactly; without a
    // mode, those from the creation remain.
    if (mode && ::fchmod(scratch.fd(), *mode & 07777) != 0)
        return std::strerror(errno);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (!writeAll(scratch.fd(), bytes) || ::fsync(scratch.fd()) != 0 || !scratch.close())
        return std::strerror(errno);
    if (::rename(scratch.path().c_str(), target.c_str()) != 0)
        return std::strerror(errno);
    // The scratch name no longer exists after the rename, so the destructor must not try to remove
    // it.
    scratch.keep();
    syncDirectoryOf(target);
    return std::nullopt;
}

}  // namespace platform
