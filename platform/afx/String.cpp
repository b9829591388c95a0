/*
 * Fills a string from the string table or by formatting, replacing what it held.
 */
#include "platform/afx/String.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/resources/Resources.h"

BOOL CString::LoadString(UINT nID)
{
    const std::string_view* text = platform::res::findString(nID);
    m_text = text ? std::string(*text) : std::string();
    return text != nullptr;
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up an argument list, so it gets a copy and args stays fresh for the second
    // pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        va_end(args);
        m_text.clear();
        return;
    }
    // One more for the terminating null: "%d" with 42 measures 2 and needs 3.
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    m_text.assign(buffer.data(), static_cast<size_t>(length));
}
