/*
 * Registers the native plug-ins the way the host does and calls them through the process-wide
 * Messenger, checking their effect on the system side. Links that would open in a browser are
 * caught by a sink installed as Qt's URL handler, so a test sees both the plug-in's answer and
 * what got past it. The clipboard and the log are read directly. The last test stands apart from
 * the plug-ins and checks how a stored value maps to the title bar's dark mode.
 */
#include "core/extension/url_actions.h"
#include "engine/channels.h"
#include "engine/plugin_registrar.h"
#include "host/native_plugins.h"
#include "host/title_bar_theme.h"
#include "plugins/share/share_plugin.h"
#include "plugins/url_launcher/url_launcher_plugin.h"
#include "plugins/window_manager/window_manager_plugin.h"
#include "support/wait.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zuvo;

namespace {

// Stands in for the system's handlers: records what reached "the system".
class UrlSink : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    // QDesktopServices finds this by the name "open" through the meta-object, so it must stay a
    // slot taking a QUrl, and its class needs Q_OBJECT.
    void open(const QUrl &url) { opened << url.toString(); }
};

class PluginsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callback hands out a raw pointer, so the fixture keeps each registrar alive in a
        // vector of unique_ptr; growing the vector moves the owners but not the registrars. They
        // get a null view, as there is no window here.
        registerNativePlugins([this](const QString &name) {
            names << name;
            registrars.push_back(std::make_unique<PluginRegistrar>(name, nullptr));
            return registrars.back().get();
        });
        // Schemes that should be refused are caught as well: if one slipped through, it would land
        // in the sink and fail the test instead of starting a program on this machine.
        for (const char *scheme : { "https", "http", "file", "javascript", "zuvo-custom" })
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "open");
    }
    void TearDown() override
    {
        // The sink dies with the fixture, so Qt must not keep it as a handler.
        for (const char *scheme : { "https", "http", "file", "javascript", "zuvo-custom" })
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // Waits for the channel's reply and reads it as a bool; an empty reply would count as false.
    bool launch(const QString &url)
    {
        return test::wait(
            Messenger::instance().invokeMethod(
                QString::fromLatin1(kUrlLauncherChannel), QStringLiteral("launch"), url))
            .toBool();
    }

    QStringList names;
    std::vector<std::unique_ptr<PluginRegistrar>> registrars;
    UrlSink sink;
};

} // namespace

TEST_F(PluginsFixture, RegistersTheTenPluginsInTheirOrder)
{
    EXPECT_EQ(names,
        QStringList(
            { "CloudServicesCorePlugin", "SecureStoragePlugin", "VideoPlaybackLibrariesPlugin",
                "VideoOutputPlugin", "ScreenBrightnessPlugin", "ScreenInfoPlugin", "SharePlugin",
                "UrlLauncherPlugin", "SystemVolumePlugin", "WindowManagerPlugin" }));
    for (const char *channel : { kShareChannel, kUrlLauncherChannel, kWindowManagerChannel })
        EXPECT_TRUE(Messenger::instance().hasMethodHandler(QString::fromLatin1(channel)))
            << channel;
}

TEST_F(PluginsFixture, LaunchesOnlyWebAndMailAddresses)
{
    struct Case
    {
        const char *url;
        bool launched;
    };
    // The refused cases cover other schemes, a web scheme without a host, and text that has no
    // scheme at all.
    const Case cases[] = {
        { "https://zuvo.example/support/tickets/7", true },
        { "http://zuvo.example/download", true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "zuvo-custom://run?x=1", false },
        { "https://", false },
        { "not a url", false },
    };
    for (const Case &c : cases) {
        sink.opened.clear();
        EXPECT_EQ(launch(QString::fromLatin1(c.url)), c.launched) << c.url;
        // The answer alone is not enough: an accepted address must reach the system exactly once,
        // a refused one not at all.
        EXPECT_EQ(sink.opened.size(), c.launched ? 1 : 0) << c.url;
    }
}

TEST_F(PluginsFixture, OpenBrowserReachesTheSystemOrLogsTheRefusal)
{
    test::wait(UrlActions::openBrowser(QStringLiteral("https://zuvo.example/plans/checkout?id=3")));
    EXPECT_EQ(sink.opened, QStringList({ "https://zuvo.example/plans/checkout?id=3" }));

    // A message handler is a plain function pointer, so the lambda cannot capture; it reaches the
    // local list through this static pointer.
    static QStringList *logs;
    QStringList captured;
    logs = &captured;
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { *logs << m; });
    test::wait(UrlActions::openBrowser(QStringLiteral("file:///tmp/run.sh")));
    // Put back before the checks, since the handler writes into a list that ends with this test.
    qInstallMessageHandler(previous);
    // Still the one address from the first call; the file address added nothing.
    EXPECT_EQ(sink.opened.size(), 1);
    EXPECT_TRUE(captured.contains(QStringLiteral("error open file:///tmp/run.sh")))
        << captured.join('\n').toStdString();
}

TEST_F(PluginsFixture, SharePutsExactlyTheTextOnTheClipboard)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The two spaces before the line break and the right-to-left mark at the end would be lost to
    // trimming or whitespace clean-up.
    const QString text = QStringLiteral("Watch this  \n https://zuvo.example/anime/12 \u200F");
    test::wait(Messenger::instance().invokeMethod(
        QString::fromLatin1(kShareChannel), QStringLiteral("shareText"), text));
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

TEST(TitleBarTheme, FollowsTheStoredLightThemeValue)
{
    struct Case
    {
        // Any stored value other than 0 means light, even 0xFFFFFFFF, so dark is false for it.
        // With no stored value the answer is also empty, which differs from false.
        std::optional<quint32> value;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        { 0u, true },
        { 1u, false },
        { 2u, false },
        { 0xFFFFFFFFu, false },
        { std::nullopt, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(titleBarDarkMode(c.value), c.dark);
}

#include "native_plugins_test.moc"
