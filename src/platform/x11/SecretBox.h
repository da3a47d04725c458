#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Protects secrets for the current user with libsodium's secretbox under a random per-user key file (mode 0600).
// Blob: one version byte, the nonce, then the sealed text.
namespace secretbox {

using Bytes = std::vector<std::uint8_t>;

// Creates the key file (and its folder, mode 0700) on first use, and anew when it is empty, short or readable by
// others; it is written crash-safe. False when the key is a link or another user's file.
bool protect(const std::string &keyPath, const Bytes &plain, Bytes &blob);
// False when the blob is not one sealed under this key, or the key is missing or not private.
bool unprotect(const std::string &keyPath, const Bytes &blob, Bytes &plain);

} // namespace secretbox
