/*
 * Holds an INI file as lines, each with its own ending, so that a save changes only what
 * setValue() touched. parse() finds the encoding from the leading mark and keeps the text as UTF-8
 * bytes when it was UTF-16; bytes() joins the lines and restores encoding and mark. Lookups keep
 * no index: findEntry() and endOfSection() walk the lines afresh, reading each through
 * sectionHeader() and entryOf(), so an edit leaves nothing else to update.
 */
#include "platform/linux/settings/IniDocument.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LittleEndianMark[] = "\xFF\xFE";
constexpr char kUtf16BigEndianMark[] = "\xFE\xFF";

QByteArray bytesOf(std::string_view text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Text as a person writes it; a NUL or another control character means the
// file holds something else, which a save must not rewrite as text.
bool isText(const QByteArray& text)
{
    for (const char c : text) {
        // Where char is signed, the bytes of a non-ASCII UTF-8 character are negative and would
        // count as control characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f')
            return false;
    }
    return true;
}

std::optional<QByteArray> decodeUtf16(const QByteArray& bytes, QStringConverter::Encoding encoding)
{
    // UTF-16 comes in units of two bytes. A decoder that keeps state can hold a lone last byte
    // back as unfinished instead of reporting an error, and a save would then lose it.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // A second mark after the first is text and must come back as it was.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text.toUtf8();
}

QByteArray encodeUtf16(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
    // Without the WriteBom flag the encoder adds no mark of its own; bytes() puts it in front.
    QStringEncoder encoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    return encoder(QString::fromUtf8(utf8));
}

// "[name]"; a line that opens a bracket but does not close it starts a section
// no one can ask for.
std::optional<std::optional<QByteArray>> sectionHeader(const QByteArray& text)
{
    const QByteArray line = text.trimmed();
    if (!line.startsWith('['))
        return std::nullopt;
    // The outer optional tells that the line is a header, the inner one holds its name. Without a
    // name the callers' current section matches nothing, so the entries below are not taken for
    // the section above.
    if (!line.endsWith(']'))
        return std::optional<QByteArray>();
    return std::optional<QByteArray>(QByteArray::fromPercentEncoding(line.mid(1, line.size() - 2).trimmed()));
}

struct Entry {
    QByteArray name;
    // Counted in the untrimmed line, so that setValue() can cut the line there.
    qsizetype valueStart = 0;
};

// "name=value", names percent-encoded or plain; comments start with ; or #.
std::optional<Entry> entryOf(const QByteArray& text)
{
    const QByteArray line = text.trimmed();
    if (line.isEmpty() || line.startsWith('[') || line.startsWith(';') || line.startsWith('#'))
        return std::nullopt;
    // The first sign splits the line, later ones belong to the value: "  path = a=b" has its sign
    // at 7 and its value at 9, giving "path" and "a=b".
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    qsizetype start = equals + 1;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    return Entry{QByteArray::fromPercentEncoding(text.left(equals).trimmed()), start};
}

std::string valueOf(const QByteArray& text, const Entry& entry)
{
    QByteArray value = text.mid(entry.valueStart).trimmed();
    // One outer pair of quotes is taken off after trimming, so spaces inside it survive. The size
    // check keeps a lone quote, which both starts and ends the value, as it is.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2);
    return value.toStdString();
}

}  // namespace

std::optional<IniDocument> IniDocument::parse(const QByteArray& bytes)
{
    IniDocument document;
    QByteArray text;
    if (bytes.startsWith(kUtf8Mark)) {
        document.m_encoding = Encoding::kUtf8WithMark;
        text = bytes.mid(3);
    } else if (bytes.startsWith(kUtf16LittleEndianMark) || bytes.startsWith(kUtf16BigEndianMark)) {
        const bool little = bytes.startsWith(kUtf16LittleEndianMark);
        document.m_encoding = little ? Encoding::kUtf16LittleEndian : Encoding::kUtf16BigEndian;
        const std::optional<QByteArray> decoded =
            decodeUtf16(bytes.mid(2), little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        if (!decoded)
            return std::nullopt;
        text = *decoded;
    } else {
        // Not checked for being valid UTF-8, so bytes of another encoding stay unchanged in their
        // lines. UTF-16 without a mark is refused by isText() at the zero byte of a plain ASCII
        // letter.
        text = bytes;
    }
    if (!isText(text))
        return std::nullopt;

    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf('\n', start);
        const qsizetype end = newline < 0 ? text.size() : newline;
        // "a=1\r\nb=2" gives "a=1" with "\r\n", then "b=2" with no ending. A newline at the very
        // end of the text adds no empty line after it.
        Line line{text.mid(start, end - start), newline < 0 ? QByteArray() : QByteArray("\n")};
        if (line.text.endsWith('\r') && newline >= 0) {
            line.text.chop(1);
            line.ending = "\r\n";
        }
        document.m_lines.push_back(std::move(line));
        start = end + 1;
    }
    // Inserted lines take the first ending found in the file; lines with other endings keep
    // theirs.
    for (const Line& line : document.m_lines) {
        if (!line.ending.isEmpty()) {
            document.m_newline = line.ending;
            break;
        }
    }
    return document;
}

