/*
 * Checks episode and player records from their JSON form up to the choices made for playback.
 * Links are sealed with the loaded key, read back through the asynchronous model readers and
 * compared with the plain text. Quality, mirror and progress rules are checked on plain values
 * without a key. The service fixture extends the record fixture with a local fake service and an
 * HTTP client, so the last tests run the same readers on fetched JSON and pass the results on to
 * the skip window and next episode logic.
 */
#include "constants/app_constant.h"
#include "core/model/anime_episode_model.h"
#include "core/model/hardsub_player_model.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "core/security/media_link_decryptor.h"
#include "features/player/bloc/player_skip_offer.h"
#include "share/playback/data/model/player_info.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/media_link_cipher.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/player_moves_season.h"
#include "support/wait.h"

#include "build_config.h"

#include "support/mirror_labels.h"
#include <QUrl>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;

using namespace zuvo::test::mirrors;

namespace {

// The suite set-up loads the key before the first test, which sealing and decrypting both depend
// on. A derived fixture inherits that static function, and GoogleTest runs it again for the
// derived suite.
class EpisodeRecords : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        test::wait(MediaLinkDecryptor::init(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)));
    }

    // Seals with the key the decryptor currently holds, so it may be called only after the suite
    // set-up has finished.
    static std::string seal(const char *plain)
    {
        return fake::sealMediaLink(MediaLinkDecryptor::keyBytes(), plain).toStdString();
    }

    // The smallest record the reader accepts. Tests change or remove one field of it at a time, so
    // that a failure points to that field.
    static Json minimalEpisode()
    {
        return Json { { "id", "e1" }, { "season_id", "s1" }, { "season_number", 1 },
            { "episode_number", 4 } };
    }
};

} // namespace

