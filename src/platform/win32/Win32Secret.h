#pragma once

#include <cstdint>
#include <vector>

// Protects secrets for the current user with the system's data protection (DPAPI).
namespace win32 {

using Bytes = std::vector<std::uint8_t>;

bool protectSecret(const Bytes &plain, Bytes &blob);
// False when the blob is not one this user protected (damaged, another user's, empty).
bool unprotectSecret(const Bytes &blob, Bytes &plain);

} // namespace win32
