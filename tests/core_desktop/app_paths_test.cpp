/*
 * Tests where the program keeps its files and how it takes a private folder for itself. A table of
 * cases plants something at a path, claims the path for an expected owner, then checks the
 * verdict, the permissions and that a refusal left everything as it was. Each case works in its
 * own temporary directory, so the cases can't affect each other.
 */
#include "build_config.h"
#include "core/desktop/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

using namespace zuvo;

TEST(AppPaths, ApplicationSupportDirectory)
{
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    EXPECT_EQ(applicationSupportDirectory(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + "/" ZUVO_COMPANY_NAME "/" ZUVO_PRODUCT_NAME);
    // The trailing slash is there on purpose: the expected path comes back without it.
    qputenv("ZUVO_APP_SUPPORT_DIR", "/tmp/zuvo-test-support/");
    EXPECT_EQ(applicationSupportDirectory(), "/tmp/zuvo-test-support");
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    EXPECT_FALSE(temporaryDirectory().isEmpty());
}

namespace {

struct PrivateFolderCase
{
    const char *name;
    // Puts what is found at `path` before the claim; `elsewhere` is a folder another user could
    // point a link at.
    std::function<void(const QString &path, const QString &elsewhere)> plant;
    // Added to this user's id to make the owner the claim expects.
    uint ownerShift;
    bool claimed;
};

unsigned privateFolderModeOf(const QString &path)
{
    struct stat st {};
    // lstat reads a link itself rather than its target. The mask drops the file type bits and
    // keeps the permissions; a path that can't be read gives 0, which matches neither 0700 nor
    // 0755.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void makeOpenFolder(const QString &path)
{
    ASSERT_TRUE(QDir().mkpath(path));
    // The mode mkpath leaves depends on the process's umask, so it is set outright: the later
    // checks compare with exactly 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
}

} // namespace

TEST(AppPaths, APrivateFolderIsClaimedOnlyWhenItIsTheUsersOwnFolder)
{
    const std::vector<PrivateFolderCase> cases {
        { "missing, parents too", [](const QString &, const QString &) {}, 0, true },
        { "own open folder", [](const QString &path, const QString &) { makeOpenFolder(path); },
            0, true },
        { "link to a folder",
            [](const QString &path, const QString &elsewhere) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
                ASSERT_TRUE(QFile::link(elsewhere, path));
            },
            0, false },
        { "dangling link",
            [](const QString &path, const QString &elsewhere) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
                ASSERT_TRUE(QFile::link(elsewhere + "/not-yet", path));
            },
            0, false },
        { "someone else's folder",
            [](const QString &path, const QString &) { makeOpenFolder(path); }, 1, false },
        { "a file",
            [](const QString &path, const QString &) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            },
            0, false },
    };
    for (const PrivateFolderCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        // The parents "shared/tmp" don't exist yet, so the first case, which plants nothing, needs
        // the claim to create them as well.
        const QString path = root.filePath("shared/tmp/pictures");
        const QString elsewhere = root.filePath("victim");
        makeOpenFolder(elsewhere);
        c.plant(path, elsewhere);
        const bool wasLink = QFileInfo(path).isSymLink();

        // A shift of 1 makes the test's own folder look like another user's, since the claim then
        // expects the next id. That covers a foreign owner without needing a second account or the
        // rights to change owners.
        EXPECT_EQ(claimPrivateFolder(path, currentUserId() + c.ownerShift), c.claimed);
        EXPECT_EQ(checkPrivateFolder(path, currentUserId() + c.ownerShift),
            c.claimed ? PrivateFolder::own : PrivateFolder::refused);
        if (c.claimed) {
            EXPECT_TRUE(QFileInfo(path).isDir());
            EXPECT_EQ(privateFolderModeOf(path), 0700u);
        } else {
            // Nothing refused is changed: not the link, not its target, not the other's folder.
            EXPECT_EQ(QFileInfo(path).isSymLink(), wasLink);
            // A claim that followed the dangling link would create this folder.
            EXPECT_FALSE(QFileInfo::exists(elsewhere + "/not-yet"));
            // isDir follows links, so links are ruled out first; what remains is the foreign
            // folder, and the plain file is skipped.
            if (!wasLink && QFileInfo(path).isDir()) {
                EXPECT_EQ(privateFolderModeOf(path), 0755u);
            }
        }
        EXPECT_EQ(privateFolderModeOf(elsewhere), 0755u);
    }
}

TEST(AppPaths, AMissingPrivateFolderIsOnlyReportedByTheCheck)
{
    QTemporaryDir root;
    const QString path = root.filePath("pictures");
    EXPECT_EQ(checkPrivateFolder(path, currentUserId()), PrivateFolder::missing);
    EXPECT_FALSE(QFileInfo::exists(path));
}
