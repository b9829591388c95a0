/*
 * Reads a file into the caller's buffer and returns a view of it, so the text lasts only as long
 * as that buffer. The path version goes through the directory-relative one.
 */
#include "platform/linux/perfstats/ProcFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

std::optional<std::string_view> readProcFile(const std::filesystem::path& file, std::span<char> buffer)
{
    return readProcFileAt(AT_FDCWD, file.c_str(), buffer);
}

std::optional<std::string_view> readProcFileAt(int directoryFd, const char* name, std::span<char> buffer)
{
    const FileDescriptor file(::openat(directoryFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.isOpen())
        return std::nullopt;
    std::size_t length = 0;
    bool complete = false;
    while (length < buffer.size()) {
        const ssize_t count = ::read(file.get(), buffer.data() + length, buffer.size() - length);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            complete = count == 0;
            break;
        }
        length += static_cast<std::size_t>(count);
    }

    std::string_view text(buffer.data(), length);
    // Only a read of zero bytes proves the end, so a read error or an exactly filled buffer lands
    // here too: "12\n34" in five bytes yields "12". Without a newline the text is empty, not
    // nullopt.
    if (!complete) {
        const std::size_t lastNewline = text.rfind('\n');
        text = text.substr(0, lastNewline == std::string_view::npos ? 0 : lastNewline);
    }
    return text;
}

}  // namespace platform
