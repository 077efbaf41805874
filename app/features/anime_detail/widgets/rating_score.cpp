/*
 * Turns ratings and pointer positions into the whole scores the controls show. ratingPickerUpdate
 * compares scores after truncation, so its caller has to pass the latest value for a drag to click
 * once per score.
 */
#include "features/anime_detail/widgets/rating_score.h"

#include "core/desktop/selection_haptic.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zuvo {

namespace {
constexpr double kThumbRadius = 14;
}

QString formatRatingScore(double score)
{
    if (score == std::trunc(score))
        return QString::number(qint64(score));
    return QString::number(score, 'f', 1);
}

int ratingDisplayValue(double value)
{
    return std::clamp(int(std::trunc(value)), 1, 10);
}

int ratingInitialScore(std::optional<double> userRating)
{
    return ratingDisplayValue(userRating.value_or(5));
}

double ratingValueFromDx(double x, double w)
{
    const double track = w - 2 * kThumbRadius;
    if (track <= 0)
        return 1;
    // At w = 208 the track is 180, so x = 104 gives t = 0.5, then 5.5, which rounds to 6.
    const double t = std::clamp((x - kThumbRadius) / track, 0.0, 1.0);
    return std::clamp(std::round(t * 9 + 1), 1.0, 10.0);
}

bool ratingPickerUpdate(double x, double w, double currentValue, ISelectionHaptic &haptic,
    const std::function<void(double)> &onChanged)
{
    const double score = ratingValueFromDx(x, w);
    // A current value of 7.6 shows as 7, so touching 7 reports nothing.
    if (int(score) == ratingDisplayValue(currentValue))
        return false;
    haptic.selectionClick();
    if (onChanged)
        onChanged(score);
    return true;
}

} // namespace zuvo
