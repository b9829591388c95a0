#pragma once
#include <sys/types.h>

#include <QByteArray>
#include <optional>
#include <string>

namespace platform {

// Reading and replacing a file that must be a regular one. Nothing else is ever
// opened for reading or writing: a FIFO would block, a device would be read or
// overwritten, a directory is no settings file.
class RegularFile {
public:
    // Far above any settings file a person writes: the bound only keeps a
    // runaway file from exhausting memory.
    static constexpr qsizetype kMaxBytes = qsizetype{64} << 20;

    enum class Status { kAbsent, kRead, kUnusable };
    struct Contents {
        Status status = Status::kAbsent;
        QByteArray bytes;
        mode_t mode = 0;
        std::string problem;  // why it is unusable, in a few words
    };
    // Absent when nothing is there (or a symlink leads nowhere); Unusable for
    // anything but a readable regular file of at most kMaxBytes. Symlinks are
    // followed only when asked to.
    static Contents read(const std::string& path, bool followLinks);

    struct Target {
        std::string path;     // empty when there is none
        std::string problem;  // why there is none, in a few words
    };
    // Where a save must put the new file: the path itself when nothing or a
    // regular file is there, the final target of a symlink that leads to a
    // regular file; none for any other kind of file.
    static Target replacementTarget(const std::string& path);

    // Writes the bytes to a scratch file beside target and puts it in target's
    // place in one step, with the given permissions (or those of a new file).
    // Nothing when it did; else why not, in a few words.
    static std::optional<std::string> replace(const std::string& target, const QByteArray& bytes,
                                              std::optional<mode_t> mode);
};

}  // namespace platform
