#pragma once
// The cipher library's few entry points the app calls. Off Windows it is opened on first use
// rather than linked: loading it cost every start several milliseconds before the first frame,
// while only the sealed credentials and the media links need it.
#include <openssl/evp.h>
#include <openssl/rand.h>

#define ZUVO_CRYPTO_FUNCTIONS(X)                                                                   \
    X(EVP_CIPHER_CTX_ctrl)                                                                         \
    X(EVP_CIPHER_CTX_free)                                                                         \
    X(EVP_CIPHER_CTX_new)                                                                          \
    X(EVP_DecryptFinal_ex)                                                                         \
    X(EVP_DecryptInit_ex)                                                                          \
    X(EVP_DecryptUpdate)                                                                           \
    X(EVP_EncryptFinal_ex)                                                                         \
    X(EVP_EncryptInit_ex)                                                                          \
    X(EVP_EncryptUpdate)                                                                           \
    X(EVP_aes_256_gcm)                                                                             \
    X(RAND_bytes)

namespace zuvo {

struct CryptoLibrary
{
#define ZUVO_CRYPTO_MEMBER(name) decltype(&::name) name = nullptr;
    ZUVO_CRYPTO_FUNCTIONS(ZUVO_CRYPTO_MEMBER)
#undef ZUVO_CRYPTO_MEMBER
};

// The entry points, resolved once per process and kept; nullptr when the library is missing or
// lacks one (the callers report that as a failed encryption).
const CryptoLibrary *cryptoLibrary();

} // namespace zuvo
