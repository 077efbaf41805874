/*
 * Tests the parsing of anime cards and of the smaller records: broadcast, countdown, rating and
 * the id and label pair. The full card from card() is read once as it stands, then patched one
 * member at a time, with one table for values that give defaults and one for values that must
 * throw JsonReadError. The same member can be stricter or looser here than in the detail model, so
 * the two sets of expectations are not interchangeable. Cover addresses are checked against hosts
 * computed from the build configuration, which keeps the tests valid for other mirror names.
 */
#include "core/model/anime_model.h"
#include "core/model/cover_host.h"
#include "core/model/id_label_model.h"

#include "build_config.h"
#include "record_test_util.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

const char *const kCard = R"({
  "id": "a1", "urlCover": "https://m3.zuvo.example/c/1.jpg", "title": "Title",
  "rating": {"external": 7.5, "user": "8.5", "final": 8, "count": 12},
  "status": "finished_series", "type": "movie", "views": 1200,
  "broadcast": {"day": "monday", "time": "18:00", "status": "Delayed", "note": "n",
                "next_airing": "2024-03-01T10:00:00Z", "is_today": true,
                "countdown": {"total_seconds": 90, "days": 0, "hours": 0, "minutes": 1}},
  "releaseDate": "2023-10-01", "languages": ["fa", "en"], "studio": "S",
  "genres": ["Action"], "synopsis": "Syn", "avgDuration": "24m"
})";

Json card()
{
    Json j = parseJson(kCard);
    // The fixture's mirror-3 host follows the build configuration.
    j["urlCover"] = ("https://" + mirrorHost(3) + "/c/1.jpg").toStdString();
    return j;
}

