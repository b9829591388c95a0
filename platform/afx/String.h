#pragma once
#include <string>

#include "platform/WinTypes.h"

// A text of the program: narrow characters, in the locale's multibyte encoding.
class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}
    CString(std::string text) : m_text(std::move(text)) {}

    // Loads a string of the string table; false (and empty) when it does not exist.
    BOOL LoadString(UINT nID);
    // printf-style formatting of a trusted format (one of the program's strings).
    void Format(LPCSTR format, ...) __attribute__((format(printf, 2, 3)));

    BOOL IsEmpty() const { return m_text.empty(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    operator LPCSTR() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator+=(const CString& other)
    {
        m_text += other.m_text;
        return *this;
    }
    friend CString operator+(CString left, const CString& right) { return left += right; }
    friend bool operator==(const CString& left, const CString& right) = default;

private:
    std::string m_text;
};
