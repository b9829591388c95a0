/*
 * Decides m_bRun from the command line. The framework hands ParseParam one argument at a time, and
 * each call overwrites the last result, so "/run" followed by another argument ends as 0.
 */
#include "app/RunCommandLineInfo.h"

#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

// Compares in the locale's multibyte encoding, character by character, without regard to case.
bool EqualsIgnoringCase(LPCSTR text, LPCSTR word)
{
    std::mbstate_t textState{};
    std::mbstate_t wordState{};
    const char* const textEnd = text + std::strlen(text);
    const char* const wordEnd = word + std::strlen(word);
    while (text != textEnd && word != wordEnd) {
        wchar_t textChar = 0;
        wchar_t wordChar = 0;
        // Failures come back as (size_t)-1 or (size_t)-2, larger than any remaining length, so the
        // length test below catches them before the pointers advance.
        const size_t textLength = std::mbrtowc(&textChar, text, static_cast<size_t>(textEnd - text), &textState);
        const size_t wordLength = std::mbrtowc(&wordChar, word, static_cast<size_t>(wordEnd - word), &wordState);
        // Bytes that are no character of the locale match nothing.
        if (textLength == 0 || textLength > static_cast<size_t>(textEnd - text) || wordLength == 0
            || wordLength > static_cast<size_t>(wordEnd - word))
            return false;
        if (std::towlower(static_cast<wint_t>(textChar)) != std::towlower(static_cast<wint_t>(wordChar)))
            return false;
        text += textLength;
        word += wordLength;
    }
    // Both must be used up: "runs" against "run" leaves the "s" over and fails.
    return text == textEnd && word == wordEnd;
}

}  // namespace

void CRunCommandLineInfo::ParseParam(LPCSTR pszParam, BOOL bFlag, BOOL)
{
    m_bRun = bFlag && EqualsIgnoringCase(pszParam, "run") ? 1 : 0;
}
