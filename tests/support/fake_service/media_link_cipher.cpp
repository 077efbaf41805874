/*
 * Encrypts links with AES-256-GCM into Base64 text and reads a key from an env file. The two
 * functions share nothing; the caller carries the key between them. Only sealing checks the key's
 * length, so a wrongly sized key is still returned by the reader.
 */
#include "support/fake_service/media_link_cipher.h"

#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace zuvo::fake {

QString sealMediaLink(const QByteArray &key, const QByteArray &plaintext, QByteArray nonce)
{
    if (key.size() != 32)
        throw std::invalid_argument("AES-256 key must be 32 bytes");
    // A nonce passed in keeps its own length. It must not be reused with the same key for another
    // plaintext, or GCM loses its protection.
    if (nonce.isEmpty()) {
        nonce.resize(12);
        RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), int(nonce.size()));
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(
        EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(plaintext.size() + 16, Qt::Uninitialized);
    int n = 0;
    int fin = 0;
    // The order matters: cipher first, then nonce length, then key and nonce.
    const bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, int(nonce.size()), nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()),
               reinterpret_cast<const unsigned char *>(nonce.constData()))
            == 1
        && (plaintext.isEmpty()
            || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &n,
                   reinterpret_cast<const unsigned char *>(plaintext.constData()),
                   int(plaintext.size()))
                == 1)
        && EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + n, &fin)
            == 1;
    if (!ok)
        throw std::runtime_error("AES-GCM encryption failed");
    // The tag exists only once encryption is finalised.
    QByteArray tag(16, Qt::Uninitialized);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, 16, tag.data());
    out.truncate(n + fin);
    // A 10-byte plaintext gives 12 + 10 + 16 = 38 bytes, so 52 characters.
    return QString::fromLatin1((nonce + out + tag).toBase64());
}

QByteArray mediaLinkKeyFromEnvFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        // The first matching line decides; 15 is the prefix's length.
        if (line.startsWith("MEDIA_LINK_KEY=")) {
            QByteArray value = line.mid(15).trimmed();
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.mid(1, value.size() - 2);
            return QByteArray::fromBase64(value);
        }
    }
    return {};
}

} // namespace zuvo::fake
