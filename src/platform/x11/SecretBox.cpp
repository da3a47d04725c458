#include "SecretBox.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secretbox {
namespace {

constexpr std::uint8_t kVersion = 1;

void forget(Bytes &key)
{
    if (!key.empty())
        sodium_memzero(key.data(), key.size());
    key.clear();
}

void makeParentFolders(const std::string &path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool writeAll(int fd, const std::uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Gives the finished temporary file the key's name unless that name is taken. A hard link never replaces; where
// the file system has no links, a rename that refuses to replace does the same.
int placeWithoutReplacing(const std::string &temporary, const std::string &path)
{
    if (::link(temporary.c_str(), path.c_str()) == 0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}

} // namespace

KeyState readKey(const std::string &keyPath, Bytes &key)
{
    forget(key);
    const int fd = ::open(keyPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? KeyState::Missing : KeyState::Refused;
    struct stat info
    {
    };
    KeyState state = KeyState::Refused;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        info.st_size == crypto_secretbox_KEYBYTES) {
        key.assign(crypto_secretbox_KEYBYTES, 0);
        const bool whole = ::read(fd, key.data(), key.size()) == ssize_t(key.size());
        // The user's own key stays: others may have read it, but everything sealed under it still opens.
        const bool isPrivate = (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 || ::fchmod(fd, 0600) == 0;
        if (whole && isPrivate)
            state = KeyState::Usable;
        else
            forget(key);
    }
    ::close(fd);
    return state;
}

KeyState keyState(const std::string &keyPath)
{
    Bytes key;
    const KeyState state = readKey(keyPath, key);
    forget(key);
    return state;
}

// A new key goes to a private temporary file and reaches the disk before it takes the key's name, so a crash never
// leaves an empty or half-written key behind, and two processes starting at once end up with one key.
KeyState installKey(const std::string &keyPath, Bytes &key)
{
    forget(key);
    if (sodium_init() < 0)
        return KeyState::Missing;
    makeParentFolders(keyPath);
    const size_t slash = keyPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : keyPath.substr(0, slash + 1);
    if (slash != std::string::npos)
        ::chmod(folder.c_str(), 0700); // the key's own folder is private too
    std::string temporary = keyPath + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // created 0600
    if (fd < 0)
        return KeyState::Missing;
    key.assign(crypto_secretbox_KEYBYTES, 0);
    crypto_secretbox_keygen(key.data());
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const int placed = ok ? placeWithoutReplacing(temporary, keyPath) : -1;
    ::unlink(temporary.c_str());
    if (placed == EEXIST)
        return readKey(keyPath, key); // another process was first: its key is the one in force
    if (placed != 0) {
        forget(key);
        return KeyState::Missing;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd); // the new name itself
        ::close(folderFd);
    }
    return KeyState::Usable;
}

bool protect(const std::string &keyPath, const Bytes &plain, Bytes &blob)
{
    if (sodium_init() < 0)
        return false;
    Bytes key;
    KeyState state = readKey(keyPath, key);
    if (state == KeyState::Missing)
        state = installKey(keyPath, key);
    if (state != KeyState::Usable) {
        forget(key);
        return false;
    }
    blob.assign(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), 0);
    blob[0] = kVersion;
    std::uint8_t *nonce = blob.data() + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), nonce, key.data());
    forget(key);
    return true;
}

bool unprotect(const std::string &keyPath, const Bytes &blob, Bytes &plain)
{
    if (sodium_init() < 0)
        return false;
    if (blob.size() < 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || blob[0] != kVersion)
        return false;
    Bytes key;
    if (readKey(keyPath, key) != KeyState::Usable) {
        forget(key);
        return false;
    }
    const std::uint8_t *nonce = blob.data() + 1;
    const std::uint8_t *sealed = nonce + crypto_secretbox_NONCEBYTES;
    const size_t sealedSize = blob.size() - 1 - crypto_secretbox_NONCEBYTES;
    plain.assign(sealedSize - crypto_secretbox_MACBYTES, 0);
    const bool ok = crypto_secretbox_open_easy(plain.data(), sealed, sealedSize, nonce, key.data()) == 0;
    forget(key);
    if (!ok)
        plain.clear();
    return ok;
}

} // namespace secretbox
