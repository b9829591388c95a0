#pragma once
#include <chrono>
#include <string>
#include <utility>

#include "platform/linux/posix/FileDescriptor.h"

namespace platform {

// A new file beside another one, named "<file>.tmp-XXXXXX", for writing in
// whole before it takes the other's place. A save killed at the wrong moment
// leaves one behind; the next save removes those old enough to be abandoned.
class ScratchFile {
public:
    // Creates the file (mode 0666 less the umask); check isOpen().
    explicit ScratchFile(const std::string& besidePath);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    int fd() const { return m_file.get(); }
    const std::string& path() const { return m_path; }
    // The file has taken another's place under its own name: nothing to remove.
    void keep() { m_path.clear(); }
    // Hands the open descriptor over; the scratch name is still removed.
    FileDescriptor takeDescriptor() { return std::move(m_file); }
    // Closes the descriptor, reporting whether everything written reached the file.
    bool close();

    // A scratch file lives for a second at most while its save runs.
    static constexpr std::chrono::seconds kAbandonedAfter{60};
    // Removes the regular files of our naming beside besidePath that have not
    // been written to for kAbandonedAfter.
    static void removeAbandoned(const std::string& besidePath);

private:
    FileDescriptor m_file;
    std::string m_path;
};

}  // namespace platform
