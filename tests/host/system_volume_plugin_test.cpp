// The volume plug-in against a private sound server with one silent output, started here.
#include "engine/channels.h"
#include "engine/plugin_registrar.h"
#include "plugins/system_volume/system_volume_plugin.h"
#include "support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

using namespace zuvo;

namespace {

// One generous bound for each wait on the server or its tool; the waits end as soon as their
// condition holds, so only a failure takes the full minute.
constexpr int kVolumeServerWaitMs = 60000;

// One sound server serves the whole suite, because starting it is slow, while the plug-in is
// registered anew for each test. A missing or unusable server is recorded in skipReason, and
// SetUp() turns that into a skip. The tests change the level through pactl or through the plug-in
// and check it from the other side.
class SoundServerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Holds the socket, the configuration and all the server's state, so nothing touches the
        // user's own sound setup.
        dir = new QTemporaryDir;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            skipReason = "no pulseaudio executable (scripts/setup installs it)";
            return;
        }
        socket = dir->filePath(QStringLiteral("native"));
        QFile config(dir->filePath(QStringLiteral("server.pa")));
        if (!config.open(QIODevice::WriteOnly))
            return;
        // The null sink gives an output with a volume but no sound, and being the default makes it
        // the one the plug-in acts on. Anonymous access lets clients connect without the cookie
        // file a normal server shares through the home directory.
        config.write(QStringLiteral("load-module module-null-sink sink_name=zuvo_silent\n"
                                    "load-module module-native-protocol-unix socket=%1 "
                                    "auth-anonymous=1\n"
                                    "set-default-sink zuvo_silent\n")
                         .arg(socket)
                         .toUtf8());
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each of these can lead the daemon to a running server's files, so all of them point into
        // the temporary directory.
        for (const char *name : { "HOME", "XDG_RUNTIME_DIR", "PULSE_RUNTIME_PATH",
                 "PULSE_STATE_PATH", "XDG_CONFIG_HOME" })
            environment.insert(QString::fromLatin1(name), dir->path());
        // No display and no reachable bus: otherwise the daemon launches a session bus through
        // the display and servers running side by side fight over their bus name.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        const QString noBus
            = QStringLiteral("unix:path=") + dir->filePath(QStringLiteral("no-bus"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), noBus);
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), noBus);
        server = new QProcess;
        server->setProcessEnvironment(environment);
        server->setWorkingDirectory(dir->path());
        // Only the error channel is passed on, so the server's complaints appear in the test
        // output.
        server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // -n skips the default script and -F loads the one written above. The server stays in the
        // foreground so that QProcess can watch and end it, and the idle time of -1 keeps it from
        // leaving between tests while no client is connected.
        server->start(program,
            { QStringLiteral("-n"), QStringLiteral("-F"), config.fileName(),
                QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                QStringLiteral("--use-pid-file=no"), QStringLiteral("--disable-shm=yes"),
                QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error") });
        if (!server->waitForStarted(kVolumeServerWaitMs)) {
            skipReason = "the sound server could not be started";
            return;
        }
        // Ready once the control socket takes a client.
        const bool answered = QTest::qWaitFor(
            [] {
                // An exited server also ends the wait, so a machine without usable sound is found
                // out at once instead of after a minute. The socket file is checked first, which
                // spares a pactl run before there is anything to connect to.
                return server->state() != QProcess::Running
                    || (QFileInfo::exists(socket) && pactl({ QStringLiteral("info") }).first);
            },
            kVolumeServerWaitMs);
        // The exit is looked at first because the wait reports success for it too. An exit counts
        // as a property of the machine and skips the tests; a server that runs but stays silent is
        // a real failure.
        if (server->state() != QProcess::Running || !QFileInfo::exists(socket))
            skipReason = "the sound server exited at start (no usable sound system here)";
        else if (!answered)
            ADD_FAILURE() << "the sound server runs but never answered on its control socket";
    }

    static void TearDownTestSuite()
    {
        if (server) {
            // The process must be gone before its directory is removed, since it may still write
            // there.
            server->kill();
            server->waitForFinished(kVolumeServerWaitMs);
        }
        delete server;
        server = nullptr;
        delete dir;
        dir = nullptr;
    }

    void SetUp() override
    {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        previousServer = qgetenv("PULSE_SERVER");
        // Set before the registration below, so the plug-in finds the private server's address
        // from its first use on.
        qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
        registrar
            = std::make_unique<PluginRegistrar>(QStringLiteral("SystemVolumePlugin"), nullptr);
        systemVolumePluginRegister(registrar.get());
    }

    void TearDown() override
    {
        // A skipped SetUp() neither saved the variable nor registered anything, yet gtest still
        // runs TearDown(), so there is nothing to undo.
        if (!skipReason.empty())
            return;
        // No later test meets this server's plug-in.
        Messenger::instance().setMethodHandler(
            QString::fromLatin1(kSystemVolumeChannel), MethodHandler());
        qputenv("PULSE_SERVER", previousServer);
    }

    // Runs the server's own control tool: whether it succeeded, and its output.
    static std::pair<bool, QString> pactl(const QStringList &arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set here explicitly instead of relying on the test's own environment: this also runs
        // during suite set-up, before SetUp() has set PULSE_SERVER.
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + socket);
        environment.insert(QStringLiteral("HOME"), dir->path());
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("pactl"), arguments);
        // Covers a tool that hangs as well as one that could not start, so callers see a plain
        // failure in both cases.
        if (!tool.waitForFinished(kVolumeServerWaitMs))
            return { false, {} };
        return { tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0,
            QString::fromUtf8(tool.readAllStandardOutput()) };
    }

    // Changes the level as another program would, past the plug-in. The assertion returns only
    // from this helper, so the test records the failure but goes on.
    static void setFromOutside(int percent)
    {
        ASSERT_TRUE(pactl({ QStringLiteral("set-sink-volume"), QStringLiteral("zuvo_silent"),
                              QString::number(percent) + QLatin1Char('%') })
                        .first);
    }

    // Waits for the reply; a refused call surfaces here as a thrown ChannelError.
    static QVariant call(const char *method, QVariant arguments = {})
    {
        return test::wait(Messenger::instance().invokeMethod(
            QString::fromLatin1(kSystemVolumeChannel), QString::fromLatin1(method), arguments));
    }

    // Static, as the server outlives the single tests; inline allows the definition inside the
    // class.
    static inline QTemporaryDir *dir = nullptr;
    static inline QProcess *server = nullptr;
    static inline QString socket;
    // Empty means the server is usable; any text makes every test of the suite skip with it.
    static inline std::string skipReason;
    QByteArray previousServer;
    std::unique_ptr<PluginRegistrar> registrar;
};

} // namespace

