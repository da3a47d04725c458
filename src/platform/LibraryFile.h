#pragma once

#include <string>

// Loads an outside library so that the file checked is the file loaded: opened once without following links, checked
// on the open file, and loaded from that same open file. Paths are UTF-8.
namespace libraryfile {

// The file name of a library with this base name on this system: "gsourc.dll" on Windows, "libgsourc.so" on Unix.
std::string fileName(const std::string &base);

// The file may be loaded: a regular file (not a link) owned by the current user or the system's administrator,
// not writable by group or others, in a folder not writable by group or others. why receives the reason when not
// ("missing", ...).
bool check(const std::string &path, std::string &why);
// Checks and loads it; nullptr, with the reason, when refused or not a library. It stays loaded for the run, and later
// loads of the same path give the library first loaded.
void *load(const std::string &path, std::string &why);
// Address of an exported function of a loaded library; nullptr when absent.
void *symbol(void *library, const char *name);

} // namespace libraryfile
