#include "Win32Folder.h"

#include "Win32Security.h"

#include <aclapi.h>

namespace win32 {

bool canWriteFolder(const std::wstring &folder)
{
    // Opening for these rights is the system's own access check.
    const HANDLE handle =
        CreateFileW(folder.c_str(), FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_TRAVERSE | FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool folderOk =
        GetFileInformationByHandle(handle, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(handle);
    return folderOk;
}

PACL withCurrentUserGrant(PACL existing)
{
    std::vector<BYTE> user = currentUserSid();
    if (user.empty())
        return nullptr;
    EXPLICIT_ACCESSW grant{};
    grant.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
    grant.grfAccessMode = GRANT_ACCESS;
    grant.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    grant.Trustee.TrusteeType = TRUSTEE_IS_USER;
    grant.Trustee.ptstrName = reinterpret_cast<LPWSTR>(user.data());
    PACL merged = nullptr;
    if (SetEntriesInAclW(1, &grant, existing, &merged) != ERROR_SUCCESS)
        return nullptr;
    return merged;
}

bool ensureWritableForCurrentUser(const std::wstring &folder)
{
    if (canWriteFolder(folder))
        return true;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const PACL merged = withCurrentUserGrant(dacl);
    const bool written =
        merged && SetNamedSecurityInfoW(const_cast<LPWSTR>(folder.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, merged, nullptr) == ERROR_SUCCESS;
    LocalFree(merged);
    LocalFree(descriptor);
    return written && canWriteFolder(folder);
}

} // namespace win32
