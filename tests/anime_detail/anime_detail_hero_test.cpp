// The detail page's hero and deviation banner as a viewer sees them, in both languages and themes.
#include "anime_detail/anime_detail_page_fixture.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/widgets/anime_detail_hero.h"

namespace zuvo::test {

namespace {

QRect heroBoxInWindow(const QWidget *widget)
{
    return { widget->mapTo(widget->window(), QPoint(0, 0)), widget->size() };
}

} // namespace

class AnimeDetailHeroByLanguage : public AnimeDetailPage,
                                  public ::testing::WithParamInterface<const char *>
{ };

INSTANTIATE_TEST_SUITE_P(Languages, AnimeDetailHeroByLanguage, ::testing::Values("en", "fa"),
    [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// The score and its scale read left to right, "8.4 /10", in both languages; the star stands at the
// start of the line, before them.
TEST_P(AnimeDetailHeroByLanguage, TheScoreAndItsScaleReadLeftToRight)
{
    const bool rtl = QString::fromLatin1(GetParam()) == u"fa";
    AnimeDetailScreen *screen = standalone(
        QStringLiteral("a9"), false, { 1100, 800 }, false, QString::fromLatin1(GetParam()));
    auto *line = screen->hero()->findChild<QWidget *>(QStringLiteral("heroMetaLine"));
    ASSERT_TRUE(line);
    auto *score = line->findChild<ZuvoText *>(QStringLiteral("heroScore"));
    ASSERT_TRUE(score);
    ZuvoText *scale = nullptr;
    for (ZuvoText *text : line->findChildren<ZuvoText *>())
        if (text->text().trimmed() == QStringLiteral("/10"))
            scale = text;
    ASSERT_TRUE(scale);
    auto *star = line->findChild<ZuvoSvg *>();
    ASSERT_TRUE(star);
    ASSERT_TRUE(waitFor([&] { return score->isVisible() && score->width() > 0; }));

    const QRect scoreBox = heroBoxInWindow(score);
    const QRect scaleBox = heroBoxInWindow(scale);
    const QRect starBox = heroBoxInWindow(star);
    EXPECT_LE(scoreBox.right(), scaleBox.left())
        << "score " << scoreBox.left() << ".." << scoreBox.right() << ", scale "
        << scaleBox.left() << ".." << scaleBox.right();
    // One group: the scale follows the score closely.
    EXPECT_LE(scaleBox.left() - scoreBox.right(), 8);
    if (rtl)
        EXPECT_GE(starBox.left(), scaleBox.right()) << "the star at the start, on the right";
    else
        EXPECT_LE(starBox.right(), scoreBox.left()) << "the star at the start, on the left";
}

} // namespace zuvo::test
