/*
 * Covers the time arithmetic around an episode's opening and ending, with all positions in whole
 * seconds. Clock texts and API segments are parsed first; the results feed two calculations, the
 * windows a viewer can skip and a resume position kept clear of the ending. In both, segments take
 * precedence over the older pair of clock texts, and the duration fills in what neither provides.
 * The functions depend on their arguments alone, so the tests are plain tables.
 */
#include "core/model/anime_episode_model.h"
#include "core/model/episode_segment_model.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {

using T = EpisodeSegmentType;

// Fills the model by position, with no title; start and end are seconds.
EpisodeSegmentModel segment(T type, qint64 start, qint64 end, bool skippable = true)
{
    return EpisodeSegmentModel { type, std::nullopt, start, end, skippable };
}

} // namespace

TEST(EpisodeClock, DurationAndClockTexts)
{
    struct Case
    {
        const char *text;
        std::optional<qint64> duration;
        std::optional<qint64> clock;
    };
    // Two or three parts separated by colons are needed, so "90" is no clock. 1:02:03 gives 3600 +
    // 120 + 3 = 3723. The two readers differ on a negative part: for -1:30 the plain parser
    // returns -60 + 30 = -30, and the duration is absent.
    const Case cases[] = {
        { "1:02:03", 3723, 3723 },
        { "23:40", 1420, 1420 },
        { " 0:05 ", 5, 5 },
        { "90", std::nullopt, std::nullopt },
        { "1:2:3:4", std::nullopt, std::nullopt },
        { "-1:30", std::nullopt, -30 },
        { "1:xx", std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt },
        { "1::2", std::nullopt, std::nullopt },
    };
    for (const auto &c : cases) {
        AnimeEpisodeModel e;
        e.duration = QString::fromLatin1(c.text);
        EXPECT_EQ(e.durationSeconds(), c.duration) << c.text;
        EXPECT_EQ(parseEpisodeClockToSeconds(c.text), c.clock) << c.text;
    }
}

TEST(EpisodeSkipWindows, FromSegmentsOrClocks)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> duration;
        std::optional<QString> endTime;
        std::optional<QString> startTime;
        QList<EpisodeSegmentModel> segments;
        QList<EpisodeSkipWindow> expected;
    };
    // The start clock marks where the opening ends, so 1:30 gives 0 to 90. The end clock marks
    // where the ending begins, so 22:00 gives 1320 up to the duration, 1440; without a duration,
    // or with one of 1320, there is no such window. Given segments replace both clocks entirely,
    // even for a type they lack. The sign is checked for each part: 1:-30 would add up to a
    // positive 30 and is still treated as absent.
    const Case cases[] = {
        { "clocks", 1440, "22:00", "1:30", {},
            { { T::opening, std::nullopt, 0, 90, true },
                { T::ending, std::nullopt, 1320, 1440, true } } },
        { "segments win over clocks", 1440, "22:00", "1:30",
            { segment(T::recap, 0, 45, false), segment(T::ending, 1300, 1440) },
            { { T::recap, std::nullopt, 0, 45, false },
                { T::ending, std::nullopt, 1300, 1440, true } } },
        { "empty segments are skipped", 1440, std::nullopt, std::nullopt,
            { segment(T::ad, 50, 50), segment(T::ad, 60, 90) },
            { { T::ad, std::nullopt, 60, 90, true } } },
        { "ending without duration", std::nullopt, "22:00", "0:00", {}, {} },
        { "ending at or past the end", 1320, "22:00", std::nullopt, {}, {} },
        { "zero opening", 1440, std::nullopt, "0:00", {}, {} },
        { "negative ending clock is absent", 1440, "-1:30", std::nullopt, {}, {} },
        { "negative part is absent", 1440, "1:-30", "0:-5", {}, {} },
        { "unparsable clocks", 1440, "end", "start", {}, {} },
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            resolveEpisodeSkipWindows(c.duration, c.endTime, c.startTime, c.segments), c.expected)
            << c.name;
}

TEST(EpisodeSafeResume, KeepsResumeOutOfTheEnding)
{
    struct Case
    {
        const char *name;
        std::optional<qint64> duration;
        std::optional<QString> endTime;
        std::optional<qint64> resume;
        QList<EpisodeSegmentModel> segments;
        std::optional<qint64> expected;
    };
    // The limit is one second before a known ending: a segment at 1300 allows 1299, and the clock
    // 20:00 allows 1199. Without an ending it is the duration less 120 s, so 1440 gives 1320, and
    // 100 gives 0 because the limit never drops below zero. An ending at or before zero is ignored
    // in favour of the duration. A requested position of 0 gives no value, whereas one pushed back
    // to 0 is returned as 0.
    const Case cases[] = {
        { "no resume", 1440, std::nullopt, std::nullopt, {}, std::nullopt },
        { "zero resume", 1440, std::nullopt, 0, {}, std::nullopt },
        { "past the last two minutes", 1440, std::nullopt, 1500, {}, 1320 },
        { "inside the limit", 1440, std::nullopt, 600, {}, 600 },
        { "short episode", 100, std::nullopt, 100, {}, 0 },
        { "at the ending segment", 1440, std::nullopt, 1300, { segment(T::ending, 1300, 1440) },
            1299 },
        { "before the ending segment", 1440, std::nullopt, 1299, { segment(T::ending, 1300, 1440) },
            1299 },
        { "ending at one second", 1440, std::nullopt, 5, { segment(T::ending, 1, 1440) }, 0 },
        { "segment wins over clock", 1440, "20:00", 1250, { segment(T::ending, 1300, 1440) },
            1250 },
        { "ending clock", 1440, "20:00", 1250, {}, 1199 },
        { "ending segment at zero uses duration", 1440, std::nullopt, 1400,
            { segment(T::ending, 0, 1440) }, 1320 },
        { "negative ending clock uses duration", 1440, "-1:30", 1400, {}, 1320 },
        { "nothing known", std::nullopt, std::nullopt, 5000, {}, 5000 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(resolveSafeResumeSeconds(c.duration, c.endTime, c.resume, c.segments), c.expected)
            << c.name;
}

TEST(EpisodeSegments, TypesAndListReading)
{
    // Case and surrounding blanks are ignored, but the underscore is required. Unknown text gives
    // no type here; the list reader below turns that into custom.
    const std::pair<const char *, std::optional<T>> types[] = {
        { "opening", T::opening },
        { " ENDING", T::ending },
        { "Insert_Song ", T::insertSong },
        { "recap", T::recap },
        { "preview", T::preview },
        { "ad", T::ad },
        { "custom", T::custom },
        { "insert song", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[text, type] : types)
        EXPECT_EQ(episodeSegmentTypeFromApi(text), type) << text;

    EXPECT_TRUE(EpisodeSegmentModel::listFromJson(Json { { "a", 1 } }).isEmpty());
    // The fraction of 10.7 is cut off, a missing start reads as 0 and a missing skippable flag as
    // true. The third entry has no length, 30 to 30, and is dropped.
    const auto list = EpisodeSegmentModel::listFromJson(Json::parse(R"([
        {"type": "mystery", "title": " Intro ", "start_time": 0, "end_time": 10.7},
        {"end_time": 5, "skippable": false},
        {"type": "ad", "start_time": 30, "end_time": 30}
    ])"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], (EpisodeSegmentModel { T::custom, QStringLiteral("Intro"), 0, 10, true }));
    EXPECT_EQ(list[1], (EpisodeSegmentModel { T::custom, std::nullopt, 0, 5, false }));
}
