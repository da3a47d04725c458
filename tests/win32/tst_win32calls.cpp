// The Win32 calls of the OS layer against real windows, processes and files (run under Wine on Linux).

#include "Win32Check.h"

#include "platform/InstanceLock.h"
#include "platform/LibraryFile.h"
#include "platform/win32/Win32Folder.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Secret.h"
#include "platform/win32/Win32Security.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Windows.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(220, 30, 40);
constexpr COLORREF kBlue = RGB(20, 60, 200);

struct Click
{
    UINT message;
    int x;
    int y;
    bool operator==(const Click &) const = default;
};

// A top-level window of the class the system's message click looks for, painted in two known colours (top half,
// bottom half), that records the mouse buttons it receives.
class TestWindow
{
public:
    TestWindow(const std::wstring &title, int x, int y, int width, int height, bool popup = false)
    {
        registerClass();
        const DWORD style = popup ? WS_POPUP : WS_OVERLAPPEDWINDOW;
        m_window = CreateWindowExW(popup ? WS_EX_TOPMOST : 0, L"QWidget", title.c_str(), style, x, y, width, height,
                                   nullptr, nullptr, GetModuleHandleW(nullptr), this);
        ShowWindow(m_window, SW_SHOW);
        UpdateWindow(m_window);
    }
    ~TestWindow() { DestroyWindow(m_window); }
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;

