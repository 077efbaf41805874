#pragma once
#include <QByteArray>
#include <QString>

namespace zuvo::fake {

// Seals a media link the way the service does: Base64(nonce || ciphertext || tag), AES-256-GCM.
// A random nonce is drawn when none is given.
QString sealMediaLink(const QByteArray &key, const QByteArray &plaintext, QByteArray nonce = {});

// The MEDIA_LINK_KEY of a .env file (Base64 decoded), or an empty array when it has none.
QByteArray mediaLinkKeyFromEnvFile(const QString &path);

} // namespace zuvo::fake
