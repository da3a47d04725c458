#pragma once

#include <string>
#include <vector>

// Start at login on Windows: a value of the per-user Run key (HKCU\Software\Microsoft\Windows\CurrentVersion\Run).
namespace win32 {

// A command line that Windows and the C runtime split back into exactly this program and these arguments: the
// program quoted, each argument quoted where it holds white space or quotes. Empty when the program holds a quote,
// which no Windows path can.
std::wstring commandLine(const std::wstring &program, const std::vector<std::wstring> &arguments);

// Writes the value (REG_SZ), and clears a "switched off" mark Task Manager may have left for it.
bool setRunValue(const std::wstring &name, const std::wstring &command);
// True when there is no such value afterwards.
bool removeRunValue(const std::wstring &name);
// The value is there and Task Manager has not switched it off.
bool hasRunValue(const std::wstring &name);
// The value's text; empty when there is none.
std::wstring runValue(const std::wstring &name);

} // namespace win32
