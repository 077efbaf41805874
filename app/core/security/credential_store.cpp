/*
 * Keeps named strings in one file, stored as a JSON object that is sealed as a whole. Nothing read
 * is cached: each operation loads and unseals the whole file through readAll(), and a change goes
 * back through save(), which writes a sealed temporary file and renames it over the old one.
 * Content that cannot be unsealed or parsed is deleted and reported by CredentialStoreError, which
 * write() and remove() absorb by starting from an empty map. A key that cannot be read leaves the
 * file in place.
 */
#include "core/security/credential_store.h"

#include "core/desktop/app_paths.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include <filesystem>

#ifdef _WIN32
#include "core/security/file_sync_win.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace zuvo {

namespace {

const QString kTempSuffix = QStringLiteral(".tmp");

// flush() hands QFile's buffer to the system and the sync then forces it to the disk; without the
// flush, buffered bytes would miss the sync.
bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
#ifdef _WIN32
    return win::syncDescriptorToDisk(file.handle());
#else
    return ::fsync(file.handle()) == 0;
#endif
}

void syncFolder(const QString &folder)
{
#ifndef _WIN32
    // Makes the rename itself durable.
    const int fd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the rename has already happened, so a failure here is not reported.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

CredentialStore::CredentialStore(QString filePath, std::shared_ptr<DataProtection> protection)
    : m_filePath(std::move(filePath))
    , m_protection(std::move(protection))
{ }

// Does not throw by itself: readAll() raises the error after each call.
void CredentialStore::deleteCorrupt(const QString &what)
{
    qDebug().noquote() << what + QStringLiteral(" Delete corrupt file: ") + m_filePath;
    QFile::remove(m_filePath);
}

QMap<QString, QString> CredentialStore::readAll()
{
    QMap<QString, QString> values;
    QFile file(m_filePath);
    // No file yet means an empty store, not an error.
    if (!file.exists())
        return values;
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray sealed = opened ? file.readAll() : QByteArray();
    // readAll() has no error result of its own, so error() is checked too: a partial read must not
    // go on to be judged corrupt and deleted.
    if (!opened || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        // The file existed a moment ago: only its absence now means another process took it.
        if (!QFile::exists(m_filePath))
            qDebug().noquote() << QStringLiteral(
                                      "Reading file has been deleted by another process. ")
                    + error;
        else
            qDebug().noquote() << QStringLiteral("Cannot read the credential file: ") + error;
        return values;
    }
    file.close();

    QString text;
    try {
        const QByteArray plain = m_protection->unprotect(sealed);
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = decoder.decode(plain);
        // Decoding happens on the assignment to QString, so errors are known only now. The throw
        // lands in the DataProtectionError handler below, which deletes the file.
        if (decoder.hasError())
            throw DataProtectionError("The unsealed data is not UTF-8");
    } catch (const DataProtectionKeyUnavailable &error) {
        // The file may be sound: kept for a later start, when the key may be readable again.
        qDebug().noquote() << QStringLiteral("Cannot unseal the credential file, kept as it is: ")
                + QString::fromUtf8(error.what());
        return values;
    } catch (const DataProtectionError &error) {
        deleteCorrupt(QStringLiteral("Failed to decrypt data: ") + QString::fromUtf8(error.what()));
        throw CredentialStoreError(error.what());
    }

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The parser's message names the fault only, never the content.
        deleteCorrupt(QStringLiteral("Failed to parse JSON: ") + parseError.errorString());
        throw CredentialStoreError("Malformed credential file");
    }
    if (!document.isObject()) {
        deleteCorrupt(QStringLiteral("Failed to parse JSON: Not an object."));
        throw CredentialStoreError("JSON is not an object.");
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Other JSON types are skipped: {"a":"x","b":1} yields only a, and the next save() drops
        // b.
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

// Gives nullopt when the name is absent, so a stored empty string stays distinct; a corrupt file
// throws out of readAll().
std::optional<QString> CredentialStore::read(const QString &name)
{
    const QMap<QString, QString> values = readAll();
    const auto it = values.constFind(name);
    if (it == values.cend())
        return std::nullopt;
    return *it;
}

void CredentialStore::write(const QString &name, const QString &value)
{
    QMap<QString, QString> values;
    try {
        values = readAll();
    } catch (const CredentialStoreError &) {
        // The corrupt file is gone: start from an empty map.
    }
    values.insert(name, value);
    save(values);
}

void CredentialStore::remove(const QString &name)
{
    QMap<QString, QString> values;
    try {
        values = readAll();
    } catch (const CredentialStoreError &) {
        // Deleted as corrupt: an empty map is the result, and nothing is left to remove.
        save(values);
        return;
    }
    if (values.remove(name) == 0)
        return;
    save(values);
}

void CredentialStore::save(const QMap<QString, QString> &values)
{
    QJsonObject object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object.insert(it.key(), it.value());
    // Sealed once before the attempts: a failure here leaves the file untouched, and every retry
    // writes the same bytes.
    QByteArray sealed;
    try {
        sealed = m_protection->protect(QJsonDocument(object).toJson(QJsonDocument::Compact));
    } catch (const DataProtectionKeyUnavailable &error) {
        throw CredentialKeyUnavailable(error.what());
    } catch (const DataProtectionError &error) {
        throw CredentialStoreError(error.what());
    }

    const QString folder = QFileInfo(m_filePath).absolutePath();
    // Beside the target, so the rename stays within one folder.
    const QString tempPath = m_filePath + kTempSuffix;
    QString lastError;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (!makePrivateFolder(folder)) {
            lastError = QStringLiteral("cannot create the folder ") + folder;
        } else {
            QFile temp(tempPath);
            // The chain stops at the first failure: permissions are narrowed before any content is
            // written, and a short write or failed sync keeps the old file in place.
            bool ok = temp.open(QIODevice::WriteOnly | QIODevice::Truncate)
                && temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                && temp.write(sealed) == sealed.size() && syncToDisk(temp);
            // Taken before close(), which resets the error string.
            lastError = temp.errorString();
            temp.close();
            if (ok) {
                std::error_code renameError;
                // Replaces an existing target, which QFile::rename() refuses to do.
                std::filesystem::rename(std::filesystem::path(tempPath.toStdWString()),
                    std::filesystem::path(m_filePath.toStdWString()), renameError);
                if (!renameError) {
                    syncFolder(folder);
                    return;
                }
                lastError = QString::fromStdString(renameError.message());
            }
            QFile::remove(tempPath);
        }
        qDebug().noquote() << QStringLiteral("Cannot write the credential file: ") + lastError;
    }
    throw CredentialStoreError("Cannot write the credential file: " + lastError.toStdString());
}

} // namespace zuvo
