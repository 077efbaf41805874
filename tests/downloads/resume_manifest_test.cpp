/*
 * Checks the resume manifest store by reading and writing its files directly, beside its own save,
 * load and remove. One test fixes the exact text of a saved file and how a second save turns the
 * first into the backup; the next plants current, backup and temporary files by hand and checks
 * which one load returns, if any. Random manifests then go through save, load and encode, and a
 * save that cannot succeed must throw. Edited payloads are wrapped with a fresh checksum, so a
 * rejection comes from their content.
 */
#include "share/download_manager/resume/download_resume_manifest.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::wait;
using Store = DownloadResumeManifestStore;

namespace {

// The two chunks split 3000 bytes in half: the first has 750 of its 1500 bytes, hence 0.5, and the
// second is complete. Ends are inclusive, so 0 to 1499 is 1500 bytes.
DownloadResumeManifest manifest(qint64 generation)
{
    DownloadResumeManifest m;
    m.taskId = QStringLiteral("ep-42");
    m.totalBytes = 3000;
    m.etag = QStringLiteral("\"abc-1\"");
    m.generation = generation;
    m.validationState = QStringLiteral("downloading");
    m.chunks = { { 0, 0, 1499, 750, 0.5 }, { 1, 1500, 2999, 1500, 1.0 } };
    return m;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE can only be used in such a function; a failed open ends this
// helper, not the test that called it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file whose payload text is given as it stands, with its right checksum.
QByteArray fileWithPayload(const QByteArray &payload)
{
    return R"({"checksum":")" + Store::digestOf(payload).toLatin1() + R"(","payload":)" + payload
        + '}';
}

class ResumeManifest : public ::testing::Test
{
protected:
    QString savePath() const { return dir.filePath(QStringLiteral("Episode 1.mp4")); }
    QTemporaryDir dir;
    Store store;
};

TEST_F(ResumeManifest, FileTextIsTheCompactChecksummedPayload)
{
    wait(store.save(savePath(), manifest(3)));
    // Member order, the absence of spaces, null for an unset optional and 1.0 rather than 1 are
    // all fixed here, because the checksum covers these exact bytes.
    const QByteArray payload
        = R"({"version":1,"taskId":"ep-42","totalBytes":3000,"etag":"\"abc-1\"","lastModified":null,)"
          R"("generation":3,"validationState":"downloading","artifactSha256":null,"chunks":[)"
          R"({"index":0,"start":0,"end":1499,"receivedBytes":750,"percent":0.5},)"
          R"({"index":1,"start":1500,"end":2999,"receivedBytes":1500,"percent":1.0}]})";
    EXPECT_EQ(readAll(Store::pathFor(savePath())), fileWithPayload(payload));
    EXPECT_EQ(wait(store._digest("abc")),
        "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    wait(store.save(savePath(), manifest(4)));
    EXPECT_EQ(wait(store.load(savePath()))->generation, 4);
    EXPECT_EQ(
        DownloadResumeManifestStore::encode(manifest(3)), readAll(Store::backupPathFor(savePath())))
        << "the replaced manifest is the backup";
    EXPECT_FALSE(QFile::exists(Store::temporaryPathFor(savePath())));

    wait(store.remove(savePath()));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_FALSE(wait(store.load(savePath())));
    EXPECT_NO_THROW(wait(store.remove(savePath()))) << "nothing to delete is no failure";
}

TEST_F(ResumeManifest, LoadChoosesTheValidNewestOfCurrentAndBackup)
{
    const QByteArray valid7 = Store::encode(manifest(7));
    const QByteArray payload7 = manifest(7).toJson().dump().c_str();
    // Edits the payload before the checksum is computed, so each such case passes the checksum and
    // is judged on its members alone. A search text that is not found leaves the payload valid at
    // generation 7.
    auto edit = [&](const char *from, const char *to) {
        QByteArray payload = payload7;
        payload.replace(from, to);
        return payload;
    };
    struct Case
    {
        const char *name;
        std::optional<QByteArray> current;
        std::optional<QByteArray> backup;
        std::optional<QByteArray> temporary;
        std::optional<qint64> generation; // of the manifest returned
    };
    QByteArray upper = valid7;
    upper.replace(10, 64, Store::digestOf(payload7).toUpper().toLatin1());
    // Edited after encoding, so the old checksum stays: 751 is still a valid number, and only the
    // checksum can reveal the change.
    QByteArray digitEdited = valid7;
    digitEdited.replace("\"receivedBytes\":750", "\"receivedBytes\":751");
    // A missing etag and an integer percent are accepted, while a missing or null validation
    // state, another version or a string in place of a number rejects the file. A temporary file
    // is not loaded even when it is newer: with 6 in the backup and 7 in the temporary, load
    // returns 6.
    const Case cases[] = {
        { "upper-case checksum", upper, Store::encode(manifest(5)), {}, 5 },
        { "version 2", fileWithPayload(edit("\"version\":1", "\"version\":2")), {}, {}, {} },
        { "older current", Store::encode(manifest(6)), valid7, {}, 7 },
        { "equal generations", valid7, Store::encode(manifest(7)).replace("ep-42", "ep-43"), {},
            7 },
        { "stopped before the last rename", {}, Store::encode(manifest(6)), valid7, 6 },
        { "integer percent", fileWithPayload(edit("\"percent\":1.0", "\"percent\":1")), {}, {}, 7 },
        { "null validation state",
            fileWithPayload(
                edit("\"validationState\":\"downloading\"", "\"validationState\":null")),
            {}, {}, {} },
        { "missing validation state",
            fileWithPayload(edit("\"validationState\":\"downloading\",", "")), {}, {}, {} },
        { "one edited digit", digitEdited, {}, {}, {} },
        { "text for a number",
            fileWithPayload(edit("\"totalBytes\":3000", "\"totalBytes\":\"3000\"")), {}, {}, {} },
        { "not JSON", QByteArray("{\"checksum\":"), Store::encode(manifest(2)), {}, 2 },
        { "no etag member", fileWithPayload(edit("\"etag\":\"\\\"abc-1\\\"\",", "")), {}, {}, 7 },
    };
    for (const Case &c : cases) {
        // Clears the previous case's files, since a leftover backup could win over the file under
        // test.
        wait(store.remove(savePath()));
        if (c.current)
            writeAll(Store::pathFor(savePath()), *c.current);
        if (c.backup)
            writeAll(Store::backupPathFor(savePath()), *c.backup);
        if (c.temporary)
            writeAll(Store::temporaryPathFor(savePath()), *c.temporary);
        const std::optional<DownloadResumeManifest> loaded = wait(store.load(savePath()));
        ASSERT_EQ(loaded.has_value(), c.generation.has_value()) << c.name;
        if (loaded) {
            EXPECT_EQ(loaded->generation, *c.generation) << c.name;
        }
    }

    // The loaded values themselves.
    wait(store.remove(savePath()));
    writeAll(Store::pathFor(savePath()), fileWithPayload(edit("\"percent\":1.0", "\"percent\":1")));
    const auto integerPercent = wait(store.load(savePath()));
    ASSERT_TRUE(integerPercent);
    EXPECT_EQ(integerPercent->chunks.at(1).percent, 1.0);
    EXPECT_EQ(integerPercent->etag, QStringLiteral("\"abc-1\"")) << "quotes are part of the tag";
    EXPECT_EQ(*integerPercent, manifest(7));

    writeAll(Store::pathFor(savePath()), valid7);
    EXPECT_EQ(wait(store.load(savePath()))->taskId, "ep-42")
        << "equal generations keep the current file";
}

// Draws up to 11 times from 16 UTF-16 units, many of which JSON must escape or UTF-8 encodes in
// several bytes. The last two units are one surrogate pair: drawing the first half adds both,
// drawing the second adds nothing, so no lone half, which UTF-8 cannot represent, gets in. The
// text may be empty.
QString randomText(QRandomGenerator &random)
{
    static const QString alphabet = QStringLiteral("aZ09 \"\\/\n\t\x01\u00e9\u06cc\u4e2d")
        + QString::fromUtf8("\xf0\x9f\x8e\xac");
    QString text;
    const int length = random.bounded(12);
    for (int i = 0; i < length; ++i) {
        const int at = random.bounded(int(alphabet.size()));
        if (alphabet.at(at).isHighSurrogate())
            text += alphabet.mid(at, 2);
        else if (!alphabet.at(at).isLowSurrogate())
            text += alphabet.at(at);
    }
    return text;
}

std::optional<QString> maybeText(QRandomGenerator &random)
{
    if (random.bounded(3) == 0)
        return std::nullopt;
    return randomText(random);
}

TEST_F(ResumeManifest, RandomManifestsSaveLoadAndReencodeByteForByte)
{
    // A fixed seed gives the same manifests on each run, so a failing round can be repeated.
    QRandomGenerator random(20261214);
    const double specials[]
        = { 0.0, 1.0, 0.5, 0.1, 1.0 / 3.0, 1e-7, 2.5e-5, 0.9999999999999999, 123456789.125, 1e21 };
    for (int round = 0; round < 200; ++round) {
        DownloadResumeManifest m;
        m.taskId = randomText(random);
        m.totalBytes = qint64(random.generate64() >> 1);
        m.etag = maybeText(random);
        m.lastModified = maybeText(random);
        m.generation = random.bounded(1, 1 << 30);
        m.validationState
            = QStringList { "downloading", "verifying", "installing", "validated" }.at(
                random.bounded(4));
        m.artifactSha256 = maybeText(random);
        const int chunks = random.bounded(20);
        for (int i = 0; i < chunks; ++i) {
            const double percent
                = random.bounded(2) ? specials[random.bounded(10)] : random.generateDouble();
            // Start, end and received bytes are unrelated random numbers, so load has to return
            // chunks whose ranges make no sense instead of rejecting them.
            m.chunks.append({ i, qint64(random.generate64() >> 2), qint64(random.generate64() >> 2),
                qint64(random.generate64() >> 2), percent });
        }
        // A fresh start each round: an older generation would lose to the backup.
        wait(store.remove(savePath()));
        wait(store.save(savePath(), m));
        const QByteArray written = readAll(Store::pathFor(savePath()));
        const std::optional<DownloadResumeManifest> loaded = wait(store.load(savePath()));
        ASSERT_TRUE(loaded) << written.toStdString();
        EXPECT_EQ(*loaded, m) << written.toStdString();
        // Comparing bytes catches what equality cannot: a percent written as 1 and one written as
        // 1.0 load as equal values.
        EXPECT_EQ(Store::encode(*loaded), written) << "round " << round;
    }
}

TEST_F(ResumeManifest, AFailedSaveIsPassedOn)
{
    // The gone folder does not exist, and save must report that through its task instead of
    // creating the folder or failing silently.
    const QString missingFolder = dir.filePath(QStringLiteral("gone/Episode.mp4"));
    EXPECT_THROW(wait(store.save(missingFolder, manifest(1))), ResumeManifestError);
}

} // namespace
