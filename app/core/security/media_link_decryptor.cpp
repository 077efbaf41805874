/*
 * Decrypts Base64 media links with AES-256-GCM under one key taken from the .env asset. At
 * start-up init loads the asset and fills the process-wide key cache; decrypt later combines that
 * key with decryptWithKey, which trims, decodes, opens and validates the text. Absent or blank
 * links give none before a key is needed, while malformed or altered ones throw.
 */
#include "core/security/media_link_decryptor.h"
#include "core/security/cipher_context.h"

#include "core/utils/env_asset.h"

#include <QStringDecoder>
#include <memory>

namespace zuvo {

namespace {

std::optional<QByteArray> &cachedKey()
{
    static std::optional<QByteArray> key;
    return key;
}

QByteArray decodeBase64(const QByteArray &text, const char *what)
{
    // The standard alphabet is tried first, then the URL one with '-' and '_' in place of '+' and
    // '/'; a text mixing the two fails both. The abort flag turns stray characters into an error,
    // where the default would skip them.
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        decoded = QByteArray::fromBase64Encoding(
            text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    }
    if (!decoded)
        throw MediaLinkError(std::string(what) + " is not valid Base64");
    return *decoded;
}

// Needs a 32-byte key and at least minimumLength sealed bytes, both checked by decryptWithKey;
// with less, the lengths and pointers below would be wrong.
QByteArray aesGcmOpen(const QByteArray &key, const QByteArray &sealed)
{
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const auto *body = nonce + MediaLinkDecryptor::nonceLength;
    // With 128 sealed bytes the body is 128 - 28 = 100 bytes long, at 12 to 111, followed by the
    // tag.
    const int bodyLength = int(sealed.size()) - MediaLinkDecryptor::minimumLength;
    QByteArray tag = sealed.right(MediaLinkDecryptor::tagLength);

    CipherCtx ctx = newCipherCtx();
    if (!ctx)
        throw MediaLinkError("media link cipher unavailable");
    const CryptoLibrary *crypto = cryptoLibrary();
    if (crypto->EVP_DecryptInit_ex(ctx.get(), crypto->EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
            != 1
        || crypto->EVP_CIPHER_CTX_ctrl(
               ctx.get(), EVP_CTRL_GCM_SET_IVLEN, MediaLinkDecryptor::nonceLength, nullptr)
            != 1
        || crypto->EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
               reinterpret_cast<const unsigned char *>(key.constData()), nonce)
            != 1) {
        throw MediaLinkError("media link cipher set-up failed");
    }
    // The spare tagLength bytes keep the buffer non-empty for an empty body; the truncate at the
    // end cuts them off.
    QByteArray plain(bodyLength + MediaLinkDecryptor::tagLength, Qt::Uninitialized);
    int written = 0;
    // An empty body has nothing to update, but the final call still verifies its tag.
    if (bodyLength > 0
        && crypto->EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()),
               &written, body, bodyLength)
            != 1) {
        throw MediaLinkError("media link decryption failed");
    }
    if (crypto->EVP_CIPHER_CTX_ctrl(
            ctx.get(), EVP_CTRL_GCM_SET_TAG, MediaLinkDecryptor::tagLength, tag.data())
        != 1)
        throw MediaLinkError("media link decryption failed");
    int finalLength = 0;
    if (crypto->EVP_DecryptFinal_ex(
            ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &finalLength)
        != 1) {
        throw MediaLinkError("media link authentication failed");
    }
    plain.truncate(written + finalLength);
    return plain;
}

} // namespace

QByteArray MediaLinkDecryptor::keyFrom(const EnvAsset &env)
{
    if (!env.isLoaded()) {
        throw MediaLinkError(
            "the .env asset is not loaded: MediaLinkDecryptor::init must run at start-up");
    }
    const QString text = env.value(QString::fromLatin1(keyName)).value_or(QString()).trimmed();
    if (text.isEmpty())
        throw MediaLinkError("MEDIA_LINK_KEY missing from .env");
    const QByteArray key = decodeBase64(text.toLatin1(), keyName);
    // Counts decoded bytes, not characters: 32 bytes are 44 characters of padded Base64.
    if (key.size() != keyLength) {
        throw MediaLinkError(
            "MEDIA_LINK_KEY must decode to 32 bytes (got " + std::to_string(key.size()) + ")");
    }
    return key;
}

QByteArray MediaLinkDecryptor::keyBytes()
{
    auto &key = cachedKey();
    // If keyFrom throws, the cache stays empty and the next call tries again.
    if (!key)
        key = keyFrom(EnvAsset::global());
    return *key;
}

QCoro::Task<void> MediaLinkDecryptor::init(QString assetsDir)
{
    auto &env = EnvAsset::global();
    if (!env.isLoaded())
        env.load(assetsDir);
    // Called for its effect: an unusable key fails at start-up and not at the first link.
    keyBytes();
    co_return;
}

std::optional<QString> MediaLinkDecryptor::decryptWithKey(
    const QByteArray &key, const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (key.size() != keyLength)
        throw MediaLinkError("media link key must be 32 bytes");
    // Non-Latin-1 characters cannot be Base64; toLatin1 would turn them into '?', which is invalid
    // too.
    const QByteArray sealed = decodeBase64(trimmed.toLatin1(), "media link");
    if (sealed.size() < minimumLength)
        throw MediaLinkError("media link ciphertext too short");
    const QByteArray plain = aesGcmOpen(key, sealed);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object; storing it as a QString runs the conversion, so hasError must
    // come after. Being stateless, the decoder also reports a sequence cut off at the end.
    const QString address = utf8.decode(plain);
    if (utf8.hasError())
        throw MediaLinkError("media link is not valid UTF-8");
    const QString result = address.trimmed();
    if (result.isEmpty())
        return std::nullopt;
    return result;
}

QCoro::Task<std::optional<QString>> MediaLinkDecryptor::decrypt(std::optional<QString> value)
{
    if (!value || value->trimmed().isEmpty())
        co_return std::nullopt;
    co_return decryptWithKey(keyBytes(), value);
}

} // namespace zuvo
