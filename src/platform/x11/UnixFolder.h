#pragma once

#include <string>

// Program-folder access on Unix: the folder is made writable for its owner, never for other users.
namespace unixfolder {

// True when the current user can write the folder afterwards. Grants nothing when it is writable already,
// and touches only the owner's bits of a folder this user owns.
bool ensureWritableForCurrentUser(const std::string &folder);

} // namespace unixfolder
