// The English texts of the start-up failure window.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(startupFileUnusable, "This file could not be used%2:\n%1\nMake sure it belongs to you and can be read and written, or move it out of the way, then start the program again.")
ZUVO_L10N_EN(startupDataHeldElsewhere, "Another running instance of zuvo is using its data:\n%1\nQuit every running instance of zuvo, then start it again.")
ZUVO_L10N_EN(startupFailedWithError, "Start-up failed: %1")
ZUVO_L10N_EN(startupFailedTitle, "The program could not start")
// clang-format on

} // namespace zuvo
