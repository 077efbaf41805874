/*
 * Calls the video output plug-in's fullscreen methods over its channel and checks their effect on
 * the window that holds the registered view, or their error once that window no longer exists.
 */
#include "engine/channels.h"
#include "engine/plugin_registrar.h"
#include "plugins/video_output/video_output_plugin.h"
#include "support/wait.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// Blocks until the plug-in has answered; an error reply is thrown as a ChannelError.
QVariant videoOutputCall(const char *method)
{
    return test::wait(Messenger::instance().invokeMethod(
        QString::fromLatin1(kVideoOutputChannel), QString::fromLatin1(method)));
}

} // namespace

TEST(VideoOutputPlugin, NativeFullscreenFillsAndRestoresTheHostWindow)
{
    QWidget window;
    // The plug-in is given the child, not the window, so it has to find the top-level widget
    // itself.
    auto *view = new QWidget(&window);
    window.resize(640, 400);
    window.show();
    PluginRegistrar registrar(QStringLiteral("VideoOutputPlugin"), view);
    videoOutputPluginRegister(&registrar);

    videoOutputCall("Utils.EnterNativeFullscreen");
    EXPECT_TRUE(window.windowState().testFlag(Qt::WindowFullScreen));
    videoOutputCall("Utils.ExitNativeFullscreen");
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowFullScreen));
}

TEST(VideoOutputPlugin, FailsOnceTheWindowIsGone)
{
    auto *window = new QWidget;
    PluginRegistrar registrar(QStringLiteral("VideoOutputPlugin"), window);
    videoOutputPluginRegister(&registrar);
    // The registrar stays alive and only its view goes, so the handler is still reached and must
    // notice the loss instead of using the old pointer.
    delete window;
    for (const char *method : { "Utils.EnterNativeFullscreen", "Utils.ExitNativeFullscreen" }) {
        try {
            videoOutputCall(method);
            ADD_FAILURE() << method << " answered without a window";
        } catch (const ChannelError &error) {
            EXPECT_EQ(error.code, QStringLiteral("no_window")) << method;
        }
    }
}
