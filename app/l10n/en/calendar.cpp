// The English texts of the date picker's calendar.
#include "l10n/app_localizations_en.h"

namespace zuvo {

// clang-format off
ZUVO_L10N_EN(calendarSaturday, "Sat")
ZUVO_L10N_EN(calendarSunday, "Sun")
ZUVO_L10N_EN(calendarMonday, "Mon")
ZUVO_L10N_EN(calendarTuesday, "Tue")
ZUVO_L10N_EN(calendarWednesday, "Wed")
ZUVO_L10N_EN(calendarThursday, "Thu")
ZUVO_L10N_EN(calendarFriday, "Fri")
ZUVO_L10N_EN(calendarMonth1, "January")
ZUVO_L10N_EN(calendarMonth2, "February")
ZUVO_L10N_EN(calendarMonth3, "March")
ZUVO_L10N_EN(calendarMonth4, "April")
ZUVO_L10N_EN(calendarMonth5, "May")
ZUVO_L10N_EN(calendarMonth6, "June")
ZUVO_L10N_EN(calendarMonth7, "July")
ZUVO_L10N_EN(calendarMonth8, "August")
ZUVO_L10N_EN(calendarMonth9, "September")
ZUVO_L10N_EN(calendarMonth10, "October")
ZUVO_L10N_EN(calendarMonth11, "November")
ZUVO_L10N_EN(calendarMonth12, "December")
// clang-format on

} // namespace zuvo
