#include "ui/HelpLauncher.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "app/Alert.h"
#include "platform/ShellApi.h"
#include "platform/WinModule.h"
#include "res/resource.h"

namespace {

// Where an installed copy keeps its data, seen from the executable's directory. Not
// share/doc: minimal and container images leave the documentation out.
constexpr const char* kInstalledDataDirectory = "../share/torpora";

// The longest executable path we ask for; Linux paths stay well below it.
constexpr DWORD kModulePathLimit = 65536;

std::optional<std::filesystem::path> GetExecutableDirectory()
{
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD nLength = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (nLength == 0)
            return std::nullopt;
        if (nLength < buffer.size())
            return std::filesystem::path(buffer.data()).parent_path();
        if (buffer.size() >= kModulePathLimit)
            return std::nullopt;
        buffer.resize(buffer.size() * 2);
    }
}

// The document beside the executable, else in the installed data. The
// current directory is never searched: the program may be started from anywhere.
std::optional<std::filesystem::path> FindHelpFile(const CString& strHelpFile)
{
    const std::optional<std::filesystem::path> directory = GetExecutableDirectory();
    if (!directory)
        return std::nullopt;
    for (const std::filesystem::path& candidate :
         {*directory / strHelpFile.str(),
          (*directory / kInstalledDataDirectory / strHelpFile.str()).lexically_normal()}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

void OpenHelpFile(CWnd* pOwner)
{
    const CString strAppName = AfxGetApp()->m_pszAppName;
    CString strFormat;
    strFormat.LoadString(IDS_HELP_FILE);
    CString strHelpFile;
    strHelpFile.Format(strFormat, static_cast<LPCSTR>(strAppName));

    const std::optional<std::filesystem::path> helpPath = FindHelpFile(strHelpFile);
    HINSTANCE hResult = nullptr;
    if (helpPath)
        hResult = ShellExecuteA(pOwner ? pOwner->GetSafeHwnd() : nullptr, "open", helpPath->c_str(), nullptr, nullptr,
                                SW_SHOWNORMAL);
    if (!ShellExecuteSucceeded(hResult)) {
        CString strFailFormat;
        strFailFormat.LoadString(IDS_HELP_FAILED);
        CString strMessage;
        strMessage.Format(strFailFormat, static_cast<LPCSTR>(strAppName), static_cast<LPCSTR>(strAppName));
        Alert(strMessage, MB_ICONEXCLAMATION);
    }
}
