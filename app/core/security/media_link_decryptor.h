#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace zuvo {

class EnvAsset;

class MediaLinkError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns the encrypted media links of episode answers back into plain addresses.
// Value layout after Base64: 12-byte nonce, ciphertext, 16-byte tag (AES-256-GCM, no AAD).
// Every failure throws MediaLinkError: an undecryptable link is never passed on as it came.
class MediaLinkDecryptor
{
public:
    static constexpr int keyLength = 32;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;
    static constexpr int minimumLength = nonceLength + tagLength;
    static constexpr auto keyName = "MEDIA_LINK_KEY";

    // Start-up: loads `<assetsDir>/.env` into EnvAsset::global() unless it is loaded already,
    // then reads and keeps the key. Throws when the asset or the key is unusable.
    static QCoro::Task<void> init(QString assetsDir);

    // None or a blank text gives none; an empty plaintext gives none.
    static QCoro::Task<std::optional<QString>> decrypt(std::optional<QString> value);

    // The process-wide key, read from EnvAsset::global() once.
    static QByteArray keyBytes();

    // Building blocks, free of process-wide state.
    static QByteArray keyFrom(const EnvAsset &env);
    static std::optional<QString> decryptWithKey(
        const QByteArray &key, const std::optional<QString> &value);
};

} // namespace zuvo
