/*
 * Compares a native message's identifier with the two system changes the host reacts to,
 * colourisation and fonts.
 */
#ifdef _WIN32
#include "window_messages_win.h"

#include <windows.h>

namespace zuvo::win {

namespace {
// A null message matches nothing.
bool isMessage(const void *message, UINT id)
{
    return message && static_cast<const MSG *>(message)->message == id;
}
} // namespace

bool isColorizationChangeMessage(const void *message)
{
    return isMessage(message, WM_DWMCOLORIZATIONCOLORCHANGED);
}

bool isFontChangeMessage(const void *message)
{
    return isMessage(message, WM_FONTCHANGE);
}

} // namespace zuvo::win
#endif