TEST_F(EpisodeRecords, ReadsAndDecryptsAFullEpisode)
{
    Json j = minimalEpisode();
    j["episode_number_end"] = 5;
    j["release_date"] = "2024-03-01T10:20:00Z";
    j["title"] = "  Pilot ";
    // A number where text is expected is turned into text here and arrives as "42", while
    // identifiers reject numbers, as the table of broken rules further down shows.
    j["description"] = 42;
    j["thumbnail_url"] = "https://m3.zuvo.example/t.jpg";
    j["video_url"] = seal("https://m1.zuvo.example/v/4.mp4");
    // The sealed text is a player page address. The reader keeps just what follows "?list=",
    // without the surrounding blanks.
    j["json_player"] = seal(" https://player.zuvo.example/?list=https://m1.zuvo.example/l/4.json ");
    j["hls_master_url"] = seal("https://m1.zuvo.example/h/4.m3u8");
    j["video_1080p"] = seal("https://m1.zuvo.example/v/4-1080.mp4");
    j["video_480p"] = seal("https://m1.zuvo.example/v/4-480.mp4");
    j["video_4kp"] = nullptr;
    // 150 percent is beyond the range on purpose: progressValue() must cap it at 1.0.
    j["watch_progress"] = { { "position_seconds", 300 }, { "position_label", "05:00" },
        { "watch_progress_percent", 150 }, { "position_updated_at", "2024-03-02T00:00:00Z" } };
    j["duration"] = "23:40";
    j["start_time"] = "1:30";
    j["end_time"] = "22:00";
    // One of the three entries survives. " Insert_Song " is trimmed and matched without regard to
    // case, and its start of 30.9 is cut to 30. The ad from 30 to 30 has no length and is dropped,
    // and the text entry is skipped without failing the episode.
    j["segments"]
        = Json::array({ { { "type", " Insert_Song " }, { "start_time", 30.9 }, { "end_time", 60 } },
            { { "type", "ad" }, { "start_time", 30 }, { "end_time", 30 } }, "not an object" });

    const auto e = test::wait(AnimeEpisodeModel::fromEncryptedJson(j));
    EXPECT_EQ(e.id, "e1");
    EXPECT_EQ(e.episodeNumberEnd, 5);
    ASSERT_TRUE(e.releaseDate);
    // Comparing in UTC keeps the result independent of the machine's time zone: 10:20 UTC is
    // already 2 March at UTC+14.
    EXPECT_EQ(e.releaseDate->toUTC().date(), QDate(2024, 3, 1));
    EXPECT_EQ(e.title, "Pilot");
    EXPECT_EQ(e.description, "42");
    EXPECT_EQ(e.videoUrl, "https://m1.zuvo.example/v/4.mp4");
    EXPECT_EQ(e.jsonPlayer, QStringLiteral("https://m1.zuvo.example/l/4.json"));
    EXPECT_EQ(e.hlsMasterUrl, QStringLiteral("https://m1.zuvo.example/h/4.m3u8"));
    // Best quality comes first, and the null 4K link does not count as available.
    EXPECT_EQ(
        e.qualities.available(), (QList { EpisodeVideoQuality::p1080, EpisodeVideoQuality::p480 }));
    EXPECT_EQ(e.qualities.video1080p, QStringLiteral("https://m1.zuvo.example/v/4-1080.mp4"));
    ASSERT_TRUE(e.watchProgress);
    EXPECT_EQ(e.watchProgress->positionSeconds, 300);
    EXPECT_DOUBLE_EQ(e.watchProgress->progressValue(), 1.0);
    // "23:40" is read as minutes and seconds: 23 * 60 + 40 = 1420.
    EXPECT_EQ(e.durationSeconds(), 1420);
    ASSERT_EQ(e.segments.size(), 1);
    EXPECT_EQ(e.segments[0],
        (EpisodeSegmentModel { EpisodeSegmentType::insertSong, std::nullopt, 30, 60, true }));
    EXPECT_TRUE(e.isPlayableOnline());

    const Json out = e.toJson();
    // The keys are gathered in iteration order, so the comparison covers their order as well as
    // their presence. The expected order is not alphabetical, so the JSON type has to keep
    // insertion order.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it)
        keys.push_back(it.key());
    // Quality links are written even when they are absent, with null as value, whereas watch
    // progress and segments are not written at all.
    const std::vector<std::string> expectedKeys {
        "id",
        "season_id",
        "season_number",
        "episode_number",
        "episode_number_end",
        "release_date",
        "title",
        "description",
        "quality",
        "thumbnail_url",
        "video_url",
        "json_player",
        "hls_master_url",
        "duration",
        "start_time",
        "end_time",
        "video_4kp",
        "video_2kp",
        "video_1080p",
        "video_720p",
        "video_480p",
    };
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(out["release_date"], "2024-03-01");
    EXPECT_EQ(out["video_url"], "https://m1.zuvo.example/v/4.mp4");
    EXPECT_EQ(out["video_4kp"], nullptr);
}

TEST_F(EpisodeRecords, AbsentLinksAndTheLinkListMarker)
{
    Json j = minimalEpisode();
    // Nothing but blanks follows the list marker, which must count as no link rather than as an
    // empty one.
    j["json_player"] = seal("https://player.zuvo.example/?list=  ");
    // An unreadable release date or a progress value of the wrong type gives an empty optional;
    // neither fails the record.
    j["release_date"] = "not a date";
    j["watch_progress"] = "not an object";
    const auto e = test::wait(AnimeEpisodeModel::fromEncryptedJson(j));
    // The main video link is a plain string, so absence shows as empty text, while the other links
    // use an optional.
    EXPECT_EQ(e.videoUrl, "");
    EXPECT_EQ(e.hlsMasterUrl, std::nullopt);
    EXPECT_EQ(e.jsonPlayer, std::nullopt);
    EXPECT_EQ(e.releaseDate, std::nullopt);
    EXPECT_EQ(e.watchProgress, std::nullopt);
    EXPECT_FALSE(e.isPlayableOnline());
    EXPECT_EQ(e.toJson()["release_date"], nullptr);
    // An absent duration leaves its key out, unlike the release date, which is written as null.
    EXPECT_FALSE(e.toJson().contains("duration"));
}

