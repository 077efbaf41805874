#pragma once
// Recognising the window messages the host reacts to, in plain C++.

namespace zuvo::win {

// True when the native message (an MSG) is WM_DWMCOLORIZATIONCOLORCHANGED.
bool isColorizationChangeMessage(const void *message);
// True when the native message (an MSG) is WM_FONTCHANGE.
bool isFontChangeMessage(const void *message);

} // namespace zuvo::win
