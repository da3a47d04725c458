#include "platform/InstanceLock.h"

#include "Win32Text.h"

#include <windows.h>

#include <string>

// A named mapping of one byte: it exists while a process holds a handle to it, so a killed copy leaves nothing behind.
struct InstanceLock::Held
{
    HANDLE mapping = nullptr;
    ~Held()
    {
        if (mapping)
            CloseHandle(mapping);
    }
};

InstanceLock::InstanceLock(std::string name) : m_name(std::move(name)) {}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryAcquire()
{
    if (m_held)
        return true;
    const std::wstring name = win32::widen(m_name);
    if (const HANDLE running = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str())) {
        CloseHandle(running);
        return false;
    }
    const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 1, name.c_str());
    if (!mapping)
        return false;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another copy made it between our two calls.
        CloseHandle(mapping);
        return false;
    }
    m_held = std::make_unique<Held>();
    m_held->mapping = mapping;
    return true;
}

std::string InstanceLock::channelName() const
{
    // Pipe names are machine-wide, unlike the mapping: the user and the desktop session make it this session's own.
    wchar_t user[257];
    DWORD userLength = sizeof user / sizeof user[0];
    if (!GetUserNameW(user, &userLength) || userLength < 2)
        return {};
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    const int wide = static_cast<int>(userLength - 1); // the count includes the terminating null
    const int length = WideCharToMultiByte(CP_UTF8, 0, user, wide, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string userName(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, user, wide, userName.data(), length, nullptr, nullptr);
    return m_name + "-" + userName + "-" + std::to_string(session);
}
