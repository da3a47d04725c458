#pragma once

#include <windows.h>

#include <string>

// Program-folder access on Windows: the current user gets modify rights, never the users group or anyone else.
namespace win32 {

// True when the current user can write the folder afterwards. Grants nothing when it is writable already.
bool ensureWritableForCurrentUser(const std::wstring &folder);
// The access list with one entry merged in: modify rights (read, write, execute, delete; not changing permissions or
// taking ownership) for the current user, inherited by everything inside. Free it with LocalFree; nullptr on failure.
PACL withCurrentUserGrant(PACL existing);
// The folder lets the current user add files and folders.
bool canWriteFolder(const std::wstring &folder);

} // namespace win32
