/*
 * Tests how AnimeDetailModel turns a detail answer into typed fields, a default season and the
 * rows of the info section. The full fixture goes through detail(), and the table tests then
 * change one member of it at a time with patched() before parsing it again. Two outcomes are kept
 * apart: an odd value that falls back to a default or to nothing, and a wrong one that makes
 * fromJson throw JsonReadError. The info section tests use small answers of their own, so that
 * each expected row can be traced to one member. Every test builds its own Json, so they share
 * only the constant fixture text and can run in any order.
 */
#include "build_config.h"
#include "core/model/anime_detail_model.h"
#include "core/model/cover_host.h"

#include "record_test_util.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// Several expectations lean on irregular values here: media_format has blanks around it,
// user_score_avg is a number in text, language and genres mix texts with objects, and season 2
// stands before season 1 although season 1 has the default flag. Tidying them would leave the
// checks for trimming, conversion and order without input.
const char *const kDetail = R"({
  "id": "a1", "status": "releasing", "release_date": "2023-10-01T00:00:00",
  "airing_day": "mon", "airing_day_label": "Monday", "airing_time": "18:00",
  "airing_status": "on_time", "broadcast_network": {"id": "n1", "label": "Net"},
  "broadcast": {"day": "monday"}, "type": "series", "media_format": " Series ",
  "animation_format": "2D", "language": ["fa", {"name": "English", "code": "en"}],
  "genres": ["Action", {"id": 3, "label": "Drama"}], "duration_per_episode": 24,
  "age_rating": "PG-13", "views_count": 10, "external_score": 7.0, "user_score_avg": "8.25",
  "user_score_count": 4, "cover_image": "https://x/c.jpg",
  "cover_image_horizontal": "https://m3.zuvo.example/w.jpg", "title": "T", "description": "D",
  "alt_title": "Alt", "other_names": "O", "other_names_global": "G", "is_airing": true,
  "season_count": 2, "episode_count": 12, "translators": [{"name": "tr"}],
  "seasons": [{"id": "s2", "season_number": 2, "title": "S2"},
              {"id": "s1", "season_number": 1, "title": "S1", "description": null,
               "is_default": true}]
})";

Json detail()
{
    Json j = parseJson(kDetail);
    const QString m3 = QStringLiteral(ZUVO_MIRROR_3);
    // The mirror label stands in the host and again as a path segment, so that ReadsFullAnswer can
    // see both being rewritten. It comes from the build configuration, because a fixed name would
    // stop matching under other settings.
    j["cover_image_horizontal"] = ("https://" + mirrorHost(3) + "/" + m3 + "/w.jpg").toStdString();
    return j;
}

// Leaves the title empty, as it is in the rows the model builds from its own fields. Rows taken
// over from info_section can have a title, so those are written out in the test.
AnimeInfoCardModel row(const char *key, const QString &value, const char *icon)
{
    return { QString::fromLatin1(key), QString(), value, QString::fromLatin1(icon) };
}

