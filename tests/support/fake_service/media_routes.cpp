/*
 * Answers episode lists, media requests and player source lists for a pretend streaming service. A
 * list is chosen by season id, and its links are built from the host the request came to, with a
 * mirror label in front, and are normally sealed with the state's key. Their paths fit the media
 * and list routes below, which consult the mirror's failure setting before anything else. All
 * handlers share one state object with the caller and read it on each request.
 */
#include "support/fake_service/media_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/media_link_cipher.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace zuvo::fake {

namespace {

QByteArray developmentKey()
{
    // Beside the executable (the build copies the assets), the build's data folder seen from a
    // test executable, else the source tree (__FILE__ is relative to the build folder, so this
    // last one only resolves when run from there).
    const QStringList candidates {
        QCoreApplication::applicationDirPath() + QStringLiteral("/data/assets/.env"),
        // Not __FILE__: a compiler cache may have made it relative to the build folder.
        QStringLiteral(ZUVO_SOURCE_ASSETS_DIR "/.env"),
    };
    // The first file whose key decodes to 32 bytes, the size sealMediaLink demands, wins; a
    // missing file or a key of another size moves on to the next. If none fits, the empty key
    // causes no error here, but sealing the first link throws.
    for (const QString &path : candidates) {
        const QByteArray key = mediaLinkKeyFromEnvFile(path);
        if (key.size() == 32)
            return key;
    }
    return {};
}

// "zuvo.example" from "zuvo.example" or "m1.zuvo.example" alike.
QString baseHostOf(const FakeRequest &request, const MediaFakeState &state)
{
    const QString host = request.host();
    for (const QString &label : state.mirrorLabels) {
        // The dot is part of the match, so the label m1 does not cut m10.zuvo.example. A host
        // without a known label is returned whole.
        if (host.startsWith(label + QLatin1Char('.')))
            return host.mid(label.size() + 1);
    }
    return host;
}

// Builds one episode whose links share a stem: season s1 and number 2 give the id s1-e2 and the
// stem s1/e2. Videos use the first mirror label and the thumbnail the third.
QJsonObject episode(const MediaFakeState &state, const QString &baseHost, const QString &season,
    int number, bool sealed = true)
{
    const QString mirror
        = QStringLiteral("https://%1.%2").arg(state.mirrorLabels.value(0), baseHost);
    const QString stem = QStringLiteral("%1/e%2").arg(season).arg(number);
    // Each call draws a new nonce, so the same link reads differently in every answer; compare
    // links after decryption, not as sealed text.
    auto seal = [&](const QString &plain) -> QJsonValue {
        return sealed ? sealMediaLink(state.mediaLinkKey, plain.toUtf8()) : plain;
    };
    // The times agree with each other: the opening segment ends at 90 seconds, which is the
    // start_time of 1:30.
    QJsonObject e {
        { "id", QStringLiteral("%1-e%2").arg(season).arg(number) },
        { "season_id", season },
        { "season_number", 1 },
        { "episode_number", number },
        { "release_date", "2024-03-01T10:00:00Z" },
        { "title", QStringLiteral("Episode %1").arg(number) },
        { "description", "" },
        { "quality", "1080p" },
        { "thumbnail_url",
            QStringLiteral("https://%1.%2/thumbs/%3.jpg")
                .arg(state.mirrorLabels.value(2), baseHost, stem) },
        { "video_url", seal(mirror + "/media/" + stem + ".mp4") },
        { "json_player",
            seal(QStringLiteral("https://player.%1/embed?list=%2/lists/%3-e%4.json")
                     .arg(baseHost, mirror, season)
                     .arg(number)) },
        { "hls_master_url", seal(mirror + "/media/" + stem + "/master.m3u8") },
        { "video_1080p", seal(mirror + "/media/" + stem + "-1080.mp4") },
        { "video_720p", seal(mirror + "/media/" + stem + "-720.mp4") },
        { "video_480p", seal(mirror + "/media/" + stem + "-480.mp4") },
        { "duration", "24:00" },
        { "start_time", "1:30" },
        { "end_time", "22:00" },
        { "segments",
            QJsonArray {
                QJsonObject { { "type", "opening" }, { "start_time", 0 }, { "end_time", 90 } } } },
    };
    // Only the first episode has been started: 300 of the 1440 seconds in 24:00 are 20.8 percent.
    if (number == 1)
        e.insert("watch_progress",
            QJsonObject { { "position_seconds", 300 }, { "position_label", "05:00" },
                { "watch_progress_percent", 20.8 } });
    return e;
}

// The sources are tried in a fixed order: canned list, generator, season sources, then the
// built-in season names. A test's canned list therefore overrides even a built-in season such as
// s1.
FakeResponse listFor(const MediaFakeState &state, const FakeRequest &request,
    const QString &baseHost, const QString &season)
{
    if (state.cannedSeasons.contains(season))
        return FakeResponse::json(state.cannedSeasons.value(season));
    if (const auto generate = state.generatedSeasons.value(season))
        return FakeResponse::json(generate(baseHost));
    // A source that returns no value passes the season on to the next one; an empty array is an
    // answer and ends the search.
    for (const MediaFakeState::SeasonSource &source : state.seasonSources)
        if (std::optional<QJsonArray> list = source(request, season, baseHost))
            return FakeResponse::json(*list);
    // The empty pattern is excluded because it would match every season. The match is not
    // anchored, so the pattern "p1" also accepts "xp10".
    const bool playing = !state.playingSeasonPattern.isEmpty()
        && QRegularExpression(state.playingSeasonPattern).match(season).hasMatch();
    if (season == u"s1" || season == u"slow" || playing) {
        return FakeResponse::json(QJsonArray { episode(state, baseHost, season, 1),
            episode(state, baseHost, season, 2), episode(state, baseHost, season, 3) });
    }
    // The first episode is sealed and the second has plain links, so a single list holds both
    // kinds.
    if (season == u"broken") {
        return FakeResponse::json(QJsonArray {
            episode(state, baseHost, season, 1), episode(state, baseHost, season, 2, false) });
    }
    // An unknown season is a successful answer with no episodes, not an error.
    return FakeResponse::json(QJsonArray {});
}

// A failure is either one of the two special values or the HTTP status to send. Zero means a
// working mirror, so callers must test for it before calling.
FakeResponse mirrorFailure(int failure)
{
    if (failure == MediaFakeState::dropMirror)
        return FakeResponse::drop();
    if (failure == MediaFakeState::stallMirror)
        return FakeResponse::stall();
    return FakeResponse::empty(failure, failure == 404 ? "Not Found" : "Service Unavailable");
}

QString mirrorLabelOf(const FakeRequest &request)
{
    return request.host().section(QLatin1Char('.'), 0, 0);
}

} // namespace