TEST(AnimeModel, ReadsFullCard)
{
    const AnimeModel a = AnimeModel::fromJson(card());
    EXPECT_EQ(a.id, "a1");
    EXPECT_EQ(a.urlCover, "https://" + mirrorHost(1) + "/c/1.jpg");
    EXPECT_EQ(a.title, "Title");
    // user comes from the text "8.5" and final from the integer 8, and both end up as reals. The
    // count of 12 plays no part in this comparison, yet a count of 2.5 fails the parse further
    // down.
    EXPECT_EQ(a.rating, (RatingModel { 7.5, 8.5, 8.0 }));
    EXPECT_EQ(a.status, AnimeStatusEnum::finishedSeries);
    EXPECT_EQ(a.type, AnimeTypeEnum::movie);
    EXPECT_EQ(a.views, 1200);
    ASSERT_TRUE(a.broadcast);
    EXPECT_EQ(a.broadcast->day, "monday");
    // The trailing Z makes this a UTC time, whereas the bare releaseDate below is midnight in
    // local time.
    EXPECT_EQ(a.broadcast->nextAiring, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    EXPECT_TRUE(a.broadcast->hasScheduleDeviation());
    // The parts are taken as sent: 90 seconds stand beside 1 minute, and neither is worked out
    // from the other.
    EXPECT_EQ(a.broadcast->countdown, (CountdownModel { 90, 0, 0, 1 }));
    EXPECT_EQ(a.releaseDate, QDateTime(QDate(2023, 10, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(a.languages, QStringList({ "fa", "en" }));
    EXPECT_EQ(a.studio, "S");
    EXPECT_EQ(a.genres, QStringList({ "Action" }));
    EXPECT_EQ(a.synopsis, "Syn");
    EXPECT_EQ(a.avgDuration, "24m");

    const AnimeModel copy = a.copyWith("x");
    EXPECT_EQ(copy.urlCover, "x");
    // Restoring the cover must give back an equal record, so the copy had lost no other member.
    EXPECT_EQ(copy.copyWith(a.urlCover), a);
}

TEST(AnimeModel, CoverHostOfMirror3BecomesMirror1)
{
    // QUrl finds a host only in a full URL. A base domain without its scheme would give an empty
    // text here.
    const QString base = QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host();
    EXPECT_EQ(mirrorHost(1), QStringLiteral(ZUVO_MIRROR_1) + "." + base);
    EXPECT_EQ(mirrorHost(3), QStringLiteral(ZUVO_MIRROR_3) + "." + base);
    // The whole host is the search text, so the label alone in the path survives. In the wide
    // cover of the detail model the label is replaced there as well.
    const QString m3 = mirrorHost(3), m1 = mirrorHost(1), m2 = mirrorHost(2);
    // Every occurrence of the host goes; a bare label elsewhere in the path stays.
    EXPECT_EQ(
        rewriteCoverHost("https://" + m3 + "/a/" + QStringLiteral(ZUVO_MIRROR_3) + "/?r=" + m3),
        "https://" + m1 + "/a/" + QStringLiteral(ZUVO_MIRROR_3) + "/?r=" + m1);
    // Mirror 2 is left alone; the rewrite is meant for mirror 3 only.
    EXPECT_EQ(rewriteCoverHost("https://" + m2 + "/x.jpg"), "https://" + m2 + "/x.jpg");
}

struct OptionalCase
{
    Patch patch;
    // The lambdas take auto &, which this signature turns into a const reference, so a check
    // cannot alter the record it looks at.
    std::function<bool(const AnimeModel &)> check;
};

TEST(AnimeModel, OptionalMembersMissingOrNullGiveDefaults)
{
    // A missing status or a number gives releasing here, though the detail model throws for both.
    // genres is just as lenient and turns an object or a plain text into an empty list, while
    // languages given as a text is an error in the table below.
    const OptionalCase cases[] = {
        { { "status", nullptr }, [](auto &a) { return a.status == AnimeStatusEnum::releasing; } },
        { { "status", "null" }, [](auto &a) { return a.status == AnimeStatusEnum::releasing; } },
        { { "status", "5" }, [](auto &a) { return a.status == AnimeStatusEnum::releasing; } },
        { { "status", "\"paused\"" },
            [](auto &a) { return a.status == AnimeStatusEnum::releasing; } },
        { { "status", "\"not_yet_aired\"" },
            [](auto &a) { return a.status == AnimeStatusEnum::notYetAired; } },
        { { "type", "\"ova\"" }, [](auto &a) { return a.type == AnimeTypeEnum::donghua; } },
        { { "broadcast", nullptr }, [](auto &a) { return !a.broadcast; } },
        { { "broadcast", "null" }, [](auto &a) { return !a.broadcast; } },
        { { "releaseDate", "null" }, [](auto &a) { return !a.releaseDate; } },
        { { "languages", nullptr }, [](auto &a) { return a.languages.isEmpty(); } },
        { { "languages", "null" }, [](auto &a) { return a.languages.isEmpty(); } },
        { { "studio", nullptr }, [](auto &a) { return !a.studio; } },
        { { "genres", nullptr }, [](auto &a) { return a.genres.isEmpty(); } },
        { { "genres", "{\"label\": \"x\"}" }, [](auto &a) { return a.genres.isEmpty(); } },
        { { "genres", "\"Action\"" }, [](auto &a) { return a.genres.isEmpty(); } },
        { { "avgDuration", "null" }, [](auto &a) { return !a.avgDuration; } },
        { { "rating", "{}" }, [](auto &a) { return a.rating == RatingModel {}; } },
        { { "rating", R"({"user": 8})" }, [](auto &a) { return a.rating.user == 8.0; } },
    };
    for (const auto &c : cases) {
        const Json j = patched(card(), c.patch);
        EXPECT_TRUE(c.check(AnimeModel::fromJson(j))) << j.dump();
    }
}

TEST(AnimeModel, BrokenMembersFailTheParse)
{
    // Whole numbers are judged by how they are written: 12.0 and "12" both fail for views,
    // although they stand for 12. The text "someday" fails for releaseDate, unlike an unreadable
    // date in the detail model. For id, a missing key and a null are equally wrong.
    const Patch cases[] = {
        { "id", nullptr },
        { "id", "null" },
        { "id", "7" },
        { "urlCover", nullptr },
        { "title", nullptr },
        { "rating", nullptr },
        { "rating", "[]" },
        { "rating", R"({"user": "abc"})" },
        { "rating", R"({"user": true})" },
        { "rating", R"({"count": 2.5})" },
        { "type", nullptr },
        { "type", "3" },
        { "views", nullptr },
        { "views", "12.0" },
        { "views", "\"12\"" },
        { "broadcast", "\"monday\"" },
        { "broadcast", R"({"next_airing": 5})" },
        { "broadcast", R"({"day": 1})" },
        { "broadcast", R"({"countdown": []})" },
        { "broadcast", R"({"countdown": {"days": 1.5}})" },
        { "broadcast", R"({"is_today": "yes"})" },
        { "releaseDate", "20231001" },
        { "releaseDate", "\"someday\"" },
        { "languages", "\"fa\"" },
        { "languages", "[\"fa\", 1]" },
        { "studio", "5" },
        { "synopsis", nullptr },
        { "avgDuration", "24" },
    };
    for (const auto &p : cases) {
        const Json j = patched(card(), p);
        EXPECT_THROW(AnimeModel::fromJson(j), JsonReadError) << j.dump();
    }
    // The root has to be an object, so a list fails before any member is read.
    EXPECT_THROW(AnimeModel::fromJson(parseJson("[]")), JsonReadError);
}

TEST(AnimeModel, GenresAreReducedToTexts)
{
    // A blank label gives way to the id, so 12 is used, and the number 7 becomes text. An object
    // with neither is kept in its text form, while empty and blank texts are dropped. " Drama "
    // keeps its blanks, since a card does not trim genres the way the detail model does.
    const Json j = patched(card(), { "genres", R"(["Action", {"label": "  ", "id": 12}, 7, "",
        {"id": " ", "label": null}, {"label": " Drama "}, "  "])" });
    EXPECT_EQ(AnimeModel::fromJson(j).genres,
        QStringList({ "Action", "12", "7", "{id:  , label: null}", " Drama " }));
}

TEST(BroadcastModel, NextAiringAndDeviation)
{
    // An unreadable text gives no date here, but a number in the same place throws.
    const BroadcastModel noDate = BroadcastModel::fromJson(parseJson(R"({"next_airing": "soon"})"));
    EXPECT_FALSE(noDate.nextAiring);
    EXPECT_FALSE(noDate.hasScheduleDeviation());
    // The comparison ignores case, so SCHEDULED is no deviation. A missing or an empty status is
    // none either.
    EXPECT_FALSE(
        BroadcastModel::fromJson(parseJson(R"({"status": "SCHEDULED"})")).hasScheduleDeviation());
    EXPECT_FALSE(BroadcastModel::fromJson(parseJson(R"({"status": ""})")).hasScheduleDeviation());
    EXPECT_TRUE(
        BroadcastModel::fromJson(parseJson(R"({"status": "delayed"})")).hasScheduleDeviation());
}

TEST(CountdownModel, HasValue)
{
    const struct
    {
        // A total of 0 does not settle the matter, as 5 minutes still count. One positive part is
        // not enough, though: 1 day with -24 hours has no value.
        const char *json;
        bool has;
    } cases[] = {
        { R"({"total_seconds": 0, "minutes": 5})", true },
        { R"({"total_seconds": -3})", false },
        { R"({})", false },
        { R"({"total_seconds": 1})", true },
        { R"({"days": 1, "hours": -24})", false },
        { R"({"days": null, "hours": 1})", true },
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountdownModel::fromJson(parseJson(c.json)).hasValue(), c.has) << c.json;
}

TEST(IdLabelModel, MissingOrNullIsEmptyOtherTypesFail)
{
    // The absent label and the null id both become empty texts. A number is not converted but
    // throws, unlike a genre id in the detail model.
    EXPECT_EQ(IdLabelModel::fromJson(parseJson(R"({"id": null})")), (IdLabelModel { "", "" }));
    EXPECT_EQ(IdLabelModel::fromJson(parseJson(R"({"id": "1", "label": "L"})")),
        (IdLabelModel { "1", "L" }));
    EXPECT_THROW(IdLabelModel::fromJson(parseJson(R"({"id": 1})")), JsonReadError);
}

} // namespace
