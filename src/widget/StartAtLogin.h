#pragma once

#include "platform/Platform.h"

#include <QString>

// The program's start at login: an entry of the OS layer that starts this program with "--start-random", so that
// the random run goes on by itself after the user logs in.
class StartAtLogin
{
public:
    // The entry's id: the program's desktop id.
    static QString id();
    // What the entry runs: this program (by its name when the PATH finds this very executable, else by its absolute
    // path), "--start-random", and "--home <folder>" when the program folder is not the executable's own.
    static Platform::LoginCommand command();
    // What is on disk (or in the registry) now.
    static bool isOn(Platform &platform);
    // Writes or removes the entry; false when that failed.
    static bool set(Platform &platform, bool on);
};
