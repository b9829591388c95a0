#pragma once
#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text of a settings file in INI form, kept line by line so that a change of
// one value leaves every other byte of the file as the user left it: comments,
// stray lines, other sections, line endings, a byte-order mark, UTF-16.
class IniDocument {
public:
    IniDocument() = default;
    // Nothing when the bytes are no text: NUL bytes or other control characters,
    // or UTF-16 that does not decode.
    static std::optional<IniDocument> parse(const QByteArray& bytes);

    // The last value of the entry in any section of that name.
    std::optional<std::string> value(std::string_view section, std::string_view entry) const;
    // Whether a section of that name is there, with entries or without.
    bool hasSection(std::string_view section) const { return endOfSection(section).has_value(); }
    // Replaces the entry's value in place, or adds the entry (and the section).
    void setValue(std::string_view section, std::string_view entry, std::string_view value);
    // The whole file, in the encoding it was read in.
    QByteArray bytes() const;

private:
    enum class Encoding { kUtf8, kUtf8WithMark, kUtf16LittleEndian, kUtf16BigEndian };
    struct Line {
        QByteArray text;    // without the line ending
        QByteArray ending;  // "\n", "\r\n", or empty on a last line without one
    };

    // Index of the line that holds the entry's value, if any.
    std::optional<std::size_t> findEntry(std::string_view section, std::string_view entry) const;
    // Index after the last entry of the last section of that name, if there is one.
    std::optional<std::size_t> endOfSection(std::string_view section) const;
    void insertLine(std::size_t index, QByteArray text);

    Encoding m_encoding = Encoding::kUtf8;
    std::vector<Line> m_lines;
    QByteArray m_newline = "\n";
};

}  // namespace platform
