#pragma once

#include <string>

// Top-level windows on Windows, over plain C++ types: the foreground window, raising a window by title and
// the window-message click.
namespace win32 {

// Title of the foreground window; empty when there is none.
std::wstring foregroundWindowTitle();
// Executable file name of the process that owns the foreground window (a Toolhelp32 process snapshot).
std::wstring foregroundProcessName();
// Walks down the z-order from the top-most visible window and makes the first visible window with this exact title
// top-most, without moving it, and the foreground window. True once it is the foreground window (after waiting
// about a second at most); false when none matches or it could not be brought to the front.
bool raiseWindowByTitle(const std::wstring &title);
// Sends a left press and release (WM_LBUTTONDOWN, WM_LBUTTONUP) at client point (x, y) of the top-level window of
// this class and title; SendMessageW returns once the window has handled each. False when no window matches.
bool clickByWindowMessage(const std::wstring &windowClass, const std::wstring &title, int x, int y);

} // namespace win32
