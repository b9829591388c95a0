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

// The help page's extension, beside the document of the same name.
constexpr const char* kHelpPageExtension = ".html";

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

// Hands the document on to the shell; false when it is not there or the shell fails.
bool OpenFoundFile(CWnd* pOwner, const std::filesystem::path& name)
{
    const std::optional<std::filesystem::path> path = FindHelpFile(CString(name.c_str()));
    return path
        && ShellExecuteSucceeded(ShellExecuteA(pOwner ? pOwner->GetSafeHwnd() : nullptr, "open", path->c_str(), nullptr,
                                               nullptr, SW_SHOWNORMAL));
}

}  // namespace

void OpenHelpFile(CWnd* pOwner)
{
    const CString strAppName = AfxGetApp()->m_pszAppName;
    CString strFormat;
    strFormat.LoadString(IDS_HELP_FILE);
    CString strHelpFile;
    strHelpFile.Format(strFormat, static_cast<LPCSTR>(strAppName));

    // Beside the document lies the same guide as a web page, for the systems
    // that have a browser but nothing that opens the document.
    const std::filesystem::path document(strHelpFile.str());
    if (!OpenFoundFile(pOwner, document)
        && !OpenFoundFile(pOwner, std::filesystem::path(document).replace_extension(kHelpPageExtension))) {
        CString strFailFormat;
        strFailFormat.LoadString(IDS_HELP_FAILED);
        CString strMessage;
        strMessage.Format(strFailFormat, static_cast<LPCSTR>(strAppName), static_cast<LPCSTR>(strAppName));
        Alert(strMessage, MB_ICONEXCLAMATION);
    }
}