std::shared_ptr<MediaFakeState> registerMediaRoutes(FakeService &service, QByteArray mediaLinkKey)
{
    auto state = std::make_shared<MediaFakeState>();
    // A key passed in is used without trying the files.
    state->mediaLinkKey = mediaLinkKey.isEmpty() ? developmentKey() : std::move(mediaLinkKey);

    service.route("GET", "/api/v1/episodes", [state](const FakeRequest &request) {
        const QString season = request.query.queryItemValue(QStringLiteral("season"));
        const QString baseHost = baseHostOf(request, *state);
        // The built-in slow season always waits 400 ms; an entry for it in slowSeasons has no
        // effect.
        const int delay = season == u"slow" ? 400 : state->slowSeasons.value(season, 0);
        // Failure is decided before a list is built, but it keeps the delay, so a season can be
        // both slow and failing. It also leaves before the cache header is added.
        if (season == u"failing" || state->failingSeasons.contains(season)) {
            FakeResponse failure = FakeResponse::empty(500, "Internal Server Error");
            failure.delayMs = delay;
            return failure;
        }
        FakeResponse answer = listFor(*state, request, baseHost, season);
        answer.delayMs = delay;
        // What is tested is whether an age is set, not its value: an age of 0 still sends
        // max-age=0.
        if (state->listMaxAge)
            answer.withHeader("Cache-Control", "max-age=" + QByteArray::number(*state->listMaxAge));
        return answer;
    });

    service.route("*", "/media/*", [state](const FakeRequest &request) {
        // The mirror's failure comes before the method check, so a POST to a failing mirror gets
        // that failure and not a 405.
        if (const int failure = state->mirrorFailure.value(mirrorLabelOf(request), 0))
            return mirrorFailure(failure);
        if (request.method != "GET" && request.method != "HEAD")
            return FakeResponse::empty(405, "Method Not Allowed");
        // The path plays no part here: every media request on a working mirror is served from the
        // same bytes.
        return FakeResponse::file(request, state->mediaBytes, "video/mp4");
    });

    service.route("GET", "/lists/{name}", [state](const FakeRequest &request) {
        if (const int failure = state->mirrorFailure.value(mirrorLabelOf(request), 0))
            return mirrorFailure(failure);
        QString name = request.params.value(QStringLiteral("name"));
        if (!name.endsWith(QLatin1String(".json")))
            return FakeResponse::empty(404, "Not Found");
        // Removes the five characters of ".json" and restores the stem used by episode():
        // s1-e2.json becomes s1/e2.
        const QString stem = name.chopped(5).replace(u'-', u'/');
        // The sources stay on the mirror that was asked for the list, and they are plain links,
        // unlike the sealed ones in the episode list.
        const QString base = QStringLiteral("https://%1/media/%2").arg(request.host(), stem);
        return FakeResponse::json(QJsonObject { { "sources",
            QJsonObject { { "1080p", base + "-1080.mp4" }, { "720", base + "-720.mp4" },
                { "480p", base + "-480.mp4" } } } });
    });
    // The handlers hold the same pointer, so the state lives on with them even if the caller drops
    // it.
    return state;
}

} // namespace zuvo::fake
