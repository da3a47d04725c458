#pragma once

#include <string>

// Hands an address to the desktop's default program (ShellExecuteW).
namespace win32 {

// Only http and https addresses leave the program; anything else is refused and false.
bool openAddress(const std::wstring &address);
// An http or https address, fully encoded (no spaces, quotes or control characters).
bool isWebAddress(const std::wstring &address);

} // namespace win32
