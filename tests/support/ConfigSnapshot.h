#pragma once

#include "core/Settings.h"

// Saves the settings values CConfig still shares when made and puts them back when destroyed, so a test that
// changes them leaves the next test the values it found.
class ConfigSnapshot
{
public:
    ConfigSnapshot() : m_saved(sharedSettingsValues()) {}
    ~ConfigSnapshot() { restore(); }
    ConfigSnapshot(const ConfigSnapshot &) = delete;
    ConfigSnapshot &operator=(const ConfigSnapshot &) = delete;

    // Back to the values saved, at once.
    void restore() const { sharedSettingsValues() = m_saved; }

private:
    SettingsValues m_saved;
};