TEST_F(EpisodeRecords, BrokenRulesAndUndecryptableLinksFail)
{
    // A null value tells the loop to erase the key, so this table cannot express a field that is
    // present but null.
    struct Case
    {
        const char *name;
        const char *key;
        Json value;
    };
    // Types are checked strictly: "1" is no season number and 4.5 no episode number. The foreign
    // key row is sealed correctly but with another 32-byte key, so the failure comes from
    // decrypting and not from the format of the text.
    const Case cases[] = {
        { "id missing", "id", nullptr },
        { "id a number", "id", 7 },
        { "season number a text", "season_number", "1" },
        { "episode number a real", "episode_number", 4.5 },
        { "episode end a text", "episode_number_end", "5" },
        { "plain video link", "video_url", "https://m1.zuvo.example/v/4.mp4" },
        { "foreign key quality link", "video_720p",
            fake::sealMediaLink(QByteArray(32, 'x'), "https://a/b").toStdString() },
        { "progress percent a text", "watch_progress",
            Json { { "watch_progress_percent", "50" } } },
        { "segment start a text", "segments",
            Json::array({ { { "start_time", "10" }, { "end_time", 20 } } }) },
    };
    for (const auto &c : cases) {
        Json j = minimalEpisode();
        if (c.value.is_null())
            j.erase(c.key);
        else
            j[c.key] = c.value;
        // Malformed fields and undecryptable links share this table, so the exception type is left
        // open here; the list test below names the types.
        EXPECT_ANY_THROW(test::wait(AnimeEpisodeModel::fromEncryptedJson(j))) << c.name;
    }
}

TEST_F(EpisodeRecords, OneUndecryptableLinkFailsTheWholeList)
{
    Json good = minimalEpisode();
    good["video_url"] = seal("https://m1.zuvo.example/v/1.mp4");
    Json bad = minimalEpisode();
    bad["id"] = "e2";
    // The sealed bytes are decoded, the top bit of the last byte is flipped and the result is
    // encoded again. It remains valid Base64 of the same length, so the error must come from
    // decrypting.
    QByteArray tampered = QByteArray::fromBase64(
        QByteArray::fromStdString(seal("https://m1.zuvo.example/v/2.mp4")));
    tampered[tampered.size() - 1] = char(tampered.back() ^ 0x80);
    bad["json_player"] = tampered.toBase64().toStdString();

    // The same record twice gives two entries: the list reader does not merge equal ids.
    const auto ok
        = test::wait(AnimeEpisodeModel::listFromEncryptedJson(Json::array({ good, good })));
    EXPECT_EQ(ok.size(), 2);
    // The bad record sits between two good ones, so a reader that returned the readable part of
    // the list would be caught.
    EXPECT_THROW(
        test::wait(AnimeEpisodeModel::listFromEncryptedJson(Json::array({ good, bad, good }))),
        MediaLinkError);
    EXPECT_THROW(
        test::wait(AnimeEpisodeModel::listFromEncryptedJson(Json::object())), JsonReadError);
    // An element that is not an object fails the list, whereas the same mistake among an episode's
    // segments is skipped.
    EXPECT_THROW(test::wait(AnimeEpisodeModel::listFromEncryptedJson(Json::array({ good, 3 }))),
        JsonReadError);
}

