/*
 * Runs the built zuvo executable as a child process and judges it by its exit code, its output and
 * the files it leaves. One test uses the real installation; the others copy the executable into a
 * temporary folder, where data/app.so is either absent or replaced by a test library. That library
 * prints what its entry point received, and runHostWithTestLibrary turns the lines into a
 * HostEntryReport to compare with the arguments passed in.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Starts from the inherited environment and overrides what a test run needs. Pointing the support
// folder at a temporary directory keeps the runs apart, and LD_LIBRARY_PATH lets a copied
// executable still look for shared libraries in the build output.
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
    // The service takes the connection and never answers: the start-up's version check is still
    // waiting when the first frame ends the process, as on a slow network.
    QTcpServer silentService;
    // No port is given, so the system picks a free one, and serverPort() below reports it.
    ASSERT_TRUE(silentService.listen(QHostAddress::LocalHost));
    QProcessEnvironment env = hostEnvironment(support.path());
    env.insert(QStringLiteral("ZUVO_SERVICE_ORIGIN"),
        QStringLiteral("http://127.0.0.1:%1").arg(silentService.serverPort()));
    QProcess zuvo;
    zuvo.setProcessEnvironment(env);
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
    // The data folder exists but holds no app.so, which runHostWithTestLibrary would put there.
    QDir(install.path()).mkpath(QStringLiteral("data"));
    QProcess zuvo;
    zuvo.setProcessEnvironment(hostEnvironment(support.path()));
    zuvo.start(exe, {});
    ASSERT_TRUE(zuvo.waitForFinished(60000));
    EXPECT_EQ(zuvo.exitCode(), 1);
}

namespace {

// What the application's entry point was handed and what the toolkit made of the command line,
// as the test library prints it from inside the real executable.
struct HostEntryReport
{
    // Stays -1 when the set-up fails, the run times out or the process crashes, so a comparison
    // with 0 fails in these cases.
    int exitCode = -1;
    QStringList arguments;
    QString direction;
    QString platform;
    QString style;
};

HostEntryReport runHostWithTestLibrary(const QStringList &arguments)
{
    QTemporaryDir support;
    QTemporaryDir install;
    const QString exe = install.path() + QStringLiteral("/zuvo");
    HostEntryReport report;
    // The order matters: QFile::copy does not create folders, so data must exist before app.so is
    // copied into it.
    if (!QFile::copy(QStringLiteral(ZUVO_OUT_DIR "/zuvo"), exe)
        || !QDir(install.path()).mkpath(QStringLiteral("data"))
        || !QFile::copy(QStringLiteral(ZUVO_HOST_TEST_APP), install.path() + "/data/app.so"))
        return report;
    QProcess zuvo;
    QProcessEnvironment env = hostEnvironment(support.path());
    env.insert(QStringLiteral("ZUVO_HOST_TEST_APP_REPORT"), QStringLiteral("1"));
    zuvo.setProcessEnvironment(env);
    zuvo.start(exe, arguments);
    if (!zuvo.waitForFinished(60000))
        return report;
    // After a crash exitCode() means nothing, so it is replaced by -1.
    report.exitCode = zuvo.exitStatus() == QProcess::NormalExit ? zuvo.exitCode() : -1;
    // Lines with other prefixes are ignored. "arg:6c617374" gives "last", and a bare "arg:" still
    // appends an empty string, so empty arguments keep their place.
    for (const QByteArray &line : zuvo.readAllStandardOutput().split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(u"arg:"))
            report.arguments << QString::fromUtf8(QByteArray::fromHex(line.mid(4)));
        else if (text.startsWith(u"direction:"))
            report.direction = text.mid(10);
        else if (text.startsWith(u"platform:"))
            report.platform = text.mid(9);
        else if (text.startsWith(u"style:"))
            report.style = text.mid(6);
    }
    return report;
}

} // namespace

// Options the toolkit would act on are the user's arguments like any other.
TEST(HostProcess, HandsEveryArgumentToTheEntryPointAndActsOnNone)
{
    // Qt would normally act on these options and remove them from the list: -reverse gives a
    // right-to-left layout, and -platform takes precedence over QT_QPA_PLATFORM.
    const QStringList cases[] = {
        { "-reverse" },
        { "-platform", "nowhere" },
        { "-style", "windows" },
        { "first", "", "-reverse", "\u062F\u0648\u0645", "-platform", "nowhere", "last" },
    };
    for (const QStringList &arguments : cases) {
        const HostEntryReport report = runHostWithTestLibrary(arguments);
        const std::string label = arguments.join(u' ').toStdString();
        EXPECT_EQ(report.exitCode, 0) << label;
        EXPECT_EQ(report.arguments, arguments) << label;
        EXPECT_EQ(report.direction, QStringLiteral("ltr")) << label;
        EXPECT_EQ(report.platform, QStringLiteral("offscreen")) << label;
        EXPECT_EQ(report.style.toLower(), QStringLiteral("fusion")) << label;
    }
}
