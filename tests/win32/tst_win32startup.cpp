// Start at login on Windows: the per-user Run key and the command line written there (run under Wine on Linux).

#include "Win32Check.h"

#include "platform/win32/Win32Startup.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// A value name of the test's own, so that a real entry of the program is never touched.
const std::wstring kName = L"QuillfinchStartupTest";

std::string utf8(const std::wstring &wide)
{
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

// What Windows makes of a command line when it starts the program.
std::vector<std::wstring> split(const std::wstring &line)
{
    int count = 0;
    LPWSTR *parts = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> arguments;
    for (int i = 0; parts && i < count; ++i)
        arguments.emplace_back(parts[i]);
    LocalFree(parts);
    return arguments;
}

void commandLineSplitsBack()
{
    struct Command
    {
        const char *name;
        std::wstring program;
        std::vector<std::wstring> arguments;
    };
    const Command commands[] = {
        {"plain", L"C:\\Q\\quillfinch.exe", {L"--start-random"}},
        {"spaces", L"C:\\Program Files\\Q\\quillfinch.exe", {L"--start-random", L"--home", L"D:\\my folder\\q"}},
        {"trailing backslash", L"C:\\Q\\q.exe", {L"--home", L"D:\\with space\\"}},
        {"quotes and backslashes", L"C:\\Q\\q.exe", {L"a\\\"b", L"c\\\\\"d e", L"\"quoted\""}},
        {"empty argument", L"C:\\Q\\q.exe", {L"", L"x"}},
        {"unicode", L"C:\\用户\\q.exe", {L"--home", L"D:\\试用 文件夹"}},
    };
    for (const Command &c : commands) {
        check::Row row(c.name);
        const std::wstring line = win32::commandLine(c.program, c.arguments);
        std::vector<std::wstring> expected{c.program};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        const std::vector<std::wstring> actual = split(line);
        EXPECT(actual == expected);
        if (actual != expected)
            std::printf("    line: %s\n", utf8(line).c_str());
    }
    EXPECT(win32::commandLine(L"C:\\a\"b.exe", {}).empty());
    EXPECT(win32::commandLine(L"", {}).empty());
}

void runValueWrittenAndRemoved()
{
    win32::removeRunValue(kName);
    EXPECT(!win32::hasRunValue(kName));
    const std::wstring command = win32::commandLine(L"C:\\Q\\quillfinch.exe", {L"--start-random"});
    REQUIRE(win32::setRunValue(kName, command));
    EXPECT(win32::hasRunValue(kName));
    EXPECT(win32::runValue(kName) == command);

    // Switched off in Task Manager: no longer on; ticked again in the program: on.
    HKEY approved = nullptr;
    REQUIRE(RegCreateKeyExW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run", 0, nullptr,
                            0, KEY_SET_VALUE, nullptr, &approved, nullptr) == ERROR_SUCCESS);
    const BYTE off[12] = {3};
    EXPECT(RegSetValueExW(approved, kName.c_str(), 0, REG_BINARY, off, sizeof(off)) == ERROR_SUCCESS);
    RegCloseKey(approved);
    EXPECT(!win32::hasRunValue(kName));
    EXPECT(win32::setRunValue(kName, command));
    EXPECT(win32::hasRunValue(kName));

    EXPECT(win32::removeRunValue(kName));
    EXPECT(!win32::hasRunValue(kName));
    EXPECT(win32::runValue(kName).empty());
    EXPECT(win32::removeRunValue(kName)); // nothing to remove is no failure
    EXPECT(!win32::setRunValue(L"", command));
}

} // namespace

int main()
{
    return check::runAll({
        {"commandLineSplitsBack", commandLineSplitsBack},
        {"runValueWrittenAndRemoved", runValueWrittenAndRemoved},
    });
}
