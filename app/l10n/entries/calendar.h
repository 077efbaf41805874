#pragma once
// The fixed entries of the date picker's calendar.
// Each table defines their texts in l10n/<language>/calendar.cpp.

// clang-format off
#define ZUVO_L10N_CALENDAR_ENTRIES(X)   \
    X(calendarSaturday)                 \
    X(calendarSunday)                   \
    X(calendarMonday)                   \
    X(calendarTuesday)                  \
    X(calendarWednesday)                \
    X(calendarThursday)                 \
    X(calendarFriday)                   \
    X(calendarMonth1)                   \
    X(calendarMonth2)                   \
    X(calendarMonth3)                   \
    X(calendarMonth4)                   \
    X(calendarMonth5)                   \
    X(calendarMonth6)                   \
    X(calendarMonth7)                   \
    X(calendarMonth8)                   \
    X(calendarMonth9)                   \
    X(calendarMonth10)                  \
    X(calendarMonth11)                  \
    X(calendarMonth12)
// clang-format on
