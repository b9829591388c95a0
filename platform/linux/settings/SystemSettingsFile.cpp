/*
 * Reads an administrator's settings file once, in the constructor, and answers from that parse.
 * Locks are not known to the INI parser: they are looked up as specially spelt section and entry
 * names, which value() and locks() build with the same two helpers.
 */
#include "platform/linux/settings/SystemSettingsFile.h"

#include "platform/linux/settings/RegularFile.h"

namespace platform {
namespace {

// KDE's mark of an immutable entry or group.
constexpr std::string_view kLockMark = "[$i]";

std::string lockedSection(std::string_view section)
{
    // "[Settings][$i]" reads as a section named "Settings][$i".
    std::string name(section);
    // The parser strips the header's last bracket, so the mark is added without its own:
    // "Settings" becomes "Settings][$i".
    name += ']';
    name += kLockMark.substr(0, kLockMark.size() - 1);
    return name;
}

std::string lockedEntry(std::string_view entry)
{
    return std::string(entry) + std::string(kLockMark);
}

}  // namespace

SystemSettingsFile::SystemSettingsFile(std::string path) : m_path(std::move(path))
{
    // An absent file sets neither m_document nor m_problem; it then gives no values and locks
    // nothing.
    const RegularFile::Contents contents = RegularFile::read(m_path, true);
    if (contents.status == RegularFile::Status::kUnusable) {
        m_problem = contents.problem;
    } else if (contents.status == RegularFile::Status::kRead) {
        m_document = IniDocument::parse(contents.bytes);
        if (!m_document)
            m_problem = "it holds no text (binary data, or UTF-16 without a byte-order mark)";
    }
}

std::optional<std::string> SystemSettingsFile::value(std::string_view section, std::string_view entry) const
{
    if (!m_document)
        return std::nullopt;
    // Kept in a local because the loop's first pair only views it.
    const std::string group = lockedSection(section);
    // The order is the precedence: the locked section, then "Key[$i]" in the plain section, then
    // plain "Key".
    for (const auto& [inSection, name] : {std::pair<std::string_view, std::string>{group, std::string(entry)},
                                          {section, lockedEntry(entry)},
                                          {section, std::string(entry)}}) {
        if (std::optional<std::string> found = m_document->value(inSection, name))
            return found;
    }
    return std::nullopt;
}

bool SystemSettingsFile::locks(std::string_view section, std::string_view entry) const
{
    // The section's presence is enough, so a locked section also locks entries it does not list.
    return m_document
        && (m_document->hasSection(lockedSection(section))
            || m_document->value(section, lockedEntry(entry)).has_value());
}

}  // namespace platform