TEST(EpisodeVideoQualities, PickPreferredAndLists)
{
    // Builds a set with links for just the given qualities. Each link ends in the quality's name,
    // so a link stored under the wrong quality would show up in the labeled list check.
    auto with = [](std::initializer_list<EpisodeVideoQuality> present) {
        EpisodeVideoQualities q;
        for (auto quality : present)
            q.link(quality) = "https://m1.zuvo.example/" + EpisodeVideoQualityX::name(quality);
        return q;
    };
    using Q = EpisodeVideoQuality;
    struct Case
    {
        EpisodeVideoQualities qualities;
        Q wanted;
        std::optional<Q> picked;
    };
    // The best quality not above the wanted one wins, so 4K and 720 with 1080 wanted gives 720. If
    // each one is above it, the nearest is taken: 720 when 480 is wanted. An empty set gives no
    // pick.
    const Case cases[] = {
        { with({ Q::p4k, Q::p720 }), Q::p1080, Q::p720 },
        { with({ Q::p4k, Q::p2k }), Q::p1080, Q::p2k }, // all above: the lowest
        { with({}), Q::p1080, std::nullopt },
        { with({ Q::p1080, Q::p480 }), Q::p1080, Q::p1080 },
        { with({ Q::p2k, Q::p720, Q::p480 }), Q::p4k, Q::p2k },
        { with({ Q::p720 }), Q::p480, Q::p720 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.qualities.pickPreferred(c.wanted), c.picked)
            << EpisodeVideoQualityX::name(c.wanted).toStdString();

    // The qualities are given out of order to show that both lists sort by rank and not by the
    // order of assignment.
    const auto q = with({ Q::p1080, Q::p4k, Q::p480 });
    EXPECT_EQ(q.available(), (QList { Q::p4k, Q::p1080, Q::p480 }));
    EXPECT_EQ(q.availableAscending(), (QList { Q::p480, Q::p1080, Q::p4k }));
    EXPECT_EQ(q.lowest(), Q::p480);
    ASSERT_EQ(q.asLabeledList().size(), 3);
    EXPECT_EQ(
        q.asLabeledList()[0], (QMap<QString, QString> { { "4K", "https://m1.zuvo.example/p4k" } }));
}

TEST(EpisodeVideoQualities, LabelsAndPreferences)
{
    using Q = EpisodeVideoQuality;
    // Labels are trimmed and "4K" matches in either case, but "1080P" is refused. The internal
    // form "p720" is not a label; fromPreference() below accepts it along with labels.
    const std::pair<const char *, std::optional<Q>> labels[] = {
        { "4K", Q::p4k },
        { " 4k ", Q::p4k },
        { "2160p", Q::p4k },
        { "2k", Q::p2k },
        { "1440p", Q::p2k },
        { "1080p", Q::p1080 },
        { "720p", Q::p720 },
        { "480p", Q::p480 },
        { "1080P", std::nullopt },
        { "p720", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &[text, expected] : labels)
        EXPECT_EQ(EpisodeVideoQualityX::fromLabel(text), expected) << text;
    EXPECT_EQ(EpisodeVideoQualityX::fromPreference(" p720 "), Q::p720);
    EXPECT_EQ(EpisodeVideoQualityX::fromPreference("2K"), Q::p2k);
    EXPECT_EQ(EpisodeVideoQualityX::fromPreference("  "), std::nullopt);
}

TEST(EpisodeVideoQualities, CopyWithDlMovesEveryLinkToTheMirror)
{
    EpisodeVideoQualities q;
    // The escaped blank, the port and the query must come through unchanged, since altering them
    // could make the address point to something else.
    q.video1080p = "http://m3.zuvo.example:8080/v/a%20b.mp4?token=x&e=1";
    // A host outside the service's own domain is replaced too, so the move does not depend on
    // where a link pointed before.
    q.video480p = "https://other.host/v/c.mp4";
    const auto moved = q.copyWithDl(m1);
    const QString host = m1 + "." + QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host();
    EXPECT_EQ(moved.video1080p, "https://" + host + ":8080/v/a%20b.mp4?token=x&e=1");
    EXPECT_EQ(moved.video480p, "https://" + host + "/v/c.mp4");
    EXPECT_EQ(moved.video4kp, std::nullopt);
}

TEST(HardsubPlayerModel, ReadsFirstKeyElseSecond)
{
    // Each quality can arrive under two keys, such as "720p" and "720". The listing uses one fixed
    // label whichever key was read, so "4k" comes out as "2160p".
    const auto h = HardsubPlayerModel::fromJson(
        Json { { "4k", "https://a/4k" }, { "720", "https://a/720" } });
    EXPECT_EQ(h.listQuality(),
        (QList<QMap<QString, QString>> {
            { { "2160p", "https://a/4k" } }, { { "720p", "https://a/720" } } }));
    // When both keys hold a link, the first wins. A null under the first key counts as absent, so
    // "480" supplies the link here.
    const auto both = HardsubPlayerModel::fromJson(Json { { "1080p", "https://a/first" },
        { "1080", "https://a/second" }, { "480p", nullptr }, { "480", "https://a/480" } });
    EXPECT_EQ(both.video1080p, QStringLiteral("https://a/first"));
    EXPECT_EQ(both.video480p, QStringLiteral("https://a/480"));
    EXPECT_THROW(HardsubPlayerModel::fromJson(Json { { "720p", 720 } }), JsonReadError);

    const auto q = EpisodeVideoQualities::fromHardsub(h);
    EXPECT_EQ(q.available(), (QList { EpisodeVideoQuality::p4k, EpisodeVideoQuality::p720 }));
    const auto dl = h.listQualityWithDl(m1);
    ASSERT_EQ(dl.size(), 2);
    EXPECT_TRUE(dl[0].value("2160p").startsWith("https://" + m1 + "."));
    // Only the host changes: a port stays, whatever the spelling of the host it replaces.
    HardsubPlayerModel ported;
    ported.video720p = QStringLiteral("http://M3.Elsewhere.Example:8443/v/e1-720.mp4?t=1");
    EXPECT_EQ(ported.copyWithDl(m1).video720p,
        "https://" + m1 + "." + QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host()
            + ":8443/v/e1-720.mp4?t=1");
}

TEST(EpisodeWatchProgress, ProgressValueAndRequest)
{
    // Percent is divided by 100 and limited to the range 0 to 1: 50 gives 0.5, -5 gives 0 and 250
    // gives 1.
    const std::pair<double, double> cases[]
        = { { 50, 0.5 }, { -5, 0.0 }, { 250, 1.0 }, { 0, 0.0 } };
    for (const auto &[percent, value] : cases) {
        EpisodeWatchProgressModel p;
        p.watchProgressPercent = percent;
        EXPECT_DOUBLE_EQ(p.progressValue(), value);
    }
    // Comparing the dumped text fixes the key order and the integer form of the request body, not
    // just its values.
    EXPECT_EQ(EpisodeProgressRequest({ 15, 300 }).toJson().dump(),
        R"({"watch_delta_seconds":15,"position_seconds":300})");
    // An unreadable progress timestamp throws, unlike an unreadable release date, which is read as
    // absent.
    EXPECT_THROW(
        EpisodeWatchProgressModel::fromJson(Json { { "position_updated_at", "yesterday" } }),
        JsonReadError);
}

namespace {

class EpisodeService : public EpisodeRecords
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        media = fake::registerMediaRoutes(service); // the development key of assets/.env
        // The fake service builds its links from the same build-time labels that
        // AppConstant::mirrorHost() is given below, so the expected hosts match.
        media->mirrorLabels
            = { ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 };
        // The client keeps the application's normal base URL; this override is what leads its
        // requests to the local service, so the service has to be started first.
        setServiceOriginOverride(service.origin());
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.receiveTimeout = 5s;
        client = std::make_unique<HttpClient>(options);
    }
    // The override is not tied to the fixture's lifetime. Without this reset, later tests would
    // still be directed to a service that no longer exists.
    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    // Waits for the raw response bytes and parses them here. The path may also be a full address,
    // as with the player list link fetched below.
    Json get(const QString &path)
    {
        RequestOptions options;
        options.responseType = ResponseType::bytes;
        return json::parse(test::wait(client->get(path, options)).rawBody);
    }

    // Members are destroyed in reverse order, so the client goes before the service it talks to.
    fake::FakeService service;
    std::shared_ptr<fake::MediaFakeState> media;
    std::unique_ptr<HttpClient> client;
};

} // namespace

