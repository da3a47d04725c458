#include "platform/LibraryFile.h"

#include "Win32Security.h"
#include "Win32Text.h"

#include <aclapi.h>

namespace libraryfile {
namespace {

bool refuse(std::string &why, const char *reason)
{
    why = reason;
    return false;
}

bool othersMayWrite(HANDLE handle)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                        &descriptor) != ERROR_SUCCESS)
        return true;
    const bool loose = win32::othersMayWrite(dacl);
    LocalFree(descriptor);
    return loose;
}

bool folderWritableByOthers(const std::wstring &path)
{
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
    const HANDLE handle = CreateFileW(folder.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return true;
    const bool loose = othersMayWrite(handle);
    CloseHandle(handle);
    return loose;
}

// Opens the file without following links and shares it for reading only, so nobody can write, rename or delete it
// while it is held; then checks the open file.
HANDLE openChecked(const std::wstring &path, std::string &why)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        refuse(why, "missing");
        return INVALID_HANDLE_VALUE;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) {
        refuse(why, "not a regular file");
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        refuse(why, GetLastError() == ERROR_FILE_NOT_FOUND ? "missing" : "cannot be opened");
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool ok = false;
    if (!GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
        refuse(why, "not a regular file");
    else if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                             &descriptor) != ERROR_SUCCESS ||
             !win32::isTrustedOwner(owner))
        refuse(why, "owned by another user");
    else if (othersMayWrite(handle))
        refuse(why, "writable by group or others");
    else if (folderWritableByOthers(path))
        refuse(why, "folder writable by others");
    else
        ok = true;
    if (descriptor)
        LocalFree(descriptor);
    if (!ok) {
        CloseHandle(handle);
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

} // namespace

std::string fileName(const std::string &base)
{
    return base + ".dll";
}

bool check(const std::string &path, std::string &why)
{
    const HANDLE handle = openChecked(win32::widen(path), why);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

void *load(const std::string &path, std::string &why)
{
    const std::wstring widePath = win32::widen(path);
    const HANDLE handle = openChecked(widePath, why);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // Still held without write or delete sharing: the file loaded is the file checked.
    HMODULE module = LoadLibraryExW(widePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    CloseHandle(handle);
    if (!module)
        why = "not a library";
    return reinterpret_cast<void *>(module);
}

void *symbol(void *library, const char *name)
{
    return library ? reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name)) : nullptr;
}

} // namespace libraryfile
