// The share link of an anime and its way back through the incoming-link rule.
#include "constants/app_constant.h"
#include "core/navigation/route_guard.h"
#include "features/anime_detail/data/model/anime_share_link.h"

#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace zuvo::test {

TEST(AnimeShareLinkTest, FortyTwoInPersian)
{
    EXPECT_EQ(animeShareLink(QStringLiteral("42"), QStringLiteral("fa")),
        AppConstant::baseDomainUrl + QStringLiteral("/a/42?lang=fa"));
}

TEST(AnimeShareLinkTest, TheLinkLeadsBackToTheSameAnime)
{
    // Apart from the plain 42, each id would break an unescaped link: a slash adds a path segment,
    // a question mark starts the query early, and spaces and Persian letters need
    // percent-encoding.
    for (const QString &id : { QStringLiteral("42"), QStringLiteral("a/b"),
             QStringLiteral("two words"), QString::fromUtf8("انیمه"), QStringLiteral("a?x=1") }) {
        const QString link = animeShareLink(id, QStringLiteral("en"));
        const QUrl url(link);
        ASSERT_TRUE(url.isValid()) << link.toStdString();
        EXPECT_EQ(QUrlQuery(url).queryItemValue(QStringLiteral("lang")), QStringLiteral("en"));
        const std::optional<QString> location = normalizeIncomingUri(url);
        ASSERT_TRUE(location) << link.toStdString();
        // The raw id is appended here, so the incoming rule has to hand back the decoded form: a/b
        // with its slash, not a%2Fb.
        EXPECT_EQ(*location, QStringLiteral("/mainWrapper/animeDetail?id=") + id)
            << link.toStdString();
    }
}

} // namespace zuvo::test
