#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Protects secrets for the current user with libsodium's secretbox under a random per-user key file (mode 0600).
// Blob: one version byte, the nonce, then the sealed text.
namespace secretbox {

using Bytes = std::vector<std::uint8_t>;

// What the key file is to the program.
enum class KeyState
{
    Usable,  // the user's own regular file of the right size, private (loose modes are tightened)
    Missing, // not there yet: the first protection makes one
    Refused  // wrong size, another user's, a link or not a regular file, unreadable: left exactly as it is,
             // because replacing it would make every value sealed under it unreadable
};

// Reads the key into key; a loose mode of the user's own key is tightened to 0600 and the key kept.
KeyState readKey(const std::string &keyPath, Bytes &key);
// The same without keeping the key.
KeyState keyState(const std::string &keyPath);
// Makes a new key (and its folder, mode 0700) without ever replacing one: a key another process installed meanwhile
// wins and is read back. key receives the key in force afterwards.
KeyState installKey(const std::string &keyPath, Bytes &key);

// Creates the key file on first use. False when the key is refused or cannot be made.
bool protect(const std::string &keyPath, const Bytes &plain, Bytes &blob);
// False when the blob is not one sealed under this key, or the key is missing or refused.
bool unprotect(const std::string &keyPath, const Bytes &blob, Bytes &plain);

} // namespace secretbox
