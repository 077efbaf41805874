#pragma once
// Windows power requests, in plain C++ for the Qt-facing wake lock.

namespace zuvo::win {

// Asks the system to keep the display on (true) or lifts the request (false). False when the
// system refused.
bool setDisplayRequired(bool required);

} // namespace zuvo::win