TEST(AnimeDetailModel, ReadsFullAnswer)
{
    const AnimeDetailModel d = AnimeDetailModel::fromJson(detail());
    EXPECT_EQ(d.id, "a1");
    EXPECT_EQ(d.status, AnimeStatusEnum::releasing);
    // The text names no zone, so it is read as local time.
    EXPECT_EQ(d.releaseDate, QDateTime(QDate(2023, 10, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(d.airingDayLabel, "Monday");
    EXPECT_EQ(d.broadcastNetwork, (IdLabelModel { "n1", "Net" }));
    ASSERT_TRUE(d.broadcast);
    EXPECT_EQ(d.type, AnimeTypeEnum::series);
    // The object entry contributes its name, English, and not its code.
    EXPECT_EQ(d.languages, QStringList({ "fa", "English" }));
    // A text genre serves as both id and label. An object keeps its own id, with the number 3
    // turned into text.
    EXPECT_EQ(d.genres, (QList<AnimeGenre> { { "Action", "Action" }, { "3", "Drama" } }));
    EXPECT_EQ(d.durationPerEpisode, 24);
    EXPECT_EQ(d.viewsCount, 10);
    EXPECT_EQ(d.externalScore, 7.0);
    EXPECT_EQ(d.userScoreAvg, 8.25);
    EXPECT_EQ(d.userScoreCount, 4);
    EXPECT_EQ(d.coverImage, "https://x/c.jpg");
    // The label goes everywhere in the wide cover, the path included.
    EXPECT_EQ(d.coverImageHorizontal,
        "https://" + mirrorHost(1) + "/" + QStringLiteral(ZUVO_MIRROR_1) + "/w.jpg");
    EXPECT_EQ(d.altTitle, "Alt");
    EXPECT_TRUE(d.isAiring);
    EXPECT_EQ(d.seasonCount, 2);
    EXPECT_EQ(d.episodeCount, 12);
    EXPECT_EQ(d.translators, parseJson(R"([{"name": "tr"}])"));
    // The order of the answer is kept, 2 before 1, so the default season cannot be found by taking
    // the first entry.
    EXPECT_EQ(d.seasons, (QList<AnimeSeasonModel> { { "s2", 2, false }, { "s1", 1, true } }));
    EXPECT_EQ(d.defaultSeason().id, "s1");
    EXPECT_FALSE(d.isCinemaMedia());
    // The order of the rows is part of the check. The values are display texts: " Series " loses
    // its blanks, the date loses its time, studio shows the label of broadcast_network, and the
    // languages are joined with a comma.
    EXPECT_EQ(d.infoSection,
        (QList<AnimeInfoCardModel> { row("media_format", "Series", "play"),
            row("season", "2", "season"), row("episode", "12", "clock"),
            row("duration", "24", "timer"), row("animation_format", "2D", "animation"),
            row("age_rating", "PG-13", "age"), row("release_date", "2023-10-01", "calendar"),
            row("studio", "Net", "studio"), row("language", "fa, English", "language") }));

    // An unset argument of copyWith means keep, not clear. Putting 8.25 back must therefore give a
    // record equal to d, which shows that nothing but the score had moved.
    const AnimeDetailModel rated = d.copyWith(std::nullopt, 9.5);
    EXPECT_EQ(rated.userScoreAvg, 9.5);
    EXPECT_EQ(rated.coverImage, d.coverImage);
    EXPECT_EQ(rated.copyWith(std::nullopt, 8.25), d);
}

TEST(AnimeDetailModel, MinimalAnswerGetsDefaults)
{
    const AnimeDetailModel d = AnimeDetailModel::fromJson(
        parseJson(R"({"id": "a", "status": "x", "cover_image": "c"})"));
    // An unknown status word falls back to releasing, but a missing status or a number throws, as
    // the broken members below show.
    EXPECT_EQ(d.status, AnimeStatusEnum::releasing);
    EXPECT_EQ(d.type, AnimeTypeEnum::anime);
    EXPECT_EQ(d.title, "");
    EXPECT_EQ(d.otherNames, "");
    EXPECT_EQ(d.viewsCount, 0);
    EXPECT_EQ(d.seasonCount, 0);
    EXPECT_FALSE(d.isAiring);
    // translators holds raw JSON, so its absent state is a JSON null and not an empty list.
    EXPECT_TRUE(d.translators.is_null());
    EXPECT_TRUE(d.seasons.isEmpty());
    EXPECT_TRUE(d.infoSection.isEmpty());
    // An empty list has no season to return, so a caller has to look at seasons before asking for
    // the default.
    EXPECT_THROW(d.defaultSeason(), std::out_of_range);
}

struct FieldCase
{
    // In these tables a nullptr takes the key out, while the text "null" keeps the key with a null
    // value.
    Patch patch;
    std::function<bool(const AnimeDetailModel &)> check;
};

TEST(AnimeDetailModel, TolerantAndOptionalMembers)
{
    // The type cases end in three ways: the list gives movie, an empty list or a number gives
    // anime, and the word ova gives donghua. Without season_count the result is still 2, because
    // the fixture lists two seasons.
    const FieldCase cases[] = {
        { { "type", R"(["movie", "tv"])" },
            [](auto &d) { return d.type == AnimeTypeEnum::movie; } },
        { { "type", "[]" }, [](auto &d) { return d.type == AnimeTypeEnum::anime; } },
        { { "type", "4" }, [](auto &d) { return d.type == AnimeTypeEnum::anime; } },
        { { "type", "\"ova\"" }, [](auto &d) { return d.type == AnimeTypeEnum::donghua; } },
        { { "user_score_avg", "null" }, [](auto &d) { return !d.userScoreAvg; } },
        { { "release_date", "\"not a date\"" }, [](auto &d) { return !d.releaseDate; } },
        { { "season_count", nullptr }, [](auto &d) { return d.seasonCount == 2; } },
        { { "broadcast_network", "\"  \"" }, [](auto &d) { return !d.broadcastNetwork; } },
        { { "broadcast_network", "\" NHK \"" },
            [](auto &d) {
                // A plain text has no id of its own, so the trimmed text fills both members.
                return d.broadcastNetwork == IdLabelModel { "NHK", "NHK" };
            } },
        { { "broadcast_network", R"([" A ", "", 3])" },
            [](auto &d) {
                // Entries are trimmed, the empty one is dropped and the number becomes text before
                // joining, so " A ", "" and 3 give "A, 3" for id and label alike.
                return d.broadcastNetwork == IdLabelModel { "A, 3", "A, 3" };
            } },
        { { "broadcast_network", R"([" "])" }, [](auto &d) { return !d.broadcastNetwork; } },
        { { "broadcast_network", R"({"id": " ", "label": null})" },
            [](auto &d) { return !d.broadcastNetwork; } },
        { { "broadcast_network", "12" }, [](auto &d) { return !d.broadcastNetwork; } },
        { { "language", "\"fa\"" }, [](auto &d) { return d.languages.isEmpty(); } },
        { { "language", R"([{"name": " ", "label": "L"}, {"title": null, "slug": "sl"},
                          {"x": 1}, 5, " ", {"code": ""}])" },
            [](auto &d) {
                // Four of six entries survive. A blank name makes the first object fall back to
                // its whole text form, even though its label is filled. The second gets past its
                // null title to slug, {"x": 1} has no key that is looked for and is printed whole,
                // and the blank text and the empty code are dropped.
                return d.languages == QStringList({ "{name:  , label: L}", "sl", "{x: 1}", "5" });
            } },
        { { "genres", R"([" Action ", {"label": "Drama"}, {"id": " ", "label": " "}, 4, {}])" },
            [](auto &d) {
                // A lone label doubles as the id. An object whose id and label are both blank, or
                // both missing, is not dropped but kept under its text form, even when that is
                // just {}.
                return d.genres
                    == QList<AnimeGenre> { { "Action", "Action" }, { "Drama", "Drama" },
                           { "{id:  , label:  }", "{id:  , label:  }" }, { "4", "4" },
                           { "{}", "{}" } };
            } },
        { { "genres", "{}" }, [](auto &d) { return d.genres.isEmpty(); } },
        { { "media_format", "\" Cinema \"" }, [](auto &d) { return d.isCinemaMedia(); } },
        { { "media_format", "\"MOVIE\"" }, [](auto &d) { return d.isCinemaMedia(); } },
    };
    for (const auto &c : cases) {
        const Json j = patched(detail(), c.patch);
        EXPECT_TRUE(c.check(AnimeDetailModel::fromJson(j))) << j.dump();
    }

    // score counts only while user_score_avg is null: first 7.25 is used, then 6 wins although
    // score is still in the answer.
    Json scoreOnly = detail();
    scoreOnly["user_score_avg"] = nullptr;
    scoreOnly["score"] = 7.25;
    EXPECT_EQ(AnimeDetailModel::fromJson(scoreOnly).userScoreAvg, 7.25);
    scoreOnly["user_score_avg"] = 6;
    EXPECT_EQ(AnimeDetailModel::fromJson(scoreOnly).userScoreAvg, 6.0);
}

TEST(AnimeDetailModel, BrokenMembersFailTheParse)
{
    // Tolerance ends at the JSON type for several members: release_date as a number throws, while
    // the text "not a date" in the table above merely gives no date. A season needs its title, and
    // its description may be null or missing but not a number.
    const Patch cases[] = {
        { "id", nullptr },
        { "status", nullptr },
        { "status", "1" },
        { "cover_image", nullptr },
        { "release_date", "20231001" },
        { "airing_day", "1" },
        { "broadcast", "\"x\"" },
        { "broadcast_network", R"({"id": 5})" },
        { "external_score", "\"high\"" },
        { "user_score_avg", "\"n/a\"" },
        { "views_count", "1.5" },
        { "duration_per_episode", "\"24\"" },
        { "cover_image_horizontal", "1" },
        { "is_airing", "\"yes\"" },
        { "season_count", "\"2\"" },
        { "seasons", "{}" },
        { "seasons", "[1]" },
        { "seasons", R"([{"id": "s", "season_number": 1}])" },
        { "seasons", R"([{"id": "s", "season_number": "1", "title": "t"}])" },
        { "seasons", R"([{"id": "s", "season_number": 1, "title": "t", "description": 3}])" },
    };
    for (const auto &p : cases) {
        const Json j = patched(detail(), p);
        EXPECT_THROW(AnimeDetailModel::fromJson(j), JsonReadError) << j.dump();
    }
}

TEST(AnimeDetailModel, InfoSectionRows)
{
    // An episode count of 0 and an unreadable date produce no row, which leaves only the format
    // and the season.
    Json j = parseJson(R"({"id": "a", "status": "releasing", "cover_image": "c",
        "media_format": "series", "season_count": 2, "episode_count": 0,
        "release_date": "no date"})");
    QList<AnimeInfoCardModel> expected { row("media_format", "series", "play"),
        row("season", "2", "season") };
    EXPECT_EQ(AnimeDetailModel::fromJson(j).infoSection, expected);

    // A movie shows neither seasons nor episodes; a zone moves the date to UTC.
    j["media_format"] = "movie";
    // Both counts are above zero now, so it is the format alone that hides their rows. The date is
    // 01:00 at +03:00, which is 22:00 UTC on the day before, hence 2023-09-30.
    j["episode_count"] = 1;
    j["release_date"] = "2023-10-01T01:00:00+03:00";
    expected
        = { row("media_format", "movie", "play"), row("release_date", "2023-09-30", "calendar") };
    EXPECT_EQ(AnimeDetailModel::fromJson(j).infoSection, expected);
}

TEST(AnimeDetailModel, InfoSectionFallsBackToAnswer)
{
    // No other member here can fill a row, so the list of the answer is used. A missing key or
    // icon stays unset, whereas a missing title becomes an empty text.
    Json j = parseJson(R"({"id": "a", "status": "releasing", "cover_image": "c",
        "info_section": [{"key": "k", "title": "T", "value": "V"}, {"value": "W", "icon": "i"}]})");
    const QList<AnimeInfoCardModel> expected { { "k", "T", "V", std::nullopt },
        { std::nullopt, "", "W", "i" } };
    EXPECT_EQ(AnimeDetailModel::fromJson(j).infoSection, expected);

    // A single row built from the fields replaces the whole info_section; the two sources are not
    // merged.
    j["media_format"] = "TV";
    EXPECT_EQ(AnimeDetailModel::fromJson(j).infoSection,
        QList<AnimeInfoCardModel> { row("media_format", "TV", "play") });

    for (const char *bad : { R"({"x": 1})", "[1]", R"([{"value": 2}])" }) {
        // The answer again has nothing else to show, so the broken list is really needed and its
        // errors surface.
        Json broken = parseJson(R"({"id": "a", "status": "releasing", "cover_image": "c"})");
        broken["info_section"] = parseJson(bad);
        EXPECT_THROW(AnimeDetailModel::fromJson(broken), JsonReadError) << bad;
    }
}

