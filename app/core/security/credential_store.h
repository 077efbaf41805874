#pragma once
#include "core/security/data_protection.h"

#include <QMap>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zuvo {

class CredentialStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A write found the data-protection key unreadable: nothing was written, the file is as it was.
class CredentialKeyUnavailable : public CredentialStoreError
{
public:
    using CredentialStoreError::CredentialStoreError;
};

// Named text values in one file, sealed whole by the data protection. The file holds the sealed
// UTF-8 bytes of one JSON object mapping names to texts.
//
// Every operation runs to its end before it returns, so operations take effect strictly in call
// order. A save writes a temporary file beside the target, flushes it to disk and renames it
// over the target: a crash leaves the old or the new content, never a torn file.
class CredentialStore
{
public:
    static constexpr int kWriteAttempts = 3;

    CredentialStore(QString filePath, std::shared_ptr<DataProtection> protection);

    QString filePath() const { return m_filePath; }

    // A missing file is the empty map, and so is one that cannot be read or whose key cannot be
    // (the file is kept). A file that cannot be unsealed or is not a JSON object is deleted and
    // the read fails with CredentialStoreError. Members that are not texts are dropped.
    QMap<QString, QString> readAll();
    std::optional<QString> read(const QString &name);
    // Throw CredentialStoreError when the file cannot be written after kWriteAttempts tries, and
    // CredentialKeyUnavailable, before touching the file, when the key cannot be read.
    void write(const QString &name, const QString &value);
    // Saves only when the map changed.
    void remove(const QString &name);

private:
    void save(const QMap<QString, QString> &values);
    void deleteCorrupt(const QString &what);

    QString m_filePath;
    std::shared_ptr<DataProtection> m_protection;
};

} // namespace zuvo
