#include "Win32Shell.h"

#include <windows.h>

#include <shellapi.h>

#include <cwctype>

namespace win32 {

bool isWebAddress(const std::wstring &address)
{
    // The default browser's command line quotes the address: no quote, space or control character may end that.
    for (wchar_t c : address) {
        if (c <= L' ' || c == L'"' || c == 0x7f)
            return false;
    }
    std::wstring scheme;
    for (wchar_t c : address.substr(0, address.find(L':')))
        scheme += static_cast<wchar_t>(std::towlower(c));
    const size_t colon = address.find(L':');
    return colon != std::wstring::npos && (scheme == L"http" || scheme == L"https") &&
           address.compare(colon, 3, L"://") == 0 && address.size() > colon + 3;
}

bool openAddress(const std::wstring &address)
{
    if (!isWebAddress(address))
        return false;
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

} // namespace win32
