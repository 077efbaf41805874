/*
 * Runs the Windows per-user data-protection calls on byte vectors. The input is lent to the system
 * without a copy, while the output, allocated by the system, is copied into the result and
 * released with LocalFree. Failures come back as text in the result, not as exceptions.
 */
#ifdef _WIN32
#include "core/security/data_protection_win.h"

// windows.h first: dpapi.h relies on the partition macros it defines.
#include <windows.h>

#include <dpapi.h>

#include <cstdio>

#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

namespace zuvo::win {

namespace {

// Must run before another system call can change the last error. A call that gave no output and
// set no error is reported as out of memory, 0x8007000E, instead of as success.
std::string describeLastError(const char *call, bool noOutput)
{
    const DWORD last = GetLastError();
    const HRESULT code
        = noOutput && last == ERROR_SUCCESS ? E_OUTOFMEMORY : HRESULT_FROM_WIN32(last);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return std::string("Failure on ") + call + " (" + hex + ")";
}

DATA_BLOB blobOf(const std::vector<std::uint8_t> &bytes)
{
    return { DWORD(bytes.size()), const_cast<BYTE *>(bytes.data()) };
}

} // namespace

SealResult protectForCurrentUser(const std::vector<std::uint8_t> &plain)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB out {};
    if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) || !out.pbData)
        return { {}, describeLastError("CryptProtectData()", !out.pbData) };
    SealResult result { { out.pbData, out.pbData + out.cbData }, {} };
    LocalFree(out.pbData);
    return result;
}

SealResult unprotectForCurrentUser(const std::vector<std::uint8_t> &sealed)
{
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB out {};
    if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) || !out.pbData)
        return { {}, describeLastError("CryptUnprotectData()", !out.pbData) };
    SealResult result { { out.pbData, out.pbData + out.cbData }, {} };
    // This buffer holds plaintext, so it is zeroed before going back to the heap.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return result;
}

} // namespace zuvo::win
#endif
