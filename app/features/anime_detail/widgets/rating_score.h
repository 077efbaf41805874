#pragma once
// The arithmetic of the rating controls: the score text, the sheet's starting score and the
// drag-to-rate picker's mapping from a pointer position to a score.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class ISelectionHaptic;

// "8" for a whole score, else one decimal ("7.5", and "7.0" for 7.04).
QString formatRatingScore(double score);

// The whole score a sheet or picker shows for a value: truncated, then clamped to 1..10.
int ratingDisplayValue(double value);

// The sheet's starting score: the viewer's own, or 5 without one.
int ratingInitialScore(std::optional<double> userRating);

// The score at x on a picker of width w: the track runs from 14 to w - 14 (the thumb's radius);
// 1 when the picker has no track, else rounded to a whole number (halves away from zero) in 1..10.
double ratingValueFromDx(double x, double w);

// The picker's reaction to a tap or drag at x: a new whole score gives one selection click and
// reports the score; the same score does nothing. Answers whether it reported.
bool ratingPickerUpdate(double x, double w, double currentValue, ISelectionHaptic &haptic,
    const std::function<void(double)> &onChanged);

} // namespace zuvo
