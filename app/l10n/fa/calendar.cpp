// The Persian texts of the date picker's calendar.
#include "l10n/app_localizations_fa.h"

namespace zuvo {

// Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
// clang-format off
ZUVO_L10N_FA(calendarSaturday, "ش")
ZUVO_L10N_FA(calendarSunday, "ی")
ZUVO_L10N_FA(calendarMonday, "د")
ZUVO_L10N_FA(calendarTuesday, "س")
ZUVO_L10N_FA(calendarWednesday, "چ")
ZUVO_L10N_FA(calendarThursday, "پ")
ZUVO_L10N_FA(calendarFriday, "ج")
ZUVO_L10N_FA(calendarMonth1, "فروردین")
ZUVO_L10N_FA(calendarMonth2, "اردیبهشت")
ZUVO_L10N_FA(calendarMonth3, "خرداد")
ZUVO_L10N_FA(calendarMonth4, "تیر")
ZUVO_L10N_FA(calendarMonth5, "مرداد")
ZUVO_L10N_FA(calendarMonth6, "شهریور")
ZUVO_L10N_FA(calendarMonth7, "مهر")
ZUVO_L10N_FA(calendarMonth8, "آبان")
ZUVO_L10N_FA(calendarMonth9, "آذر")
ZUVO_L10N_FA(calendarMonth10, "دی")
ZUVO_L10N_FA(calendarMonth11, "بهمن")
ZUVO_L10N_FA(calendarMonth12, "اسفند")
// clang-format on

} // namespace zuvo
