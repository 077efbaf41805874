#pragma once
// Sealing of small secrets with the operating system's per-user data protection. On Windows
// that is the system data-protection call; elsewhere AES-256-GCM under a random per-user key
// kept readable by the owner only, in the user's configuration folder.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

namespace zuvo {

class DataProtectionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The key exists but cannot be used: it cannot be read, or others could read it. What it sealed
// may be sound, so this is no reason to discard sealed data.
class DataProtectionKeyUnavailable : public DataProtectionError
{
public:
    using DataProtectionError::DataProtectionError;
};

class DataProtection
{
public:
    virtual ~DataProtection() = default;
    // Both throw DataProtectionError.
    virtual QByteArray protect(const QByteArray &plain) = 0;
    // Fails for data sealed by another user, on another machine, or altered since; with
    // DataProtectionKeyUnavailable when the fault is the key's.
    virtual QByteArray unprotect(const QByteArray &sealed) = 0;
};

// The platform's implementation.
std::shared_ptr<DataProtection> createDataProtection();

#ifndef _WIN32
// AES-256-GCM under a 32-byte key read from (or created at) keyPath with mode 0600.
// Sealed layout: "ZDP1", 12-byte nonce, ciphertext, 16-byte tag; the prefix is authenticated.
class UserKeyDataProtection : public DataProtection
{
public:
    static constexpr int keyLength = 32;
    static constexpr int nonceLength = 12;
    static constexpr int tagLength = 16;

    explicit UserKeyDataProtection(QString keyPath);

    QByteArray protect(const QByteArray &plain) override;
    QByteArray unprotect(const QByteArray &sealed) override;

    QString keyPath() const { return m_keyPath; }
    // The per-user key file: ZUVO_CONFIG_DIR when set, else the generic configuration folder
    // followed by company and product name; never inside the application-support folder.
    static QString defaultKeyPath();

private:
    // Reads the key, creating it when missing or unusable (createIfMissing). Throws
    // DataProtectionKeyUnavailable when it cannot be read, or (not creating) when others could
    // read it.
    QByteArray key(bool createIfMissing);

    QString m_keyPath;
};
#endif

} // namespace zuvo
