#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// "--help" and "--version", answered on standard output without starting the
// program: a dialog whose default button suspends is no answer to "--help".
class InformationRequest {
public:
    // Only a command line of exactly one of these words asks; any other is the program's.
    static InformationRequest of(const std::vector<std::string>& arguments);

    bool asked() const { return m_kind != Kind::kNone; }
    // Prints the answer; settingsFile is where the settings of appName live.
    // False when it could not be written (errno says why), as to a full disk.
    bool answer(std::FILE* stream, const std::string& appName, const std::string& settingsFile) const;

private:
    enum class Kind { kNone, kHelp, kVersion };
    explicit InformationRequest(Kind kind) : m_kind(kind) {}

    Kind m_kind;
};

}  // namespace platform
