/*
 * Checks how environment text becomes key/value pairs. The parser is first run on text in memory,
 * then the loader reads a ".env" file from a temporary folder. Last, the folder named by the build
 * setting is loaded and its media link key must decode to 32 bytes.
 */
#include "core/utils/env_asset.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using zuvo::EnvAsset;

TEST(EnvAsset, ParsesLinesCommentsAndQuotes)
{
    // CRLF and LF endings are mixed on purpose: a parser that split on the line feed alone would
    // leave a carriage return behind "abc+/=".
    const auto values = EnvAsset::parse(QStringLiteral("# comment\r\n"
                                                       "\n"
                                                       "PLAIN=abc+/=\r\n"
                                                       "  SPACED  =  value with blanks  \n"
                                                       "DOUBLE=\"quoted # not a comment\"\n"
                                                       "SINGLE='single'\n"
                                                       "INLINE=value # trailing comment\n"
                                                       "HASHED=a#b\n"
                                                       "export EXPORTED=yes\n"
                                                       "EMPTY=\n"
                                                       "no equals sign\n"
                                                       "=no key\n"
                                                       "DUP=first\n"
                                                       "DUP=second\n"));
    // The whole hash is compared, so the lines without a key or an equals sign must add no entry.
    // A "#" starts a comment after a blank, but stays in "a#b" and inside quotes.
    const QHash<QString, QString> expected {
        { "PLAIN", "abc+/=" },
        { "SPACED", "value with blanks" },
        { "DOUBLE", "quoted # not a comment" },
        { "SINGLE", "single" },
        { "INLINE", "value" },
        { "HASHED", "a#b" },
        { "EXPORTED", "yes" },
        { "EMPTY", "" },
        { "DUP", "second" },
    };
    EXPECT_EQ(values, expected);
}

TEST(EnvAsset, LoadReadsTheFileOfTheAssetsFolderAndFailsWithoutIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EnvAsset env;
    // The same object is loaded again below, so a failed load must not prevent a later one.
    EXPECT_THROW(env.load(dir.path()), zuvo::EnvAssetError);
    EXPECT_FALSE(env.isLoaded());

    QFile file(dir.filePath(".env"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A=1\n");
    // Closing flushes the buffered text to disk before the loader opens the path on its own.
    file.close();
    env.load(dir.path());
    EXPECT_TRUE(env.isLoaded());
    EXPECT_EQ(env.value("A"), QStringLiteral("1"));
    EXPECT_EQ(env.value("B"), std::nullopt);
}

TEST(EnvAsset, ShippedAssetHoldsADevelopmentKey)
{
    EnvAsset env;
    env.load(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    const auto key = env.value("MEDIA_LINK_KEY");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(QByteArray::fromBase64(key->toLatin1()).size(), 32);
}