TEST_F(EpisodeService, EpisodeListFromTheServiceDecryptsUnderTheDevelopmentKey)
{
    const auto episodes
        = test::wait(AnimeEpisodeModel::listFromEncryptedJson(get("episodes?season=s1&lang=en")));
    ASSERT_EQ(episodes.size(), 3);
    const QString mirror = "https://" + AppConstant::mirrorHost(ZUVO_MIRROR_1);
    EXPECT_EQ(episodes[0].videoUrl, mirror + "/media/s1/e1.mp4");
    EXPECT_EQ(episodes[0].jsonPlayer, mirror + "/lists/s1-e1.json");
    EXPECT_EQ(episodes[0].qualities.available(),
        (QList {
            EpisodeVideoQuality::p1080, EpisodeVideoQuality::p720, EpisodeVideoQuality::p480 }));
    // The end time is passed before the start time; keep that order when changing the call.
    EXPECT_EQ(resolveEpisodeSkipWindows(episodes[0].durationSeconds(), episodes[0].endTime,
                  episodes[0].startTime, episodes[0].segments),
        (QList<EpisodeSkipWindow> { { EpisodeSegmentType::opening, std::nullopt, 0, 90, true } }));

    // The decrypted link is an absolute mirror address, yet the fake service answers it, so the
    // origin override also covers mirror hosts.
    const Json list = get(*episodes[0].jsonPlayer);
    const auto hardsub = HardsubPlayerModel::fromJson(list["sources"]);
    EXPECT_EQ(hardsub.video720p, mirror + "/media/s1/e1-720.mp4");
    EXPECT_EQ(hardsub.video4k, std::nullopt);

    EXPECT_THROW(
        test::wait(AnimeEpisodeModel::listFromEncryptedJson(get("episodes?season=broken&lang=en"))),
        MediaLinkError);
}

