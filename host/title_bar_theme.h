#pragma once
#include <QByteArray>
#include <QtGlobal>
#include <optional>

class QWidget;

namespace zuvo {

// The title bar's dark mode for the system's "AppsUseLightTheme" value: 0 gives dark, any other
// value light; an unreadable value (absent, another type) gives nothing: leave the bar alone.
std::optional<bool> titleBarDarkMode(std::optional<quint32> appsUseLightTheme);

// Makes the window's title bar follow the system's light or dark setting. On Windows the bar's
// immersive dark-mode attribute; elsewhere nothing: the window manager draws the frame and
// Qt 6.4 has no per-window frame theme.
void applyTitleBarTheme(QWidget *window);

// True for the system's notification that the colour setting changed (Windows).
bool isColourChangeNotification(const QByteArray &eventType, void *message);
// True for the system's notification that the installed fonts changed (Windows; elsewhere the
// toolkit's application-font change event carries it).
bool isFontChangeNotification(const QByteArray &eventType, void *message);

} // namespace zuvo