TEST_F(SoundServerFixture, ReadsAndSetsTheDefaultOutputsLevel)
{
    setFromOutside(30);
    // The server counts volume in whole steps, so a level read back is compared with a tolerance:
    // 30 % must come out within 0.001 of 0.30.
    EXPECT_NEAR(call("getVolume").toDouble(), 0.30, 0.001);

    QVariantMap level;
    level.insert(QStringLiteral("volume"), 0.6);
    level.insert(QStringLiteral("showSystemUI"), false);
    call("setVolume", level);
    // Read with the server's own tool first, so a plug-in that merely remembered the 0.6 it was
    // given would not pass.
    EXPECT_TRUE(pactl({ QStringLiteral("get-sink-volume"), QStringLiteral("zuvo_silent") })
                    .second.contains(QStringLiteral("60%")));
    EXPECT_NEAR(call("getVolume").toDouble(), 0.6, 0.001);
}

TEST_F(SoundServerFixture, StreamsTheCurrentLevelThenOutsideChanges)
{
    setFromOutside(40);
    QList<double> levels;
    // The connection is bound to this object and ends with it, so the lambda cannot outlive the
    // list it refers to.
    QObject receiver;
    QObject::connect(&Messenger::instance(), &Messenger::eventPublished, &receiver,
        [&levels](const QString &channel, const QVariant &event) {
            if (channel == QLatin1String(kSystemVolumeEvents))
                levels << event.toDouble();
        });
    // The handler is connected before this call, because the current level may be published as
    // soon as listening starts.
    call("listen");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !levels.isEmpty(); }, kVolumeServerWaitMs));
    EXPECT_NEAR(levels.first(), 0.40, 0.001);

    setFromOutside(75);
    // Waits for the level to arrive instead of counting events, since one change may be reported
    // more than once. last() needs a non-empty list, which the wait above ensures.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(levels.last() - 0.75) < 0.001; }, kVolumeServerWaitMs));
}

TEST_F(SoundServerFixture, AnswersUnavailableWithoutAServer)
{
    // Points at a socket nobody serves. TearDown() puts the variable back, so later tests are not
    // affected.
    qputenv("PULSE_SERVER", "unix:" + dir->filePath(QStringLiteral("nobody-here")).toUtf8());
    // Registering again replaces the handler from SetUp() with one set up under the new address.
    systemVolumePluginRegister(registrar.get());
    for (const char *method : { "getVolume", "listen" }) {
        try {
            call(method);
            // Reached only if the call returned normally, which would mean a missing server went
            // unnoticed.
            ADD_FAILURE() << method << " answered without a server";
        } catch (const ChannelError &error) {
            EXPECT_EQ(error.code, QStringLiteral("unavailable")) << method;
        }
    }
}
