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

enum class KeyFile
{
    Usable,
    Missing,
    Damaged, // ours, but empty, short or readable by others: nothing sealed under it can be trusted
    Refused  // a link, another user's file, or unreadable: left alone
};

KeyFile readKey(const std::string &path, std::uint8_t key[crypto_secretbox_KEYBYTES])
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? KeyFile::Missing : KeyFile::Refused;
    struct stat info
    {
    };
    KeyFile state = KeyFile::Refused;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        // A key others could read or replace protects nothing.
        const bool isPrivate = (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
        const bool whole = info.st_size == crypto_secretbox_KEYBYTES &&
                           ::read(fd, key, crypto_secretbox_KEYBYTES) == crypto_secretbox_KEYBYTES;
        state = isPrivate && whole ? KeyFile::Usable : KeyFile::Damaged;
    }
    ::close(fd);
    return state;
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

// A new key goes to a private temporary file, reaches the disk, and only then takes the key's name, so a crash
// never leaves an empty or half-written key behind.
bool createKey(const std::string &path, std::uint8_t key[crypto_secretbox_KEYBYTES])
{
    makeParentFolders(path);
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    if (slash != std::string::npos)
        ::chmod(folder.c_str(), 0700); // the key's own folder is private too
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // created 0600
    if (fd < 0)
        return false;
    crypto_secretbox_keygen(key);
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, key, crypto_secretbox_KEYBYTES) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd); // the rename itself
        ::close(folderFd);
    }
    return true;
}

} // namespace

bool protect(const std::string &keyPath, const Bytes &plain, Bytes &blob)
{
    if (sodium_init() < 0)
        return false;
    std::uint8_t key[crypto_secretbox_KEYBYTES];
    const KeyFile state = readKey(keyPath, key);
    // A damaged key opens nothing any more: a fresh one at least protects what is saved from now on.
    if (state == KeyFile::Refused || (state != KeyFile::Usable && !createKey(keyPath, key))) {
        sodium_memzero(key, sizeof key);
        return false;
    }
    blob.assign(1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), 0);
    blob[0] = kVersion;
    std::uint8_t *nonce = blob.data() + 1;
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    return true;
}

bool unprotect(const std::string &keyPath, const Bytes &blob, Bytes &plain)
{
    if (sodium_init() < 0)
        return false;
    if (blob.size() < 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES || blob[0] != kVersion)
        return false;
    std::uint8_t key[crypto_secretbox_KEYBYTES];
    if (readKey(keyPath, key) != KeyFile::Usable) {
        sodium_memzero(key, sizeof key);
        return false;
    }
    const std::uint8_t *nonce = blob.data() + 1;
    const std::uint8_t *sealed = nonce + crypto_secretbox_NONCEBYTES;
    const size_t sealedSize = blob.size() - 1 - crypto_secretbox_NONCEBYTES;
    plain.assign(sealedSize - crypto_secretbox_MACBYTES, 0);
    const bool ok = crypto_secretbox_open_easy(plain.data(), sealed, sealedSize, nonce, key) == 0;
    sodium_memzero(key, sizeof key);
    if (!ok)
        plain.clear();
    return ok;
}

} // namespace secretbox
