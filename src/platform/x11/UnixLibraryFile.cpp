#include "platform/LibraryFile.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace libraryfile {
namespace {

int refuse(std::string &why, const char *reason, int fd = -1)
{
    if (fd >= 0)
        ::close(fd);
    why = reason;
    return -1;
}

// Whoever may write the folder may put another file in the library's place.
bool folderWritableByOthers(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info
    {
    };
    return ::stat(folder.c_str(), &info) != 0 || (info.st_mode & (S_IWGRP | S_IWOTH));
}

// Opens the file once without following a link (and without waiting on a pipe) and checks what was opened.
int openChecked(const std::string &path, std::string &why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return refuse(why, errno == ENOENT ? "missing" : errno == ELOOP ? "not a regular file" : "cannot be opened");
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return refuse(why, "not a regular file", fd);
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return refuse(why, "owned by another user", fd);
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return refuse(why, "writable by group or others", fd);
    if (folderWritableByOthers(path))
        return refuse(why, "folder writable by group or others", fd);
    return fd;
}

} // namespace

std::string fileName(const std::string &base)
{
    return "lib" + base + ".so";
}

bool check(const std::string &path, std::string &why)
{
    const int fd = openChecked(path, why);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void *load(const std::string &path, std::string &why)
{
    // The loader knows a library by the name it was opened with, and that name is the descriptor's: keep each
    // path's library, and its descriptor, for the run.
    static std::mutex mutex;
    static std::map<std::string, void *> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = loaded.find(path); it != loaded.end())
        return it->second;
    const int fd = openChecked(path, why);
    if (fd < 0)
        return nullptr;
    // Loaded from the descriptor that was checked, so the file cannot be swapped in between.
    void *library = ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ::close(fd);
        why = "not a library";
        return nullptr;
    }
    loaded.emplace(path, library);
    return library;
}

void *symbol(void *library, const char *name)
{
    return library ? ::dlsym(library, name) : nullptr;
}

} // namespace libraryfile
