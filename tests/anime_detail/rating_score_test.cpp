// The rating controls' arithmetic: score text, starting score, pointer to score, one click per
// score crossed.
#include "features/anime_detail/widgets/rating_score.h"
#include "support/counting_haptic.h"

#include <gtest/gtest.h>

namespace zuvo::test {

TEST(RatingScoreTest, FormatRatingScore)
{
    // The decimal depends on the score before rounding: 8.0 is whole and gives 8, while 7.04 and
    // 1.96 are not and keep their zero.
    const std::pair<double, const char *> cases[]
        = { { 8.0, "8" }, { 7.5, "7.5" }, { 7.04, "7.0" }, { 10, "10" }, { 1.96, "2.0" } };
    for (const auto &[score, text] : cases)
        EXPECT_EQ(formatRatingScore(score), QString::fromLatin1(text)) << score;
}

TEST(RatingScoreTest, InitialScore)
{
    // No rating starts at 5; otherwise the fraction is dropped and the result held within 1 to 10.
    EXPECT_EQ(ratingInitialScore(std::nullopt), 5);
    EXPECT_EQ(ratingInitialScore(7.5), 7);
    EXPECT_EQ(ratingInitialScore(7.9), 7);
    EXPECT_EQ(ratingInitialScore(0.4), 1);
    EXPECT_EQ(ratingInitialScore(12), 10);
}

TEST(RatingScoreTest, ValueFromDx)
{
    const double w = 300;
    // The track leaves 14 free at each end, so nine steps share 272. The middle is 4.5 steps along
    // and rounds up to 6; just under half a step stays at 1.
    const std::pair<double, double> cases[] = { { 0, 1 }, { 14, 1 }, { w / 2, 6 }, { w - 14, 10 },
        { w + 50, 10 }, { 14 + (w - 28) / 9, 2 }, { 14 + (w - 28) * 0.5 / 9 - 0.01, 1 } };
    for (const auto &[x, score] : cases)
        EXPECT_EQ(ratingValueFromDx(x, w), score) << x;
    // No track: always 1.
    EXPECT_EQ(ratingValueFromDx(20, 28), 1);
    EXPECT_EQ(ratingValueFromDx(20, 10), 1);
}

TEST(RatingScoreTest, OneClickAndOneReportPerScoreCrossed)
{
    CountingHaptic haptic;
    double value = 5;
    int reports = 0;
    const auto onChanged = [&](double score) {
        // Fed back into the next update, so a crossing already reported is not reported again.
        value = score;
        ++reports;
    };
    const double w = 280;
    // A step is 252 / 9 = 28: score 5 lies at 126, and the score changes at 140, 168 and 196
    // before 8 at 210.
    const double step = (w - 28) / 9;
    // Within score 5: nothing.
    for (double x = 14 + step * 3.6; x < 14 + step * 4.4; x += 2)
        ratingPickerUpdate(x, w, value, haptic, onChanged);
    EXPECT_EQ(haptic.clicks, 0);
    EXPECT_EQ(reports, 0);
    // Drag from 5 to 8: three crossings.
    for (double x = 14 + step * 4; x <= 14 + step * 7; x += 1)
        ratingPickerUpdate(x, w, value, haptic, onChanged);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(haptic.clicks, 3);
    EXPECT_EQ(reports, 3);
}

} // namespace zuvo::test