// The season the player's moves run through: every window inside the generated clip.
TEST_F(EpisodeService, TheMovesSeasonHoldsWhatTheMovesNeed)
{
    // Must run before the request below, because it adds the season to the state from which the
    // routes answer.
    fake::addPlayerMovesSeason(*media);
    const auto episodes = test::wait(
        AnimeEpisodeModel::listFromEncryptedJson(get("episodes?season=moves&lang=en")));
    QList<qint64> numbers;
    for (const auto &e : episodes)
        numbers << e.episodeNumber;
    // The reader keeps the order in which the service sent the episodes. It is shuffled, so the
    // next episode has to be found by number: episode 2 follows episode 1 although it stands
    // before it in the list.
    EXPECT_EQ(numbers, (QList<qint64> { 2, 1, 5, 4, 3 }));
    HardSubPlayerInfo info;
    info.episodes = episodes;
    auto nextOf = [&](const char *id) {
        const auto next = info.nextEpisodeAfter(QString::fromLatin1(id));
        return next ? next->id : QStringLiteral("none");
    };
    EXPECT_EQ(nextOf("moves-e1"), "moves-e2");
    EXPECT_EQ(nextOf("moves-e2"), "moves-e3");
    // The search stops at episode 4 instead of moving on to episode 5, so a missing link ends the
    // chain.
    EXPECT_EQ(nextOf("moves-e3"), "none") << "episode 4 has no link";
    EXPECT_EQ(nextOf("moves-e5"), "none");
    // The clip length is passed as the duration in place of each episode's own value, so windows
    // are resolved against the clip that is played.
    const qint64 clipSeconds = 150;
    auto windowsOf = [&](qint64 number) {
        for (const auto &e : episodes)
            if (e.episodeNumber == number)
                return resolveEpisodeSkipWindows(clipSeconds, e.endTime, e.startTime, e.segments);
        return QList<EpisodeSkipWindow> {};
    };
    using T = EpisodeSegmentType;
    const auto first = windowsOf(1);
    ASSERT_EQ(first.size(), 3);
    // The last argument agrees with nextOf() above: true for episode 1, which has a successor, and
    // false for episode 5, which has none. The latter is offered the preview instead, with a seek
    // to second 132.
    EXPECT_EQ(resolveCtaForWindow(first[1], first, true)->kind, PlayerSkipCtaKind::goToNextEpisode);
    EXPECT_EQ(windowsOf(2),
        (QList<EpisodeSkipWindow> { { T::opening, std::nullopt, 0, 15, true },
            { T::ending, std::nullopt, 125, 150, true } }));
    EXPECT_EQ(windowsOf(3)[1].title, "Cold Open") << "titles arrive trimmed";
    const auto last = windowsOf(5);
    const auto preview = resolveCtaForWindow(last[0], last, false);
    EXPECT_EQ(preview->kind, PlayerSkipCtaKind::showPreview);
    EXPECT_EQ(preview->seekToSeconds, 132);
    // A window that ended after second 150 would reach past the clip, where playback never
    // arrives.
    for (qint64 number = 1; number <= 5; ++number)
        for (const auto &w : windowsOf(number))
            EXPECT_LE(w.end, clipSeconds) << number;
}
