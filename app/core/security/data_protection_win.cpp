#ifdef _WIN32
#include "core/security/data_protection.h"

#include <dpapi.h>
#include <windows.h>

#include <cstdio>
#include <string>

#ifdef _MSC_VER
#pragma comment(lib, "crypt32.lib")
#endif

namespace zuvo {

namespace {

[[noreturn]] void failWithLastError(const char *call, bool noOutput)
{
    const DWORD last = GetLastError();
    const HRESULT code
        = noOutput && last == ERROR_SUCCESS ? E_OUTOFMEMORY : HRESULT_FROM_WIN32(last);
    char hex[16];
    snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    throw DataProtectionError(std::string("Failure on ") + call + " (" + hex + ")");
}

// The system data-protection call of the current user: no description, no extra entropy,
// no prompt, no flags.
class WindowsDataProtection : public DataProtection
{
public:
    QByteArray protect(const QByteArray &plain) override
    {
        DATA_BLOB in { DWORD(plain.size()),
            reinterpret_cast<BYTE *>(const_cast<char *>(plain.constData())) };
        DATA_BLOB out {};
        if (!CryptProtectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) || !out.pbData)
            failWithLastError("CryptProtectData()", !out.pbData);
        QByteArray result(reinterpret_cast<const char *>(out.pbData), int(out.cbData));
        LocalFree(out.pbData);
        return result;
    }

    QByteArray unprotect(const QByteArray &sealed) override
    {
        DATA_BLOB in { DWORD(sealed.size()),
            reinterpret_cast<BYTE *>(const_cast<char *>(sealed.constData())) };
        DATA_BLOB out {};
        if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out) || !out.pbData)
            failWithLastError("CryptUnprotectData()", !out.pbData);
        QByteArray result(reinterpret_cast<const char *>(out.pbData), int(out.cbData));
        SecureZeroMemory(out.pbData, out.cbData);
        LocalFree(out.pbData);
        return result;
    }
};

} // namespace

std::shared_ptr<DataProtection> createDataProtection()
{
    return std::make_shared<WindowsDataProtection>();
}

} // namespace zuvo
#endif
