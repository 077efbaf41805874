/*
 * Seals and opens byte strings with AES-256-GCM under a key file private to the user. Sealing
 * obtains the key, creating one when none is usable, and joins the magic, a fresh nonce, the
 * ciphertext and the tag. Opening checks that layout, never creates a key, and returns plaintext
 * only after the tag has matched. The key is read from disk for each operation, so no key is kept
 * in the object. A key file that cannot be opened or read raises DataProtectionKeyUnavailable,
 * which callers can tell apart from damaged data.
 */
#ifndef _WIN32
#include "core/security/cipher_context.h"
#include "core/security/data_protection.h"

#include "build_config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace zuvo {

namespace {

// Both stored and authenticated, and its length sets the offsets of the other parts: changing it
// makes existing sealed data unreadable.
const QByteArray kMagic = QByteArrayLiteral("ZDP1");
const QString kKeyFileName = QStringLiteral("data_protection.key");

[[noreturn]] void protectionFail(const std::string &what)
{
    throw DataProtectionError(what);
}

// Takes the error number as a value, because later calls such as close may change errno before the
// message is built.
std::string systemError(const char *what, const QString &path, int error)
{
    return std::string(what) + " " + path.toStdString() + ": " + std::strerror(error);
}

struct KeyFile
{
    QByteArray bytes; // empty when there is no key file
    bool refused = false; // present, but others could read it or it is someone else's
};

// A key that exists but cannot be read throws DataProtectionKeyUnavailable: the fault is the key's.
KeyFile readKeyFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the path itself is a symbolic link; that is reported as
    // an unavailable key, since only ENOENT counts as no key. O_CLOEXEC keeps the descriptor out
    // of programs started later.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return {};
        throw DataProtectionKeyUnavailable(
            systemError("Cannot open the data-protection key", path, error));
    }
    // One byte more than a key, so a longer file shows itself: a 40-byte file yields 33 bytes and
    // fails the size check in key() instead of passing as its first 32 bytes.
    QByteArray bytes(UserKeyDataProtection::keyLength + 1, '\0');
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    struct stat info
    {
    };
    // fstat asks about the open descriptor, so the owner and mode checked below belong to the file
    // whose bytes were read, even if the path is replaced meanwhile.
    const bool readOk = n >= 0 && ::fstat(fd, &info) == 0;
    const int error = errno;
    ::close(fd);
    if (!readOk)
        throw DataProtectionKeyUnavailable(
            systemError("Cannot read the data-protection key", path, error));
    // A key others could read, or that belongs to someone else, protects nothing.
    if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return { QByteArray(), true };
    // A short file keeps its short length, for example 10 bytes, and key() then treats it as
    // unusable.
    bytes.truncate(n);
    return { bytes };
}

// Written to a private temporary file and renamed into place, so readers never see half a key.
void writeKeyFile(const QString &path, const QByteArray &key)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        protectionFail("Cannot create the folder " + folder.toStdString());
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QByteArray temp = QFile::encodeName(path + QStringLiteral(".tmp"));
    ::unlink(temp.constData());
    // O_EXCL is why the unlink comes first: a leftover from an interrupted run would make this
    // open fail. The file is created with mode 0600, so at no moment do others have access to it.
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        protectionFail(systemError("Cannot create the data-protection key", path, errno));
    // A short write counts as a failure. The fsync comes before the rename, so the final name is
    // not given to contents that have yet to reach the disk.
    const bool written
        = ::write(fd, key.constData(), size_t(key.size())) == key.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        protectionFail(systemError("Cannot write the data-protection key", path, error));
    }
}

} // namespace

UserKeyDataProtection::UserKeyDataProtection(QString keyPath)
    : m_keyPath(std::move(keyPath))
{ }

QString UserKeyDataProtection::defaultKeyPath()
{
    // Unset and empty are treated alike. A set folder is used as it is, without company and
    // product: /tmp/z gives /tmp/z/data_protection.key.
    QString folder = qEnvironmentVariable("ZUVO_CONFIG_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/" ZUVO_COMPANY_NAME "/" ZUVO_PRODUCT_NAME);
    return QDir(QDir::cleanPath(folder)).filePath(kKeyFileName);
}

QByteArray UserKeyDataProtection::key(bool createIfMissing)
{
    const KeyFile file = readKeyFile(m_keyPath);
    // The length must match exactly; a missing file arrives here as zero bytes and fails the same
    // test.
    if (!file.refused && file.bytes.size() == keyLength)
        return file.bytes;
    // Opening sealed data stops here, because a newly made key could not open anything sealed
    // earlier. When sealing, a refused or wrong-length key file is replaced, and what the old key
    // sealed does not open under the new one.
    if (!createIfMissing) {
        if (file.refused)
            throw DataProtectionKeyUnavailable("The data-protection key " + m_keyPath.toStdString()
                + " is not private to this user");
        protectionFail("No usable data-protection key");
    }
    QByteArray key(keyLength, '\0');
    const CryptoLibrary *crypto = cryptoLibrary();
    if (!crypto
        || crypto->RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), keyLength) != 1)
        protectionFail("Cannot generate a data-protection key");
    // Stored before it is returned: if the write fails this throws, so nothing gets sealed under a
    // key that was never saved.
    writeKeyFile(m_keyPath, key);
    return key;
}

