// The favourites wire records: the page, its entries and the favourite status reader.
#include "share/favorites/data/model/favorite_response_model.h"
#include "share/favorites/data/model/favorite_status_model.h"

#include "support/fake_service/catalogue_routes.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace zuvo::test {

namespace {

// A card of the sample catalogue.
Json card(const char *id)
{
    // The id must name a title of the sample catalogue, since the result is dereferenced at once.
    const QJsonObject title
        = *fake::catalogueTitle(QString::fromLatin1(id), QStringLiteral("en"), "zuvo.example");
    // The catalogue yields a Qt JSON object while the readers under test take Json, so the card
    // crosses over as compact text.
    return json::parse(QJsonDocument(title).toJson(QJsonDocument::Compact));
}

} // namespace

// The identifier is sought in favorite.id, then favorite_id, then id, and the first usable one
// wins: with 7, 8 and 9 in those places the result is 7. An unusable value is passed over, so "x"
// in favorite.id gives way to a favorite_id of 12. In these cases an identifier marks the title as
// a favourite even without a flag.
TEST(FavoriteStatusModelTest, ReadsTheIdentifierAndTheFlagByTheirPrecedence)
{
    struct Case
    {
        const char *json;
        bool isFavorite;
        // Empty when no usable identifier is found, which can go together with a true flag.
        std::optional<qint64> favoriteId;
    };
    const Case cases[] = {
        { R"({"favorite": {"id": "15"}})", true, 15 },
        { R"({"is_favorited": false})", false, std::nullopt },
        { R"({"created": true})", true, std::nullopt },
        { R"({"favorite_id": "abc"})", false, std::nullopt },
        { R"({"favorite": {"id": 7}, "favorite_id": 8, "id": 9})", true, 7 },
        // "favorite" only counts as an object; a number there is not an identifier.
        { R"({"favorite": 4, "favorite_id": null, "id": 9})", true, 9 },
        { R"({"favorite": {"id": "x"}, "favorite_id": 12})", true, 12 },
        // A flag must be the boolean true; texts and numbers do not count.
        { R"({"is_favorited": "true", "favorited": 1})", false, std::nullopt },
        { R"({"is_favorite": true, "favorite_id": 3.5})", true, std::nullopt },
        { R"({})", false, std::nullopt },
        { R"([1, 2])", false, std::nullopt },
    };
    for (const Case &c : cases) {
        // The last case has an array at its root: the reader must answer with the defaults and not
        // throw.
        const FavoriteStatusModel model = FavoriteStatusModel::fromJson(Json::parse(c.json));
        EXPECT_EQ(model.isFavorite, c.isFavorite) << c.json;
        EXPECT_EQ(model.favoriteId, c.favoriteId) << c.json;
    }
}

TEST(FavoriteResponseModelTest, ReadsAPageAndItsEntries)
{
    Json page = Json::object();
    page["next"] = "http://x/api/v1/favorites?page=2";
    // A null link is accepted, unlike a link of another type.
    page["previous"] = nullptr;
    page["results"] = Json::array();
    Json entry = Json::object();
    entry["id"] = 31;
    entry["anime"] = card("a1");
    page["results"].push_back(entry);
    // This entry has no id. It is still read, with 0 as its identifier.
    Json bare = Json::object();
    bare["anime"] = card("a2");
    page["results"].push_back(bare);

    const FavoriteResponseModel model = FavoriteResponseModel::fromJson(page);
    // "count" is optional.
    EXPECT_EQ(model.count, 0);
    ASSERT_EQ(model.results.size(), 2);
    EXPECT_EQ(model.results.at(0).id, 31);
    EXPECT_EQ(model.results.at(0).anime.id, QStringLiteral("a1"));
    EXPECT_EQ(model.results.at(1).id, 0);
    const PaginatedListResponse<FavoriteModel> list = model.toPaginatedResponse();
    // The conversion must carry over the link as well as the entries.
    EXPECT_TRUE(list.next.has_value());
    EXPECT_EQ(list.results, model.results);
}

TEST(FavoriteResponseModelTest, AValueOfAnotherTypeFailsTheWholePage)
{
    // In order: results missing, results not a list, count as text, next as a number, an entry
    // without its anime, and an anime that is not an object. The first shows that results is
    // required although count is optional.
    const char *pages[] = {
        R"({"count": 1})",
        R"({"results": {}})",
        R"({"count": "1", "results": []})",
        R"({"next": 2, "results": []})",
        R"({"results": [{"id": 31}]})",
        R"({"results": [{"id": 31, "anime": "a1"}]})",
    };
    for (const char *page : pages)
        EXPECT_THROW(FavoriteResponseModel::fromJson(Json::parse(page)), JsonReadError) << page;
    // An entry identifier that is present but not an integer fails the page too.
    Json entry = Json::object();
    // Digits in a text are refused here, whereas the status reader takes "15" as 15. The card is a
    // valid one, so the identifier alone makes the page fail.
    entry["id"] = "31";
    entry["anime"] = card("a1");
    Json page = Json::object();
    page["results"] = Json::array({ entry });
    EXPECT_THROW(FavoriteResponseModel::fromJson(page), JsonReadError);
}

} // namespace zuvo::test
