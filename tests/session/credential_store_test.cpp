/*
 * Exercises a store that keeps named text values in one sealed file, with the sealing key held in
 * a second file. The fixture gives each test a fresh temporary folder and one protection object,
 * which the store uses and some tests also call to seal contents of their own. Several tests write
 * straight into the store's file or spoil the key, then look at what a read returns and what stays
 * on disk. The last two tests are a pair: the parent starts this same executable as a child that
 * writes without end, kills it, and reads what is left.
 */
#include "build_config.h"
#include "core/security/credential_store.h"
#include "core/security/data_protection.h"
#include "support/obey_file_permissions.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// Carries the target path from the parent test to the child process; when it is unset, the writer
// test skips itself.
const char kWriterEnv[] = "ZUVO_TEST_CREDENTIAL_WRITER";

// Gives empty bytes when the file cannot be opened, so a missing file and an empty one look alike
// to the caller.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent folder must exist already, because QFile does not create it. A failed assertion
// leaves only this helper, and the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class CredentialStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        keyPath = dir.filePath("config/data_protection.key");
        protection = std::make_shared<UserKeyDataProtection>(keyPath);
        store = std::make_unique<CredentialStore>(
            dir.filePath("support/credentials.dat"), protection);
    }

    // Declared first and so destroyed last: the store and the protection are gone before the
    // folder is deleted.
    QTemporaryDir dir;
    QString keyPath;
    std::shared_ptr<UserKeyDataProtection> protection;
    std::unique_ptr<CredentialStore> store;
};

