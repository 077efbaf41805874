/*
 * Fills a table of cipher entry points at the first request and hands out a pointer to it. On
 * Windows the table takes the addresses of linked functions; elsewhere the library is opened at
 * run time and each name is looked up in it. A failed load is remembered as well, so callers then
 * get nullptr until the process ends.
 */
#include "core/security/crypto_library.h"

#include <QDebug>
#include <optional>

#ifndef _WIN32
#include <QLibrary>
#include <openssl/opensslv.h>
#endif

namespace zuvo {

namespace {

std::optional<CryptoLibrary> loadCryptoLibrary()
{
    CryptoLibrary library;
#ifdef _WIN32
#define ZUVO_CRYPTO_LINKED(name) library.name = &::name;
    ZUVO_CRYPTO_FUNCTIONS(ZUVO_CRYPTO_LINKED)
#undef ZUVO_CRYPTO_LINKED
#else
    // The release the headers describe: another one's structures and constants may differ.
    // Never unloaded: cipher contexts may outlive any one caller.
    QLibrary crypto(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
    if (!crypto.load()) {
        qWarning().noquote() << "cipher library unavailable:" << crypto.errorString();
        return std::nullopt;
    }
    bool complete = true;
#define ZUVO_CRYPTO_RESOLVE(name)                                                                  \
    library.name = reinterpret_cast<decltype(library.name)>(crypto.resolve(#name));                \
    complete = complete && library.name;
    ZUVO_CRYPTO_FUNCTIONS(ZUVO_CRYPTO_RESOLVE)
#undef ZUVO_CRYPTO_RESOLVE
    if (!complete) {
        qWarning() << "cipher library lacks an entry point";
        return std::nullopt;
    }
#endif
    return library;
}

} // namespace

const CryptoLibrary *cryptoLibrary()
{
    // Initialising a function-local static is thread-safe: concurrent first callers wait for one
    // load.
    static const std::optional<CryptoLibrary> library = loadCryptoLibrary();
    return library ? &*library : nullptr;
}

} // namespace zuvo
