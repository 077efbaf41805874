#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment hostEnvironment(const QString &supportDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZUVO_APP_SUPPORT_DIR"), supportDir);
    env.insert(QStringLiteral("ZUVO_EXIT_AFTER_FIRST_FRAME"), QStringLiteral("1"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral(ZUVO_OUT_DIR));
    return env;
}

} // namespace

TEST(HostProcess, StartsTheApplicationAndExitsCleanlyAfterTheFirstFrame)
{
    QTemporaryDir support;
    QProcess zuvo;
    zuvo.setProcessEnvironment(hostEnvironment(support.path()));
    zuvo.start(QStringLiteral(ZUVO_OUT_DIR "/zuvo"), { QStringLiteral("ignored-argument") });
    ASSERT_TRUE(zuvo.waitForFinished(60000));
    EXPECT_EQ(zuvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zuvo.exitCode(), 0) << zuvo.readAllStandardError().toStdString();
    // The start-up sequence ran: the boxes exist in the application-support folder.
    EXPECT_EQ(QDir(support.path()).entryList({ "*.box" }, QDir::Files).size(), 27);
}

TEST(HostProcess, ExitsWithOneWhenTheApplicationLibraryIsMissing)
{
    QTemporaryDir support;
    QTemporaryDir install;
    const QString exe = install.path() + QStringLiteral("/zuvo");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZUVO_OUT_DIR "/zuvo"), exe));
    QDir(install.path()).mkpath(QStringLiteral("data"));
    QProcess zuvo;
    zuvo.setProcessEnvironment(hostEnvironment(support.path()));
    zuvo.start(exe, {});
    ASSERT_TRUE(zuvo.waitForFinished(60000));
    EXPECT_EQ(zuvo.exitCode(), 1);
}
