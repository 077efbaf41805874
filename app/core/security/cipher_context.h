#pragma once

#include <memory>
#include <openssl/evp.h>

namespace zuvo {

struct CipherCtxDeleter
{
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// An OpenSSL cipher context freed with its owner.
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

} // namespace zuvo
