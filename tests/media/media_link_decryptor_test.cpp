/*
 * Checks how sealed media links are opened: round trips, input that counts as no link, exact error
 * texts, and how the key is read from env text. Most cases hand a fixed key straight to the
 * decryptor and get their input from sealMediaLink, so they need no loaded asset. The last test
 * has to run init first, since keyBytes and decrypt take their key from what init loaded. Nothing
 * here unloads the global EnvAsset afterwards, so the "not loaded" case uses a fresh EnvAsset of
 * its own.
 */
#include "core/security/media_link_decryptor.h"
#include "core/utils/env_asset.h"
#include "support/fake_service/media_link_cipher.h"

#include "support/wait.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using zuvo::EnvAsset;
using zuvo::MediaLinkDecryptor;
using zuvo::MediaLinkError;
using zuvo::fake::sealMediaLink;

namespace {

const QByteArray testKey
    = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");

// Turns the outcome into text that a table row can compare. Only MediaLinkError is caught, so an
// exception of another type escapes and fails the test instead of passing for an expected message.
std::string errorOf(const QByteArray &key, const QString &value)
{
    try {
        MediaLinkDecryptor::decryptWithKey(key, value);
    } catch (const MediaLinkError &e) {
        return e.what();
    }
    return "no error";
}

EnvAsset envWith(const QString &text)
{
    EnvAsset env;
    env.loadFromText(text);
    return env;
}

std::string keyErrorOf(const EnvAsset &env)
{
    try {
        MediaLinkDecryptor::keyFrom(env);
    } catch (const MediaLinkError &e) {
        return e.what();
    }
    return "no error";
}

// Counts from the end because the 16-byte tag comes last: index 0 hits the last tag byte and index
// 16 the last ciphertext byte, whatever the link's length. The index must be smaller than the
// decoded size.
QString flipBit(const QString &sealed, qsizetype byteIndexFromEnd)
{
    QByteArray raw = QByteArray::fromBase64(sealed.toLatin1());
    raw[raw.size() - 1 - byteIndexFromEnd] = char(raw[raw.size() - 1 - byteIndexFromEnd] ^ 0x01);
    return QString::fromLatin1(raw.toBase64());
}

} // namespace

TEST(MediaLinkDecryptor, KnownLinkRoundTripsAndIsTrimmed)
{
    const QByteArray nonce = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
    const QString sealed = sealMediaLink(testKey, "  https://m1.zuvo.example/v/1.mp4 \n", nonce);
    EXPECT_EQ(MediaLinkDecryptor::decryptWithKey(testKey, sealed),
        QStringLiteral("https://m1.zuvo.example/v/1.mp4"));
    // Surrounding blanks of the encrypted text itself are ignored too.
    EXPECT_EQ(MediaLinkDecryptor::decryptWithKey(testKey, "  " + sealed + "\n"),
        QStringLiteral("https://m1.zuvo.example/v/1.mp4"));
}

TEST(MediaLinkDecryptor, AbsentBlankAndEmptyPlaintextGiveNone)
{
    EXPECT_EQ(MediaLinkDecryptor::decryptWithKey(testKey, std::nullopt), std::nullopt);
    EXPECT_EQ(MediaLinkDecryptor::decryptWithKey(testKey, QStringLiteral("   ")), std::nullopt);
    // An empty plaintext leaves just the 12-byte nonce and the 16-byte tag, 28 bytes, which is the
    // shortest input that is accepted. It still authenticates and then counts as no link.
    const QString exactly28 = sealMediaLink(testKey, QByteArray());
    ASSERT_EQ(QByteArray::fromBase64(exactly28.toLatin1()).size(), 28);
    EXPECT_EQ(MediaLinkDecryptor::decryptWithKey(testKey, exactly28), std::nullopt);
    EXPECT_EQ(
        MediaLinkDecryptor::decryptWithKey(testKey, sealMediaLink(testKey, " \t ")), std::nullopt);
}

