/*
 * Creates a uniquely named file and ties its name to the object's lifetime: the destructor removes
 * it unless keep() has cleared m_path. Files whose process died before that are found by
 * removeAbandoned(), which recognises them by the same marker, length and characters that the
 * constructor uses. Those constants must therefore change together.
 */
#include "platform/linux/settings/ScratchFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <string_view>

namespace platform {
namespace {

constexpr std::string_view kMarker = ".tmp-";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kRandomCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kCreateAttempts = 100;

struct SplitPath {
    std::string directory;
    std::string name;
};

// "/a/b.ini" gives "/a" and "b.ini", "/b.ini" gives "/" and "b.ini", and a bare "b.ini" is looked
// for in ".".
SplitPath split(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string randomSuffix()
{
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive, hence the 61 for 62 characters.
    std::uniform_int_distribution<std::size_t> pick(0, kRandomCharacters.size() - 1);
    std::string suffix;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        suffix += kRandomCharacters[pick(generator)];
    return suffix;
}

// Decides what may be deleted, so the whole name has to fit: for "settings.ini" exactly 12 + 5 + 6
// = 23 characters, as in "settings.ini.tmp-aB3xY9".
bool isOurName(std::string_view entry, std::string_view fileName)
{
    if (entry.size() != fileName.size() + kMarker.size() + kRandomLength || !entry.starts_with(fileName))
        return false;
    entry.remove_prefix(fileName.size());
    if (!entry.starts_with(kMarker))
        return false;
    entry.remove_prefix(kMarker.size());
    return entry.find_first_not_of(kRandomCharacters) == std::string_view::npos;
}

}  // namespace

ScratchFile::ScratchFile(const std::string& besidePath)
{
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        const std::string path = besidePath + std::string(kMarker) + randomSuffix();
        // O_EXCL makes an existing name fail with EEXIST, so no other save's scratch file is ever
        // opened here.
        m_file.reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (m_file.isOpen()) {
            m_path = path;
            return;
        }
        // Only a name already taken is worth another try; a missing directory or a denied
        // permission would fail each time.
        if (errno != EEXIST)
            return;
    }
}

ScratchFile::~ScratchFile()
{
    close();
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

bool ScratchFile::close()
{
    // The descriptor is released before closing, so a second call finds nothing open and returns
    // true.
    return !m_file.isOpen() || ::close(m_file.release()) == 0;
}

void ScratchFile::removeAbandoned(const std::string& besidePath)
{
    const SplitPath where = split(besidePath);
    DIR* directory = ::opendir(where.directory.c_str());
    if (!directory)
        return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(directory)) {
        if (!isOurName(entry->d_name, where.name))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (now - status.st_mtime >= kAbandonedAfter.count())
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
    }
    ::closedir(directory);
}

}  // namespace platform