QByteArray UserKeyDataProtection::protect(const QByteArray &plain)
{
    const QByteArray secret = key(true);
    // GCM must not see the same nonce twice under one key, so each call draws a new random one and
    // stores it with the result.
    QByteArray nonce(nonceLength, '\0');
    const CryptoLibrary *crypto = cryptoLibrary();
    if (!crypto
        || crypto->RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), nonceLength) != 1)
        protectionFail("Cannot generate a nonce");

    CipherCtx ctx = newCipherCtx();
    // GCM ciphertext is as long as the plaintext, so 100 bytes seal to 4 + 12 + 100 + 16 = 132.
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(tagLength, '\0');
    int written = 0;
    int extra = 0;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(secret.constData());
    const auto *nonceBytes = reinterpret_cast<const unsigned char *>(nonce.constData());
    // The order matters: the cipher is chosen first, the nonce length is set before the nonce is
    // given, and the tag can be fetched only after the final call. The update with a null output
    // feeds the magic in as authenticated data. The second update overwrites written, so the final
    // call's offset counts ciphertext alone. The chain stops at the first step that fails.
    const bool ok = ctx
        && crypto->EVP_EncryptInit_ex(
               ctx.get(), crypto->EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
            == 1
        && crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1
        && crypto->EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, keyBytes, nonceBytes) == 1
        && crypto->EVP_EncryptUpdate(ctx.get(), nullptr, &written,
               reinterpret_cast<const unsigned char *>(kMagic.constData()), int(kMagic.size()))
            == 1
        && crypto->EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()),
               &written, reinterpret_cast<const unsigned char *>(plain.constData()),
               int(plain.size()))
            == 1
        && crypto->EVP_EncryptFinal_ex(
               ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + written, &extra)
            == 1
        && crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tagLength, tag.data()) == 1;
    if (!ok)
        protectionFail("Encryption failed");
    return kMagic + nonce + cipher + tag;
}

QByteArray UserKeyDataProtection::unprotect(const QByteArray &sealed)
{
    // The smallest valid input is 4 + 12 + 16 = 32 bytes, which is a sealed empty text. Checked
    // before the key is read, so foreign data is refused whatever the state of the key file.
    if (sealed.size() < kMagic.size() + nonceLength + tagLength || !sealed.startsWith(kMagic))
        protectionFail("Not data sealed by this protection");
    const QByteArray secret = key(false);
    const CryptoLibrary *crypto = cryptoLibrary();
    const QByteArray nonce = sealed.mid(kMagic.size(), nonceLength);
    const QByteArray tag = sealed.right(tagLength);
    // With 132 sealed bytes the nonce is at 4 to 15, the ciphertext at 16 to 115 and the tag at
    // 116 to 131.
    const QByteArray cipher = sealed.mid(
        kMagic.size() + nonceLength, sealed.size() - kMagic.size() - nonceLength - tagLength);

    CipherCtx ctx = newCipherCtx();
    QByteArray plain(cipher.size(), '\0');
    int written = 0;
    int extra = 0;
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(secret.constData());
    const auto *nonceBytes = reinterpret_cast<const unsigned char *>(nonce.constData());
    // The control call takes a non-const pointer, hence a copy that may be modified.
    QByteArray tagCopy = tag;
    // Mirrors protect, except that the expected tag is set before the final call, which does the
    // comparison. The update has by then written unverified plaintext into the buffer, so the
    // buffer may be returned only when the whole chain succeeded.
    const bool ok = ctx
        && crypto->EVP_DecryptInit_ex(
               ctx.get(), crypto->EVP_aes_256_gcm(), nullptr, nullptr, nullptr)
            == 1
        && crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, nonceLength, nullptr) == 1
        && crypto->EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, keyBytes, nonceBytes) == 1
        && crypto->EVP_DecryptUpdate(ctx.get(), nullptr, &written,
               reinterpret_cast<const unsigned char *>(kMagic.constData()), int(kMagic.size()))
            == 1
        && crypto->EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(plain.data()),
               &written, reinterpret_cast<const unsigned char *>(cipher.constData()),
               int(cipher.size()))
            == 1
        && crypto->EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tagLength, tagCopy.data())
            == 1
        && crypto->EVP_DecryptFinal_ex(
               ctx.get(), reinterpret_cast<unsigned char *>(plain.data()) + written, &extra)
            == 1;
    if (!ok)
        protectionFail("The sealed data cannot be authenticated");
    return plain;
}

// The key path is settled here; a later change of ZUVO_CONFIG_DIR does not affect an object
// already created.
std::shared_ptr<DataProtection> createDataProtection()
{
    return std::make_shared<UserKeyDataProtection>(UserKeyDataProtection::defaultKeyPath());
}

} // namespace zuvo
#endif