    HWND handle() const { return m_window; }
    const std::vector<Click> &clicks() const { return m_clicks; }

private:
    static void registerClass()
    {
        static bool done = false;
        if (done)
            return;
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &TestWindow::procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        windowClass.lpszClassName = L"QWidget";
        done = RegisterClassW(&windowClass) != 0;
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto *create = reinterpret_cast<CREATESTRUCTW *>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto *self = reinterpret_cast<TestWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(window, &paint);
            RECT client;
            GetClientRect(window, &client);
            RECT upper = client;
            upper.bottom = client.bottom / 2;
            RECT lower = client;
            lower.top = upper.bottom;
            const HBRUSH red = CreateSolidBrush(kRed);
            const HBRUSH blue = CreateSolidBrush(kBlue);
            FillRect(dc, &upper, red);
            FillRect(dc, &lower, blue);
            DeleteObject(red);
            DeleteObject(blue);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (self)
                self->m_clicks.push_back(
                    {message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }

    HWND m_window = nullptr;
    std::vector<Click> m_clicks;
};

// Delivers this thread's window messages until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, DWORD milliseconds = 5000)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition())
            return true;
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

HWND topVisibleWindow()
{
    HWND window = GetTopWindow(nullptr);
    while (window && !IsWindowVisible(window))
        window = GetWindow(window, GW_HWNDNEXT);
    return window;
}

bool isTopMost(HWND window)
{
    return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
}

std::wstring lower(std::wstring text)
{
    for (wchar_t &c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

std::string utf8(const std::wstring &wide)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

// A fresh folder of this test's own in the temporary folder.
std::wstring makeScratchFolder(const wchar_t *what)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"qf-" + what + L"-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount64());
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// The photograph's pixel at (column, row counted from the top) as 0xRRGGBB.
std::uint32_t pixelAt(const std::vector<std::uint8_t> &bmp, int width, int height, int column, int rowFromTop)
{
    const size_t offset = 54 + (static_cast<size_t>(height - 1 - rowFromTop) * width + column) * 4;
    return std::uint32_t(bmp[offset + 2]) << 16 | std::uint32_t(bmp[offset + 1]) << 8 | bmp[offset];
}

std::uint32_t rgb(COLORREF colour)
{
    return std::uint32_t(GetRValue(colour)) << 16 | std::uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
}

std::int32_t field(const std::vector<std::uint8_t> &bmp, size_t at, int bytes = 4)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | bmp[at + i];
    return static_cast<std::int32_t>(value);
}

void foregroundTitleAndProcess()
{
    const std::wstring title = L"QF 前台窗口";
    TestWindow window(title, 50, 100, 300, 200);
    SetForegroundWindow(window.handle());
    REQUIRE(waitFor([&] { return win32::foregroundWindowTitle() == title; }));
    EXPECT(lower(win32::foregroundProcessName()) == L"tst_win32calls.exe");
}

void raiseUpperTwin()
{
    TestWindow lowest(L"QF lower", 60, 100, 300, 200);
    TestWindow lowerTwin(L"QF twin", 120, 100, 300, 200);
    TestWindow upperTwin(L"QF twin", 180, 100, 300, 200);
    TestWindow top(L"QF top", 240, 100, 300, 200);
    SetForegroundWindow(top.handle());
    REQUIRE(waitFor([&] { return topVisibleWindow() == top.handle(); }));

    // The top-most window already has the title and is in front: it stays so.
    EXPECT(win32::raiseWindowByTitle(L"QF top"));
    EXPECT(GetForegroundWindow() == top.handle());
    EXPECT(!win32::raiseWindowByTitle(L"no such window"));

    EXPECT(win32::raiseWindowByTitle(L"QF twin"));
    EXPECT(topVisibleWindow() == upperTwin.handle());
    EXPECT(isTopMost(upperTwin.handle()));
    EXPECT(!isTopMost(lowerTwin.handle()));
    // It is the foreground window too, so the foreground check sees it.
    EXPECT(GetForegroundWindow() == upperTwin.handle());

    // Another window takes the focus but stays below the top-most one: raising brings the focus back.
    SetForegroundWindow(top.handle());
    REQUIRE(waitFor([&] { return GetForegroundWindow() == top.handle(); }));
    EXPECT(topVisibleWindow() == upperTwin.handle());
    EXPECT(win32::raiseWindowByTitle(L"QF twin"));
    EXPECT(GetForegroundWindow() == upperTwin.handle());

    EXPECT(win32::raiseWindowByTitle(L"QF lower"));
    EXPECT(topVisibleWindow() == lowest.handle());
    EXPECT(win32::raiseWindowByTitle(L"QF lower"));
    EXPECT(GetForegroundWindow() == lowest.handle());
}

void photographOfKnownColours()
{
    const int width = 201; // odd, so any row padding would show
    const int height = 100;
    TestWindow window(L"QF photo", 100, 120, width, height, true);
    SetForegroundWindow(window.handle());
    POINT origin{0, 0};
    ClientToScreen(window.handle(), &origin);
    std::vector<std::uint8_t> bmp;
    // The window reaches the screen asynchronously: photograph until it shows.
    REQUIRE(waitFor([&] {
        return win32::grabRegion(origin.x, origin.y, width, height, bmp) &&
               pixelAt(bmp, width, height, 10, 10) == rgb(kRed) &&
               pixelAt(bmp, width, height, width - 1, height - 1) == rgb(kBlue);
    }));
    EXPECT(bmp.size() == 54u + size_t(width) * height * 4);
    EXPECT(bmp[0] == 'B' && bmp[1] == 'M');
    EXPECT(field(bmp, 2) == std::int32_t(bmp.size()));
    EXPECT(field(bmp, 10) == 54);
    EXPECT(field(bmp, 14) == 40);
    EXPECT(field(bmp, 18) == width);
    EXPECT(field(bmp, 22) == height); // positive: rows stored bottom-up
    EXPECT(field(bmp, 26, 2) == 1);
    EXPECT(field(bmp, 28, 2) == 32);
    EXPECT(field(bmp, 30) == BI_RGB);
    // The first stored row is the bottom one.
    EXPECT(pixelAt(bmp, width, height, 0, height - 1) == rgb(kBlue));
    EXPECT(pixelAt(bmp, width, height, width - 1, 0) == rgb(kRed));
    const auto *firstRow = bmp.data() + 54;
    EXPECT(firstRow[0] == GetBValue(kBlue) && firstRow[1] == GetGValue(kBlue) && firstRow[2] == GetRValue(kBlue));
}

void photographPaddedOffScreen()
{
    const int screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    struct Region
    {
        const char *name;
        int x, y, width, height;
        int blackFromColumn, blackToColumn; // columns that lie off the screen
    };
    const Region regions[] = {
        {"the system's 1300 x 845", 0, 0, 1300, 845, 0, 0},
        {"leaves the right edge", screenWidth - 50, 10, 100, 20, 50, 100},
        {"starts left of the screen", -30, 10, 100, 20, 0, 30},
        {"wider than the screen", 0, 0, screenWidth + 64, 8, screenWidth, screenWidth + 64},
        {"wholly off the screen", screenWidth + 10, 0, 40, 8, 0, 40},
        {"below the screen", 0, screenHeight + 5, 40, 8, 0, 40},
    };
    for (const Region &r : regions) {
        check::Row row(r.name);
        std::vector<std::uint8_t> bmp;
        if (!EXPECT(win32::grabRegion(r.x, r.y, r.width, r.height, bmp)))
            continue;
        EXPECT(bmp.size() == 54u + size_t(r.width) * r.height * 4);
        EXPECT(field(bmp, 18) == r.width && field(bmp, 22) == r.height);
        bool black = true;
        for (int y = 0; y < r.height; ++y) {
            for (int x = r.blackFromColumn; x < r.blackToColumn; ++x)
                black = black && pixelAt(bmp, r.width, r.height, x, y) == 0;
        }
        EXPECT(black);
    }
    std::vector<std::uint8_t> bmp;
    EXPECT(!win32::grabRegion(0, 0, 0, 10, bmp) && bmp.empty());
}

void clickByWindowMessage()
{
    TestWindow window(L"QF 点击", 400, 200, 300, 200);
    EXPECT(win32::clickByWindowMessage(L"QWidget", L"QF 点击", 30, 40));
    const std::vector<Click> expected{{WM_LBUTTONDOWN, 30, 40}, {WM_LBUTTONUP, 30, 40}};
    EXPECT(window.clicks() == expected);

    EXPECT(!win32::clickByWindowMessage(L"QWidget", L"QF no such window", 30, 40));
    EXPECT(!win32::clickByWindowMessage(L"OtherClass", L"QF 点击", 30, 40));
    EXPECT(window.clicks().size() == 2);
}

void clickByRealPointer()
{
    TestWindow window(L"QF pointer", 500, 300, 200, 120, true);
    SetForegroundWindow(window.handle());
    REQUIRE(waitFor([&] { return GetForegroundWindow() == window.handle(); }));
    POINT point{50, 60};
    ClientToScreen(window.handle(), &point);
    EXPECT(win32::movePointer(point.x, point.y));
    POINT cursor{};
    EXPECT(GetCursorPos(&cursor) && cursor.x == point.x && cursor.y == point.y);
    EXPECT(win32::pressLeftButton());
    EXPECT(win32::releaseLeftButton());
    REQUIRE(waitFor([&] { return window.clicks().size() >= 2; }));
    const std::vector<Click> expected{{WM_LBUTTONDOWN, 50, 60}, {WM_LBUTTONUP, 50, 60}};
    EXPECT(window.clicks() == expected);
}

void protectedSecrets()
{
    const std::string text = "密码 secret";
    const win32::Bytes plain(text.begin(), text.end());
    win32::Bytes blob;
    REQUIRE(win32::protectSecret(plain, blob));
    EXPECT(std::search(blob.begin(), blob.end(), plain.begin(), plain.end()) == blob.end());
    win32::Bytes back;
    EXPECT(win32::unprotectSecret(blob, back) && back == plain);

    struct Spoil
    {
        const char *name;
        std::function<void(win32::Bytes &)> spoil;
    };
    const Spoil spoils[] = {
        {"one byte changed in the sealed text", [](win32::Bytes &b) { b[b.size() - 20] ^= 0x01; }},
        {"cut short", [](win32::Bytes &b) { b.resize(b.size() / 2); }},
        {"empty", [](win32::Bytes &b) { b.clear(); }},
        {"plain text", [](win32::Bytes &b) { b.assign(48, 'A'); }},
    };
    for (const Spoil &s : spoils) {
        check::Row row(s.name);
        win32::Bytes damaged = blob;
        s.spoil(damaged);
        win32::Bytes out{1, 2, 3};
        EXPECT(!win32::unprotectSecret(damaged, out));
        EXPECT(out.empty());
    }
}

// The access entries of an access list: (SID is the current user, mask, flags).
struct Entry
{
    bool currentUser;
    bool users;
    ACCESS_MASK mask;
    BYTE flags;
};

std::vector<Entry> entriesOf(PACL acl)
{
    std::vector<Entry> entries;
    const std::vector<BYTE> user = win32::currentUserSid();
    BYTE usersSid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof usersSid;
    CreateWellKnownSid(WinBuiltinUsersSid, nullptr, usersSid, &size);
    for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
        void *ace = nullptr;
        if (!GetAce(acl, i, &ace))
            continue;
        auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
        const PSID sid = &allowed->SidStart;
        entries.push_back({EqualSid(sid, const_cast<BYTE *>(user.data())) != 0, EqualSid(sid, usersSid) != 0,
                           allowed->Mask, allowed->Header.AceFlags});
    }
    return entries;
}

PACL usersGrant(ACCESS_MASK rights)
{
    BYTE usersSid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof usersSid;
    CreateWellKnownSid(WinBuiltinUsersSid, nullptr, usersSid, &size);
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = rights;
    access.grfAccessMode = GRANT_ACCESS;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(usersSid);
    PACL acl = nullptr;
    SetEntriesInAclW(1, &access, nullptr, &acl);
    return acl;
}

void folderGrantForCurrentUserOnly()
{
    const std::wstring folder = makeScratchFolder(L"grant");
    EXPECT(win32::canWriteFolder(folder));
    EXPECT(win32::ensureWritableForCurrentUser(folder));
    EXPECT(!win32::ensureWritableForCurrentUser(folder + L"\\missing"));
    RemoveDirectoryW(folder.c_str());

    const PACL existing = usersGrant(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE);
    REQUIRE(existing);
    const PACL merged = win32::withCurrentUserGrant(existing);
    REQUIRE(merged);
    const std::vector<Entry> entries = entriesOf(merged);
    EXPECT(entries.size() == 2);
    for (const Entry &entry : entries) {
        check::Row row(entry.currentUser ? "current user" : entry.users ? "users group" : "someone else");
        EXPECT(entry.currentUser || entry.users);
        if (entry.currentUser) {
            const ACCESS_MASK modify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | FILE_GENERIC_EXECUTE | DELETE;
            EXPECT((entry.mask & modify) == modify);
            EXPECT((entry.mask & (WRITE_DAC | WRITE_OWNER)) == 0);
            EXPECT((entry.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) ==
                   (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE));
        } else {
            // The users group keeps what it had: reading, never writing.
            EXPECT((entry.mask & (FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE)) == 0);
        }
    }
    EXPECT(!win32::othersMayWrite(merged));
    const PACL loose = usersGrant(FILE_GENERIC_WRITE);
    EXPECT(win32::othersMayWrite(loose));
    EXPECT(win32::othersMayWrite(nullptr));
    LocalFree(loose);
    LocalFree(merged);
    LocalFree(existing);
}

void holdInstance(const char *name, const char *readyEvent)
{
    InstanceLock lock(name);
    if (!lock.tryAcquire())
        ExitProcess(2);
    const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEvent);
    SetEvent(ready);
    // Held until the test kills this process (or gives up on it).
    Sleep(60000);
    ExitProcess(0);
}

void singleInstanceMapping()
{
    const std::string name = "quillfinch-test-" + std::to_string(GetCurrentProcessId());
    {
        InstanceLock first(name);
        InstanceLock second(name);
        EXPECT(first.tryAcquire());
        EXPECT(!second.tryAcquire());
    }
    InstanceLock afterwards(name);
    EXPECT(afterwards.tryAcquire());
}

void singleInstanceGoneWithKilledProcess()
{
    const std::string name = "quillfinch-test-killed-" + std::to_string(GetCurrentProcessId());
    const std::string eventName = name + "-ready";
    const HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --hold-instance " +
                           std::wstring(name.begin(), name.end()) + L" " +
                           std::wstring(eventName.begin(), eventName.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    REQUIRE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    EXPECT(WaitForSingleObject(ready, 20000) == WAIT_OBJECT_0);

    InstanceLock probe(name);
    EXPECT(!probe.tryAcquire());
    TerminateProcess(child.hProcess, 9);
    EXPECT(WaitForSingleObject(child.hProcess, 20000) == WAIT_OBJECT_0);
    EXPECT(probe.tryAcquire());
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(ready);
}

void pageSourceLibrary()
{
    const std::wstring folder = makeScratchFolder(L"library");
    const std::wstring path = folder + L"\\gsourc.dll";
    std::string why;
    EXPECT(!libraryfile::load(utf8(path), why));
    EXPECT(why == "missing");

    REQUIRE(CopyFileW(QF_TEST_LIBRARY, path.c_str(), FALSE));
    why.clear();
    void *library = libraryfile::load(utf8(path), why);
    EXPECT(why.empty());
    REQUIRE(library);
    using GetSource = const char *(*)(const char *);
    const auto getSource = reinterpret_cast<GetSource>(libraryfile::symbol(library, "get_source"));
    REQUIRE(getSource);
    EXPECT(std::strcmp(getSource("http://127.0.0.1/item.htm"), "<html>gsourc</html>") == 0);
    EXPECT(!libraryfile::symbol(library, "no_such_function"));

    struct Refused
    {
        const char *name;
        std::function<void(const std::wstring &)> make;
        const char *why;
    };
    const Refused refused[] = {
        {"a folder of that name", [](const std::wstring &p) { CreateDirectoryW(p.c_str(), nullptr); },
         "not a regular file"},
        {"not a library",
         [](const std::wstring &p) {
             const HANDLE file = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
             DWORD written = 0;
             WriteFile(file, "garbage", 7, &written, nullptr);
             CloseHandle(file);
         },
         "not a library"},
    };
    for (const Refused &r : refused) {
        check::Row row(r.name);
        const std::wstring other = folder + L"\\other-" + std::to_wstring(&r - refused) + L".dll";
        r.make(other);
        why.clear();
        EXPECT(!libraryfile::load(utf8(other), why));
        EXPECT(why == r.why);
    }
}

void onlyWebAddressesLeave()
{
    struct Address
    {
        const wchar_t *address;
        bool web;
    };
    const Address addresses[] = {
        {L"http://127.0.0.1:8080/help.htm", true},
        {L"HTTPS://example.com/", true},
        {L"file:///C:/Windows/notepad.exe", false},
        {L"javascript:alert(1)", false},
        {L"C:\\Windows\\notepad.exe", false},
        {L"", false},
        {L"http:/one-slash", false},
        {L"https://example.com/a b", false},
        {L"https://example.com/\"&calc", false},
        {L"http://", false},
    };
    for (const Address &a : addresses) {
        check::Row row(utf8(a.address));
        EXPECT(win32::isWebAddress(a.address) == a.web);
        if (!a.web)
            EXPECT(!win32::openAddress(a.address));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--hold-instance") == 0)
        holdInstance(argv[2], argv[3]);
    SetProcessDPIAware();
    return check::runAll({
        {"foregroundTitleAndProcess", foregroundTitleAndProcess},
        {"raiseUpperTwin", raiseUpperTwin},
        {"photographOfKnownColours", photographOfKnownColours},
        {"photographPaddedOffScreen", photographPaddedOffScreen},
        {"clickByWindowMessage", clickByWindowMessage},
        {"clickByRealPointer", clickByRealPointer},
        {"protectedSecrets", protectedSecrets},
        {"folderGrantForCurrentUserOnly", folderGrantForCurrentUserOnly},
        {"singleInstanceMapping", singleInstanceMapping},
        {"singleInstanceGoneWithKilledProcess", singleInstanceGoneWithKilledProcess},
        {"pageSourceLibrary", pageSourceLibrary},
        {"onlyWebAddressesLeave", onlyWebAddressesLeave},
    });
}
