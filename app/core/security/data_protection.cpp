/*
 * Adapts the Windows calls, which work on byte vectors and report errors as text, to the
 * QByteArray interface that throws. Each operation copies its input into a vector, runs the system
 * call and passes the outcome through fromResult, which throws on an error text or copies the
 * bytes out and zeroes the vector.
 */
#ifdef _WIN32
#include "core/security/data_protection.h"

#include "core/security/data_protection_win.h"

namespace zuvo {

namespace {

std::vector<std::uint8_t> toBytes(const QByteArray &data)
{
    const auto *begin = reinterpret_cast<const std::uint8_t *>(data.constData());
    return std::vector<std::uint8_t>(begin, begin + data.size());
}

// Through a volatile pointer, so the stores are not dropped as dead before the buffer is freed.
void wipe(std::vector<std::uint8_t> &bytes)
{
    volatile std::uint8_t *p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

QByteArray fromResult(win::SealResult &&result)
{
    if (!result.error.empty())
        throw DataProtectionError(result.error);
    QByteArray out(
        reinterpret_cast<const char *>(result.bytes.data()), qsizetype(result.bytes.size()));
    wipe(result.bytes);
    return out;
}

class WindowsDataProtection : public DataProtection
{
public:
    QByteArray protect(const QByteArray &plain) override
    {
        std::vector<std::uint8_t> bytes = toBytes(plain);
        // Held in a variable first, so the plaintext copy is wiped before fromResult can throw on
        // a failed seal.
        win::SealResult result = win::protectForCurrentUser(bytes);
        wipe(bytes);
        return fromResult(std::move(result));
    }

    QByteArray unprotect(const QByteArray &sealed) override
    {
        return fromResult(win::unprotectForCurrentUser(toBytes(sealed)));
    }
};

} // namespace

std::shared_ptr<DataProtection> createDataProtection()
{
    return std::make_shared<WindowsDataProtection>();
}

} // namespace zuvo
#endif
