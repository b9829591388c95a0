/*
 * Packs the arguments into a request for the installed shell service, with null strings turned
 * into empty ones, and returns its result as a handle-shaped number that must not be dereferenced.
 */
#include "platform/ShellApi.h"

#include <string>

#include "platform/Platform.h"

namespace {

std::string textOf(LPCSTR text)
{
    return text ? text : "";
}

}  // namespace

HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        int nShowCmd)
{
    const platform::ShellRequest request{
        hwnd, textOf(lpOperation), textOf(lpFile), textOf(lpParameters), textOf(lpDirectory), nShowCmd};
    return reinterpret_cast<HINSTANCE>(platform::current().shell->execute(request));
}
