#pragma once
// The fixed entries of the start-up failure window.
// Each table defines their texts in l10n/<language>/startup.cpp.

// clang-format off
#define ZUVO_L10N_STARTUP_ENTRIES(X)   \
    X(startupFileUnusable)             \
    X(startupDataHeldElsewhere)        \
    X(startupFailedWithError)          \
    X(startupFailedTitle)
// clang-format on