TEST(MediaLinkDecryptor, FailuresAreClearErrors)
{
    const QString sealed = sealMediaLink(testKey, "https://m1.zuvo.example/v/1.mp4");
    QByteArray otherKey = testKey;
    // The first byte of testKey is 0x00, so this does change the key. Writing detaches the copy
    // and leaves testKey as it was.
    otherKey[0] = 'x';
    const QString short27 = QString::fromLatin1(QByteArray(27, '\x07').toBase64());
    // Sealed with the right key, so authentication passes and only the later UTF-8 step can fail;
    // 0xff never occurs in valid UTF-8.
    const QString badUtf8 = sealMediaLink(testKey, QByteArray("\xff\xfe\xfd"));

    struct Case
    {
        const char *name;
        QByteArray key;
        QString value;
        std::string error;
    };
    const Case cases[] = {
        { "tampered tag", testKey, flipBit(sealed, 0), "media link authentication failed" },
        { "tampered ciphertext", testKey, flipBit(sealed, 16), "media link authentication failed" },
        { "wrong key", otherKey, sealed, "media link authentication failed" },
        { "not Base64", testKey, QStringLiteral("@@not*base64@@"),
            "media link is not valid Base64" },
        { "unencrypted address", testKey, QStringLiteral("https://m1.zuvo.example/v/1.mp4"),
            "media link is not valid Base64" },
        { "27 bytes", testKey, short27, "media link ciphertext too short" },
        { "malformed UTF-8", testKey, badUtf8, "media link is not valid UTF-8" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf(c.key, c.value), c.error) << c.name;
}

TEST(MediaLinkDecryptor, KeyPreparationRules)
{
    // 31 bytes in valid Base64 get past the decoding step, so this reaches the length check and
    // not the Base64 error.
    const QString key31 = QString::fromLatin1(QByteArray(31, 'k').toBase64());
    const QString key32 = QString::fromLatin1(testKey.toBase64());
    EXPECT_EQ(keyErrorOf(EnvAsset()),
        "the .env asset is not loaded: MediaLinkDecryptor::init must run at start-up");
    EXPECT_EQ(keyErrorOf(envWith("OTHER=1")), "MEDIA_LINK_KEY missing from .env");
    EXPECT_EQ(keyErrorOf(envWith("MEDIA_LINK_KEY=   ")), "MEDIA_LINK_KEY missing from .env");
    EXPECT_EQ(keyErrorOf(envWith("MEDIA_LINK_KEY=" + key31)),
        "MEDIA_LINK_KEY must decode to 32 bytes (got 31)");
    EXPECT_EQ(keyErrorOf(envWith("MEDIA_LINK_KEY=%%%")), "MEDIA_LINK_KEY is not valid Base64");
    EXPECT_EQ(MediaLinkDecryptor::keyFrom(envWith("MEDIA_LINK_KEY=\"" + key32 + "\"")), testKey);
}

TEST(MediaLinkDecryptor, InitLoadsTheShippedAssetAndDecryptsWithItsKey)
{
    zuvo::test::wait(MediaLinkDecryptor::init(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)));
    EXPECT_TRUE(EnvAsset::global().isLoaded());
    const QByteArray devKey
        = zuvo::fake::mediaLinkKeyFromEnvFile(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR "/.env"));
    ASSERT_EQ(devKey.size(), 32);
    EXPECT_EQ(MediaLinkDecryptor::keyBytes(), devKey);

    const auto plain = zuvo::test::wait(
        MediaLinkDecryptor::decrypt(sealMediaLink(devKey, "https://m5.zuvo.example/a.m3u8")));
    EXPECT_EQ(plain, QStringLiteral("https://m5.zuvo.example/a.m3u8"));
    EXPECT_EQ(zuvo::test::wait(MediaLinkDecryptor::decrypt(std::nullopt)), std::nullopt);
    // Sealed under testKey but opened with the asset's key, so this holds only while the two keys
    // differ.
    EXPECT_THROW(zuvo::test::wait(MediaLinkDecryptor::decrypt(sealMediaLink(testKey, "x"))),
        MediaLinkError);
}
