/*
 * Takes the window in and out of fullscreen by method calls on two channels, where a failed call
 * arrives as an exception. Both directions try the native call first and the window manager's only
 * if that throws; the answer is false when neither worked. A maximized window is unmaximized
 * before entering, and restoreMaximizedAfterFullscreen carries that fact to the later exit, which
 * maximizes it again.
 */
#include "features/player/bloc/player_fullscreen.h"

#include <QDebug>
#include <QVariantMap>
#include <exception>

namespace zuvo {

namespace {

void logFullscreenFailure(const char *step, const std::exception &error)
{
    qWarning().noquote() << QString::fromUtf8(step) + QString::fromUtf8(error.what());
}

const char kWindowManager[] = "window_manager";
const char kVideoOutput[] = "video_output";

} // namespace

PlayerFullscreen::PlayerFullscreen(Invoke invoke)
    : m_invoke(std::move(invoke))
{ }

QCoro::Task<void> PlayerFullscreen::call(
    const char *channel, const char *method, QVariant arguments)
{
    co_await m_invoke(QString::fromLatin1(channel), QString::fromLatin1(method), arguments);
}

// Swallows its own failure, so a window that stays unmaximized does not change the answer about
// fullscreen.
QCoro::Task<void> PlayerFullscreen::restoreMaximized()
{
    try {
        co_await call(kWindowManager, "maximize");
    } catch (const std::exception &error) {
        logFullscreenFailure("Restore maximized window failed: ", error);
    }
}

QCoro::Task<bool> PlayerFullscreen::setDesktopPlayerFullscreen(bool on)
{
    QVariantMap fullscreenArgument;
    fullscreenArgument.insert(QString::fromLatin1("isFullScreen"), on);
    try {
        if (on) {
            bool wasMaximized = false;
            try {
                const QVariant maximized = co_await m_invoke(QString::fromLatin1(kWindowManager),
                    QString::fromLatin1("isMaximized"), QVariant());
                if (maximized.toBool()) {
                    // Set before the call below, so the window is still maximized again later if
                    // unmaximize throws. If the isMaximized query itself throws, this stays false
                    // and entering goes on.
                    wasMaximized = true;
                    co_await call(kWindowManager, "unmaximize");
                }
            } catch (const std::exception &error) {
                logFullscreenFailure("Unmaximize before fullscreen failed: ", error);
            }
            try {
                co_await call(kVideoOutput, "Utils.EnterNativeFullscreen");
                restoreMaximizedAfterFullscreen = wasMaximized;
                co_return true;
            } catch (const std::exception &error) {
                logFullscreenFailure("Native fullscreen enter failed: ", error);
            }
            try {
                co_await call(kWindowManager, "setFullScreen", fullscreenArgument);
                restoreMaximizedAfterFullscreen = wasMaximized;
                co_return true;
            } catch (const std::exception &error) {
                logFullscreenFailure("Window fullscreen enter failed: ", error);
            }
            // Neither path worked, so the unmaximize done above is undone here and the flag for a
            // later exit stays untouched.
            if (wasMaximized)
                co_await restoreMaximized();
            co_return false;
        }
        bool done = true;
        bool nativeFailed = false;
        try {
            co_await call(kVideoOutput, "Utils.ExitNativeFullscreen");
        } catch (const std::exception &error) {
            logFullscreenFailure("Native fullscreen exit failed: ", error);
            // C++ forbids co_await inside a catch handler, so the failure leaves it as a flag and
            // the fallback is awaited below.
            nativeFailed = true;
        }
        if (nativeFailed) {
            try {
                co_await call(kWindowManager, "setFullScreen", fullscreenArgument);
            } catch (const std::exception &error) {
                logFullscreenFailure("Window fullscreen exit failed: ", error);
                done = false;
            }
        }
        if (restoreMaximizedAfterFullscreen) {
            // Cleared before the await, so a second exit that starts while maximize is pending
            // does not send it again. This step runs even when both exit calls failed.
            restoreMaximizedAfterFullscreen = false;
            co_await restoreMaximized();
        }
        co_return done;
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("setDesktopPlayerFullscreen(")
                + QString::fromLatin1(on ? "true" : "false") + QString::fromLatin1(") failed: ")
                + QString::fromUtf8(error.what());
        co_return false;
    }
}

} // namespace zuvo
