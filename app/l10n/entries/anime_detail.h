#pragma once
// The fixed entries of the anime page and its sheets.
// Each table defines their texts in l10n/<language>/anime_detail.cpp.

// clang-format off
#define ZUVO_L10N_ANIME_DETAIL_ENTRIES(X)   \
    X(detailWatchNow)                       \
    X(detailSynopsis)                       \
    X(detailLoginToContinue)                \
    X(detailDragToRate)                     \
    X(detailRateAnime)                      \
    X(detailRemoveRating)                   \
    X(detailRate)                           \
    X(detailRemoveRatingConfirm)            \
    X(detailRemoveFromFavorites)            \
    X(detailRemoveFavoriteConfirm)          \
    X(detailRemove)                         \
    X(detailShare)                          \
    X(detailLinkCopied)                     \
    X(detailAddFavoriteFailed)              \
    X(detailFavoriteNotFound)               \
    X(detailSubmitRatingFailed)
// clang-format on
