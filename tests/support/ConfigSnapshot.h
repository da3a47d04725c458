#pragma once

#include <functional>
#include <vector>

// Saves every CConfig settings field (each row of the settings list) when made and puts them all back when
// destroyed, so a test that changes settings leaves the next test the values it found.
class ConfigSnapshot
{
public:
    ConfigSnapshot();
    ~ConfigSnapshot();
    ConfigSnapshot(const ConfigSnapshot &) = delete;
    ConfigSnapshot &operator=(const ConfigSnapshot &) = delete;

    // Back to the values saved, at once.
    void restore() const;

private:
    template <typename T> void keep(T &field)
    {
        m_restore.push_back([&field, saved = field] { field = saved; });
    }

    std::vector<std::function<void()>> m_restore;
};
