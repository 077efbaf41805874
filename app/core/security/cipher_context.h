#pragma once

#include "core/security/crypto_library.h"

#include <memory>

namespace zuvo {

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { cryptoLibrary()->EVP_CIPHER_CTX_free(ctx); }
};

// An OpenSSL cipher context freed with its owner.
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// A new context, or null when the library is missing.
inline CipherCtx newCipherCtx()
{
    const CryptoLibrary *crypto = cryptoLibrary();
    return CipherCtx(crypto ? crypto->EVP_CIPHER_CTX_new() : nullptr);
}

} // namespace zuvo
