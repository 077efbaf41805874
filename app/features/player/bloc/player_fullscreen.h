#pragma once
// Fullscreen for the player: the video-output plug-in's native fullscreen, the window manager as
// fallback, and a maximized window maximized again when fullscreen ends.
#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <functional>

namespace zuvo {

class PlayerFullscreen
{
public:
    // A plug-in call on a channel; throws when the call fails.
    using Invoke = std::function<QCoro::Task<QVariant>(QString channel, QString method, QVariant)>;

    explicit PlayerFullscreen(Invoke invoke);

    // Answers whether native fullscreen or the window manager carried the change out.
    QCoro::Task<bool> setDesktopPlayerFullscreen(bool on);
    bool restoreMaximizedAfterFullscreen = false;

private:
    QCoro::Task<void> call(const char *channel, const char *method, QVariant arguments = {});
    QCoro::Task<void> restoreMaximized();
    Invoke m_invoke;
};

} // namespace zuvo