TEST(AnimeInfoCardModel, JsonForm)
{
    EXPECT_EQ(AnimeInfoCardModel({ "k", "T", "V", "i" }).toJson().dump(),
        R"({"key":"k","title":"T","value":"V","icon":"i"})");
    // Unset members and an empty title are left out, but value is written even when it is empty.
    EXPECT_EQ(AnimeInfoCardModel({ std::nullopt, "", "", std::nullopt }).toJson().dump(),
        R"({"value":""})");
}

TEST(AnimeSeasonModel, ResolveDefault)
{
    // Without a flag the lowest number wins. Both a and b have number 1, and the earlier entry is
    // taken.
    const QList<AnimeSeasonModel> unflagged { { "c", 3, false }, { "a", 1, false },
        { "b", 1, false } };
    EXPECT_EQ(AnimeSeasonModel::resolveDefault(unflagged).id, "a");
    // A flag outranks the number: d is chosen although a has the lower one. Of the two flagged
    // entries, d comes first.
    const QList<AnimeSeasonModel> flagged { { "c", 3, false }, { "a", 1, false }, { "d", 4, true },
        { "e", 5, true } };
    EXPECT_EQ(AnimeSeasonModel::resolveDefault(flagged).id, "d");
    EXPECT_THROW(AnimeSeasonModel::resolveDefault({}), std::out_of_range);
}

} // namespace
