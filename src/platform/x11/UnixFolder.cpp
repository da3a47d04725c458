#include "UnixFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace unixfolder {

bool ensureWritableForCurrentUser(const std::string &folder)
{
    if (::access(folder.c_str(), W_OK | X_OK) == 0)
        return true;
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    if (::chmod(folder.c_str(), (info.st_mode & 07777) | S_IRWXU) != 0)
        return false;
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

} // namespace unixfolder
