#pragma once

#include <windows.h>

#include <vector>

// Who may do what to a file or folder: the current user's SID and the questions asked of owners and access lists.
namespace win32 {

// The SID of the user this process runs as; empty on failure.
std::vector<BYTE> currentUserSid();
// The current user, the administrators or the system.
bool isTrustedOwner(PSID owner);
// An access list lets someone other than a trusted owner write, delete or change permissions (a null list lets
// everyone do everything).
bool othersMayWrite(const ACL *dacl);

} // namespace win32
