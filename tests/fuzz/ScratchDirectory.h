#pragma once
#include <filesystem>
#include <string_view>

// A directory of the fuzz target's own, emptied for every input and removed at
// exit; the readers under test are given files made in it from the input.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    void clear();
    // relative: a path made by the target, never one taken from the input.
    void write(const std::filesystem::path& relative, std::string_view content);

private:
    std::filesystem::path m_path;
};
