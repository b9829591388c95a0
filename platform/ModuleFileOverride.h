#pragma once
#include <string>
#include <utility>

namespace platform {

// Makes GetModuleFileNameA report another executable for the object's lifetime:
// tests run the program as if it had been installed or renamed elsewhere.
class ModuleFileOverride {
public:
    explicit ModuleFileOverride(std::string path) : m_previous(std::exchange(s_path, std::move(path))) {}
    ~ModuleFileOverride() { s_path = std::move(m_previous); }
    ModuleFileOverride(const ModuleFileOverride&) = delete;
    ModuleFileOverride& operator=(const ModuleFileOverride&) = delete;

    // The path in force; empty when there is no override.
    static const std::string& path() { return s_path; }

private:
    inline static std::string s_path;
    std::string m_previous;
};

}  // namespace platform
