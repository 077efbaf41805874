/*
 * Maps the system's light or dark setting to the title bar and recognises the native events that
 * call for a refresh of colours or fonts. The Windows calls sit behind win:: functions; on other
 * systems applying the theme does nothing and both tests answer false.
 */
#include "host/title_bar_theme.h"

#include <QWidget>

#ifdef _WIN32
#include "host/title_bar_theme_win.h"
#include "host/window_messages_win.h"
#endif

namespace zuvo {

std::optional<bool> titleBarDarkMode(std::optional<quint32> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return std::nullopt;
    return *appsUseLightTheme == 0;
}

void applyTitleBarTheme(QWidget *window)
{
#ifdef _WIN32
    const std::optional<bool> dark = titleBarDarkMode(win::readAppsUseLightTheme());
    if (dark)
        win::setImmersiveDarkMode(static_cast<std::uintptr_t>(window->winId()), *dark);
#else
    Q_UNUSED(window);
#endif
}

bool isColourChangeNotification(const QByteArray &eventType, void *message)
{
#ifdef _WIN32
    // The type is compared first: it is what tells that the pointer is a MSG and may be read as
    // one.
    return eventType == "windows_generic_MSG" && win::isColorizationChangeMessage(message);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

bool isFontChangeNotification(const QByteArray &eventType, void *message)
{
#ifdef _WIN32
    return eventType == "windows_generic_MSG" && win::isFontChangeMessage(message);
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
    return false;
#endif
}

} // namespace zuvo
