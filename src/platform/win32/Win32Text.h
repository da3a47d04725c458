#pragma once

#include <string>

// UTF-8 to UTF-16 for the wide Win32 calls.
namespace win32 {

std::wstring widen(const std::string &utf8);

} // namespace win32
