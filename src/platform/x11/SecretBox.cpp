#include "SecretBox.h"

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace secretbox {
namespace {

constexpr std::uint8_t kVersion = 1;

bool readKey(const std::string &path, std::uint8_t key[crypto_secretbox_KEYBYTES])
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat info
    {
    };
    // A key others could read or replace protects nothing.
    const bool safe = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
                      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    const bool ok = safe && ::read(fd, key, crypto_secretbox_KEYBYTES) == crypto_secretbox_KEYBYTES;
    ::close(fd);
    return ok;
}

void makeParentFolders(const std::string &path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
}

bool createKey(const std::string &path, std::uint8_t key[crypto_secretbox_KEYBYTES])
{
    makeParentFolders(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST && readKey(path, key); // another process made it first
    crypto_secretbox_keygen(key);
    const bool ok = ::write(fd, key, crypto_secretbox_KEYBYTES) == crypto_secretbox_KEYBYTES;
    ::close(fd);
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

} // namespace

bool protect(const std::string &keyPath, const Bytes &plain, Bytes &blob)
{
    if (sodium_init() < 0)
        return false;
    std::uint8_t key[crypto_secretbox_KEYBYTES];
    if (!readKey(keyPath, key) && !createKey(keyPath, key))
        return false;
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
    if (!readKey(keyPath, key))
        return false;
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
