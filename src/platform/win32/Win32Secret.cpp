#include "Win32Secret.h"

#include <windows.h>

#include <dpapi.h>

namespace win32 {
namespace {

DATA_BLOB view(const Bytes &bytes)
{
    DATA_BLOB blob{};
    blob.cbData = static_cast<DWORD>(bytes.size());
    blob.pbData = const_cast<BYTE *>(bytes.data());
    return blob;
}

// Copies the system's output and wipes and frees it.
void take(DATA_BLOB &out, Bytes &into)
{
    into.assign(out.pbData, out.pbData + out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
}

} // namespace

bool protectSecret(const Bytes &plain, Bytes &blob)
{
    blob.clear();
    DATA_BLOB in = view(plain);
    DATA_BLOB out{};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    take(out, blob);
    return true;
}

bool unprotectSecret(const Bytes &blob, Bytes &plain)
{
    plain.clear();
    if (blob.empty())
        return false;
    DATA_BLOB in = view(blob);
    DATA_BLOB out{};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    take(out, plain);
    return true;
}

} // namespace win32
