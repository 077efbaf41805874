#pragma once
// The dialogs of the birthday section: the set-birthday sheet (a warning with a countdown, then
// the date picker), the reward sheet and the congratulations with its confetti.
#include "features/profile/widgets/birthday_confetti.h"
#include "features/profile/widgets/birthday_congrats_dialog.h"
#include "features/profile/widgets/claim_birthday_gift_sheet.h"
#include "features/profile/widgets/set_birthday_sheet.h"
