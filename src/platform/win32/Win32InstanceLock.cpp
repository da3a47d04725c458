#include "platform/InstanceLock.h"

#include "Win32Text.h"

#include <windows.h>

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
