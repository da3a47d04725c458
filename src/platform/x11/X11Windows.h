#pragma once

#include <string>

// Top-level windows on X11, over plain C++ types: the foreground window and raising a window by title.
namespace x11 {

// _NET_ACTIVE_WINDOW when a window manager sets it, else the input focus window; empty when none.
std::string foregroundWindowTitle();
// Executable file name of the process that owns the foreground window (_NET_WM_PID → /proc/PID/exe).
std::string foregroundProcessName();
// Walks down the stacking order from the top-most window, keeps the first window with this exact title above all
// others and makes it the active window. True once it is the foreground window (waits about a second for the
// window manager); false when none matches or it did not become the foreground window.
bool raiseWindowByTitle(const std::string &title);

} // namespace x11
