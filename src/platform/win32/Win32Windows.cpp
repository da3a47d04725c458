#include "Win32Windows.h"

#include <windows.h>

#include <tlhelp32.h>

namespace win32 {
namespace {

std::wstring titleOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

// Hidden windows (message-only helpers, input-method windows) are not on the desktop; X11's stacking list has
// only managed windows too.
HWND nextVisible(HWND window)
{
    while (window && !IsWindowVisible(window))
        window = GetWindow(window, GW_HWNDNEXT);
    return window;
}

} // namespace

std::wstring foregroundWindowTitle()
{
    const HWND window = GetForegroundWindow();
    return window ? titleOf(window) : std::wstring();
}

std::wstring foregroundProcessName()
{
    const HWND window = GetForegroundWindow();
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid) || !pid)
        return {};
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return {};
    std::wstring name;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == pid) {
            name = entry.szExeFile;
            break;
        }
    }
    CloseHandle(snapshot);
    // Some systems put a path there; the caller compares file names.
    const size_t slash = name.find_last_of(L"\\/");
    return slash == std::wstring::npos ? name : name.substr(slash + 1);
}

bool raiseWindowByTitle(const std::wstring &title)
{
    if (title.empty())
        return false;
    // From the top down: of several windows with the title, the upper one. The top-most window may have it
    // already while another program has the focus: it is still made the foreground window.
    HWND window = nextVisible(GetTopWindow(nullptr));
    while (window && titleOf(window) != title)
        window = nextVisible(GetWindow(window, GW_HWNDNEXT));
    if (!window)
        return false;
    // Top-most keeps it above ordinary windows for the rest of the run.
    if (!SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW))
        return false;
    if (GetForegroundWindow() != window && !SetForegroundWindow(window)) {
        // The system refuses the foreground to a process in the background: sharing the input state of the
        // foreground window's thread for a moment lets the request through.
        const DWORD foregroundThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
        const DWORD ownThread = GetCurrentThreadId();
        const bool attached =
            foregroundThread && foregroundThread != ownThread && AttachThreadInput(ownThread, foregroundThread, TRUE);
        BringWindowToTop(window);
        SetForegroundWindow(window);
        if (attached)
            AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
    // Activation reaches the window through its thread's messages: looks for about a second.
    for (int tries = 0; tries < 50; ++tries) {
        if (GetForegroundWindow() == window)
            return true;
        Sleep(20);
    }
    return GetForegroundWindow() == window;
}

bool clickByWindowMessage(const std::wstring &windowClass, const std::wstring &title, int x, int y)
{
    const HWND window = FindWindowW(windowClass.c_str(), title.c_str());
    if (!window)
        return false;
    const LPARAM point = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    SendMessageW(window, WM_LBUTTONDOWN, 0, point);
    SendMessageW(window, WM_LBUTTONUP, 0, point);
    return true;
}

} // namespace win32
