#include "ProgramFolder.h"

#include "WideText.h"

#include <windows.h>

namespace win32backend {

std::string programFolder()
{
    // Long paths do not fit MAX_PATH; grow until the whole name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return {};
    }
    // "C:\Mirator.exe" keeps its separator: "C:\" is the folder; the sound name adds another.
    const bool root = slash == 2 && path[1] == L':';
    return toUtf8(path.substr(0, root ? slash + 1 : slash));
}

} // namespace win32backend