std::optional<std::size_t> IniDocument::findEntry(std::string_view section, std::string_view entry) const
{
    const QByteArray wantedSection = bytesOf(section);
    const QByteArray wantedEntry = bytesOf(entry);
    std::optional<QByteArray> current;
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const QByteArray& text = m_lines[i].text;
        if (const auto header = sectionHeader(text)) {
            current = *header;
        } else if (const auto parsed = entryOf(text);
                   parsed && current == wantedSection && parsed->name == wantedEntry) {
            // The search goes on, so the last of several equal entries wins, also across repeated
            // sections. value() and setValue() thus meet on the same line.
            found = i;
        }
    }
    return found;
}

std::optional<std::size_t> IniDocument::endOfSection(std::string_view section) const
{
    const QByteArray wanted = bytesOf(section);
    std::optional<QByteArray> current;
    std::optional<std::size_t> end;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const QByteArray& text = m_lines[i].text;
        if (const auto header = sectionHeader(text)) {
            current = *header;
            if (current == wanted)
                end = i + 1;
        } else if (current == wanted && entryOf(text)) {
            // Blank lines and comments do not move the end. With "[A]", "x=1", an empty line and
            // "[B]", the end of A is 2, so a new entry lands right below "x=1" and above the gap.
            end = i + 1;
        }
    }
    return end;
}

std::optional<std::string> IniDocument::value(std::string_view section, std::string_view entry) const
{
    const std::optional<std::size_t> index = findEntry(section, entry);
    if (!index)
        return std::nullopt;
    const QByteArray& text = m_lines[*index].text;
    // entryOf() surely gives an entry here, as findEntry() returns only lines it has parsed.
    return valueOf(text, *entryOf(text));
}

void IniDocument::setValue(std::string_view section, std::string_view entry, std::string_view value)
{
    if (const std::optional<std::size_t> index = findEntry(section, entry)) {
        QByteArray& text = m_lines[*index].text;
        // Indentation, the name's spelling and the spacing around the sign stay. Old quotes go
        // with the old value: Volume = "80" set to 50 becomes Volume = 50.
        text = text.left(entryOf(text)->valueStart) + bytesOf(value);
        return;
    }
    // The name is encoded so that a sign or bracket in it is not read as syntax: "a=b" is written
    // "a%3Db", and entryOf() decodes it. The value stays plain because valueOf() does not decode.
    const QByteArray line = bytesOf(entry).toPercentEncoding() + '=' + bytesOf(value);
    if (const std::optional<std::size_t> end = endOfSection(section)) {
        insertLine(*end, line);
        return;
    }
    if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
        insertLine(m_lines.size(), QByteArray());
    insertLine(m_lines.size(), '[' + bytesOf(section).toPercentEncoding() + ']');
    insertLine(m_lines.size(), line);
}

void IniDocument::insertLine(std::size_t index, QByteArray text)
{
    // The file's last line may have no ending, and the new line would run on from it.
    if (index > 0 && m_lines[index - 1].ending.isEmpty())
        m_lines[index - 1].ending = m_newline;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), Line{std::move(text), m_newline});
}

QByteArray IniDocument::bytes() const
{
    QByteArray text;
    for (const Line& line : m_lines)
        text += line.text + line.ending;
    switch (m_encoding) {
    case Encoding::kUtf8:
        return text;
    case Encoding::kUtf8WithMark:
        return kUtf8Mark + text;
    case Encoding::kUtf16LittleEndian:
        return kUtf16LittleEndianMark + encodeUtf16(text, QStringConverter::Utf16LE);
    case Encoding::kUtf16BigEndian:
        return kUtf16BigEndianMark + encodeUtf16(text, QStringConverter::Utf16BE);
    }
    return text;
}

}  // namespace platform