TEST_F(CredentialStoreTest, ValuesRoundTripSealedInAPrivateFile)
{
    const QString secret = QStringLiteral(R"({"access":"acc-SECRET-1","refresh":"ref-SECRET-2"})");
    // Nothing has been written yet, and a missing file has to read as empty rather than throw.
    EXPECT_TRUE(store->readAll().isEmpty());
    store->write("user_auth", secret);
    store->write("other", "x");
    EXPECT_EQ(store->read("user_auth"), secret);
    EXPECT_EQ(store->read("missing"), std::nullopt);

    const QByteArray onDisk = readFile(store->filePath());
    EXPECT_FALSE(onDisk.contains("SECRET"));
    EXPECT_FALSE(onDisk.contains("user_auth"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt may report the current user's rights as well as the owner's, so both pairs are masked
    // out. Mode 0x6600 leaves nothing, while 0x6604 leaves 0x0004, the right of others to read,
    // and fails.
    const auto everyOwnerBit = ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(
        QFileInfo(store->filePath()).permissions() & ~everyOwnerBit, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(keyPath).permissions() & ~everyOwnerBit, QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(keyPath).size(), UserKeyDataProtection::keyLength);
    EXPECT_FALSE(QFile::exists(store->filePath() + ".tmp"));

    store->remove("user_auth");
    EXPECT_EQ(store->read("user_auth"), std::nullopt);
    EXPECT_EQ(store->read("other"), "x");
}

TEST_F(CredentialStoreTest, KeyLivesInTheConfigurationFolderOutsideApplicationSupport)
{
    // The two folders differ, so a key path built from the support folder would not match. Both
    // variables are unset before the fallback is asked for below.
    qputenv("ZUVO_CONFIG_DIR", dir.filePath("cfg").toUtf8());
    qputenv("ZUVO_APP_SUPPORT_DIR", dir.filePath("support").toUtf8());
    const QString path = UserKeyDataProtection::defaultKeyPath();
    qunsetenv("ZUVO_CONFIG_DIR");
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    EXPECT_EQ(path, QDir(dir.filePath("cfg")).filePath("data_protection.key"));

    const QString fallback = UserKeyDataProtection::defaultKeyPath();
    EXPECT_FALSE(fallback.startsWith(dir.path()));
    EXPECT_TRUE(fallback.contains(QStringLiteral("/" ZUVO_COMPANY_NAME "/" ZUVO_PRODUCT_NAME "/")));
}

TEST_F(CredentialStoreTest, UnreadableFileIsDeletedAndThenReadsEmpty)
{
    struct Case
    {
        const char *name;
        std::function<QByteArray()> content;
    };
    // The last three cases are sealed with the right key, so they open and fail only when their
    // text is parsed. The earlier ones cannot be opened at all.
    const Case cases[] = {
        { "random bytes", [] { return QByteArray(64, '\x5a'); } },
        { "a flipped byte",
            [this] {
                QByteArray sealed = protection->protect(R"({"user_auth":"x"})");
                // Flips the lowest bit of the middle byte, for example 0x41 to 0x40, leaving the
                // length as it was.
                sealed[sealed.size() / 2] = char(sealed[sealed.size() / 2] ^ 0x01);
                return sealed;
            } },
        { "sealed under another user's key",
            [this] {
                UserKeyDataProtection other(dir.filePath("other/key"));
                return other.protect(R"({"user_auth":"x"})");
            } },
        { "not JSON", [this] { return protection->protect("user_auth=x"); } },
        { "not an object", [this] { return protection->protect(R"(["user_auth"])"); } },
        { "not UTF-8", [this] { return protection->protect("{\"a\":\"\xff\xfe\"}"); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir().mkpath(QFileInfo(store->filePath()).absolutePath());
        writeFile(store->filePath(), c.content());
        // The first read reports the damage and deletes the file, so the second finds none and
        // returns an empty map.
        EXPECT_THROW(store->readAll(), CredentialStoreError);
        EXPECT_FALSE(QFile::exists(store->filePath()));
        EXPECT_TRUE(store->readAll().isEmpty());
    }
}

// A key that is there but cannot be used is the key's fault: the file it sealed is kept byte for
// byte and reads as signed out, and reads as before once the key is back. A write while the key
// cannot be read says why and leaves the file alone; a key others could read is replaced instead.
TEST_F(CredentialStoreTest, UnusableKeyKeepsTheFileForWhenItIsBack)
{
    struct Case
    {
        const char *name;
        std::function<void()> spoil;
        std::function<void()> mend;
        // The first three cases take the default and expect a write to throw. The last sets false
        // and skips the write, since replacing the key would break the byte comparison that
        // follows.
        bool unreadable = true;
    };
    const QString aside = keyPath + ".aside";
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const Case cases[] = {
        { "a folder in its place",
            [&] {
                // QFile::rename does not overwrite, so mending has to clear away the substitute
                // before it moves the real key back.
                QFile::rename(keyPath, aside);
                QDir().mkdir(keyPath);
            },
            [&] {
                QDir().rmdir(keyPath);
                QFile::rename(aside, keyPath);
            } },
        { "a link in its place",
            [&] {
                QFile::rename(keyPath, aside);
                QFile::link(aside, keyPath);
            },
            [&] {
                QFile::remove(keyPath);
                QFile::rename(aside, keyPath);
            } },
        { "no permission to read it",
            [&] { QFile::setPermissions(keyPath, QFileDevice::Permissions()); },
            [&] { QFile::setPermissions(keyPath, ownerOnly); } },
        { "readable by others",
            [&] { QFile::setPermissions(keyPath, ownerOnly | QFileDevice::ReadOther); },
            [&] { QFile::setPermissions(keyPath, ownerOnly); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->write("user_auth", "kept");
        const QByteArray sealed = readFile(store->filePath());
        c.spoil();
        {
            // Root reads a file whatever its mode; the user the client runs as does not.
            test::ObeyFilePermissions asAUser;
            QMap<QString, QString> values;
            EXPECT_NO_THROW(values = store->readAll());
            EXPECT_TRUE(values.isEmpty());
            EXPECT_NO_THROW(store->remove("user_auth"));
            if (c.unreadable) {
                EXPECT_THROW(store->write("user_auth", "other"), CredentialKeyUnavailable);
            }
        }
        EXPECT_EQ(readFile(store->filePath()), sealed);
        c.mend();
        // The same store object reads the value again, so it must not remember the earlier
        // failure.
        EXPECT_EQ(store->read("user_auth"), "kept");
    }
}

TEST_F(CredentialStoreTest, MembersThatAreNotTextsAreDropped)
{
    QDir().mkpath(QFileInfo(store->filePath()).absolutePath());
    // Unlike an unreadable file, this one is not rejected whole: the number, the object and the
    // null are left out and the text beside them survives.
    writeFile(store->filePath(),
        protection->protect(R"({"user_auth":"kept","n":1,"o":{"a":"b"},"z":null})"));
    const QMap<QString, QString> values = store->readAll();
    EXPECT_EQ(values, (QMap<QString, QString> { { "user_auth", "kept" } }));
}

TEST_F(CredentialStoreTest, LeftoverPartialTemporaryFileChangesNothing)
{
    store->write("user_auth", "old");
    // The leftover must neither be read in place of the real file nor stop the next write.
    writeFile(store->filePath() + ".tmp", QByteArray("ZDP1 half a write"));
    EXPECT_EQ(store->read("user_auth"), "old");
    store->write("user_auth", "new");
    EXPECT_EQ(store->read("user_auth"), "new");
}

TEST_F(CredentialStoreTest, WriteThatKeepsFailingEndsInAnError)
{
    // The folder cannot be created: a file stands in its place.
    writeFile(dir.filePath("blocked"), "file");
    // Built outside the expectation, because the constructor must not throw; the error belongs to
    // the write.
    CredentialStore blocked(dir.filePath("blocked/credentials.dat"), protection);
    EXPECT_THROW(blocked.write("user_auth", "x"), CredentialStoreError);
}

// The writer half of the kill test: runs only as the child process started below.
TEST(CredentialStoreWriter, WritesUntilKilled)
{
    const QString target = qEnvironmentVariable(kWriterEnv);
    if (target.isEmpty())
        GTEST_SKIP()
            << "runs only as the child of CredentialStoreTest.KilledWriterLeavesOldOrNewRecord";
    // The key sits beside the target, at the path the parent's reader uses, or the parent could
    // not open what the child sealed.
    CredentialStore writer(
        target, std::make_shared<UserKeyDataProtection>(QFileInfo(target).dir().filePath("key")));
    // The length makes a write slow enough that a kill has a chance of landing inside it. The
    // prefix "record-" holds no letter p, so the parent can tell where the padding starts.
    const QString padding(200000, QLatin1Char('p'));
    for (int i = 1;; ++i)
        writer.write("user_auth", QStringLiteral("record-%1-").arg(i) + padding);
}

TEST_F(CredentialStoreTest, KilledWriterLeavesOldOrNewRecord)
{
    const QString target = dir.filePath("kill/credentials.dat");
    CredentialStore reader(
        target, std::make_shared<UserKeyDataProtection>(dir.filePath("kill/key")));
    // From the second round on, the target exists before the child starts, so the wait below ends
    // at once. A child killed before its first write leaves the earlier record, which is accepted
    // too.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWriterEnv), target);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
            { "--gtest_filter=CredentialStoreWriter.WritesUntilKilled" });
        ASSERT_TRUE(child.waitForStarted());
        // A loaded machine (or a sanitizer build) may take long to start the child.
        const QDeadlineTimer started(60000);
        while (!QFile::exists(target) && !started.hasExpired())
            QThread::msleep(10);
        ASSERT_TRUE(QFile::exists(target));
        // The upper bound is exclusive, so the delay is 5 to 119 ms and the kill falls at a
        // different point from round to round.
        QThread::msleep(QRandomGenerator::global()->bounded(5, 120));
        child.kill();
        // The child must be gone before the read, so that nothing is still changing the file.
        child.waitForFinished();

        std::optional<QString> value;
        ASSERT_NO_THROW(value = reader.read("user_auth"));
        ASSERT_TRUE(value);
        EXPECT_TRUE(value->startsWith("record-"));
        // A cut record would be short here. For "record-12-" the padding starts at 10 and the size
        // is 200010, which gives 200000.
        EXPECT_EQ(value->size() - value->indexOf(QLatin1Char('p')), 200000);
    }
}
