// Reading the per-user key file and opening a stored password blob with it.
#include "FuzzInput.h"

#include "platform/x11/SecretBox.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string g_folder;
std::string g_keyPath;     // holds kKey
std::string g_fuzzKeyPath; // holds each input's key text
secretbox::Bytes g_key;
secretbox::Bytes g_sealed; // "secret" sealed under g_key

void writePrivateFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    std::filesystem::remove(path);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(data), std::streamsize(size));
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string folder = (std::filesystem::temp_directory_path() / "qf-fuzz-secretbox-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        std::abort();
    g_folder = folder;
    std::atexit([] { std::filesystem::remove_all(g_folder); });
    g_keyPath = g_folder + "/secret.key";
    g_fuzzKeyPath = g_folder + "/fuzzed.key";

    // A key of known bytes, so that hand-written seeds can hold blobs sealed under it.
    g_key.resize(crypto_secretbox_KEYBYTES);
    for (std::size_t i = 0; i < g_key.size(); ++i)
        g_key[i] = std::uint8_t(i);
    writePrivateFile(g_keyPath, g_key.data(), g_key.size());
    const secretbox::Bytes secret{'s', 'e', 'c', 'r', 'e', 't'};
    FUZZ_CHECK(secretbox::protect(g_keyPath, secret, g_sealed));
    return 0;
}

// The first byte chooses what the rest is: a stored blob opened under the known key, or the key file's content.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const secretbox::Bytes rest(data + 1, data + size);
    secretbox::Bytes plain;
    if (data[0] % 2 == 0) {
        if (secretbox::unprotect(g_keyPath, rest, plain))
            FUZZ_CHECK(plain.size() + 1 + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES == rest.size());
        else
            FUZZ_CHECK(plain.empty());
        return 0;
    }
    writePrivateFile(g_fuzzKeyPath, rest.data(), rest.size());
    const bool opened = secretbox::unprotect(g_fuzzKeyPath, g_sealed, plain);
    const bool keyMatches = rest.size() >= g_key.size() && std::equal(g_key.begin(), g_key.end(), rest.begin());
    FUZZ_CHECK(!opened || keyMatches);
    if (rest == g_key)
        FUZZ_CHECK(opened && plain == (secretbox::Bytes{'s', 'e', 'c', 'r', 'e', 't'}));
    return 0;
}
