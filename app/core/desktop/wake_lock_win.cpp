#ifdef _WIN32
#include "wake_lock_win.h"

#include <windows.h>

namespace zuvo::win {

bool setDisplayRequired(bool required)
{
    // ES_CONTINUOUS keeps the state until the next call; alone it clears the request.
    const EXECUTION_STATE state
        = required ? (ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) : ES_CONTINUOUS;
    return SetThreadExecutionState(state) != 0;
}

} // namespace zuvo::win
#endif
