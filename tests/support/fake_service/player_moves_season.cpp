/*
 * Adds one season to the media state as a generator that builds its episode list for the host of
 * each request. The generator describes the segments, movesEpisode adds the common fields and
 * seals the links under the state's key, and the result is returned out of episode order.
 */
#include "support/fake_service/player_moves_season.h"

#include "support/fake_service/media_link_cipher.h"
#include "support/fake_service/media_routes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zuvo::fake {

namespace {

// Times are whole seconds from the start of the clip. Without a title the key is left out.
QJsonObject movesSegment(const char *type, int start, int end, const char *title = nullptr)
{
    QJsonObject s { { "type", type }, { "start_time", start }, { "end_time", end } };
    if (title)
        s.insert("title", title);
    return s;
}

QJsonObject movesEpisode(const MediaFakeState &state, const QString &baseHost,
    const QString &season, int number, bool playable, QJsonObject extra)
{
    const QString stem = QStringLiteral("%1/e%2").arg(season).arg(number);
    // Links point to the first mirror label of the state, so relabelling the mirrors moves them at
    // the next request.
    const QString mirror
        = QStringLiteral("https://%1.%2").arg(state.mirrorLabels.value(0), baseHost);
    auto seal = [&](const QString &plain) {
        return QJsonValue(sealMediaLink(state.mediaLinkKey, plain.toUtf8()));
    };
    QJsonObject e {
        { "id", QStringLiteral("%1-e%2").arg(season).arg(number) },
        { "season_id", season },
        { "season_number", 1 },
        { "episode_number", number },
        { "release_date", "2024-03-01T10:00:00Z" },
        { "title", QStringLiteral("Episode %1").arg(number) },
        { "description", "" },
        { "quality", "720p" },
        { "duration", "2:30" },
    };
    // An episode that is not playable gets none of the link keys, rather than empty ones.
    if (playable) {
        e.insert("video_url", seal(mirror + "/media/" + stem + ".mp4"));
        e.insert("json_player",
            seal(QStringLiteral("https://player.%1/embed?list=%2/lists/%3-e%4.json")
                     .arg(baseHost, mirror, season)
                     .arg(number)));
        e.insert("video_720p", seal(mirror + "/media/" + stem + "-720.mp4"));
        e.insert("video_480p", seal(mirror + "/media/" + stem + "-480.mp4"));
    }
    // Merged last, so a key in extra replaces the common field of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e.insert(it.key(), it.value());
    return e;
}

} // namespace

void addPlayerMovesSeason(MediaFakeState &state, const QString &seasonId)
{
    // The generator is stored inside the state it points to. It reads key and labels through this
    // plain pointer when it runs, so the state must stay at its address while the generator can be
    // called.
    MediaFakeState *media = &state;
    state.generatedSeasons.insert(seasonId, [media, seasonId](const QString &baseHost) {
        const QJsonObject first { { "segments",
            QJsonArray { movesSegment("opening", 0, 20), movesSegment("ending", 120, 135),
                movesSegment("preview", 138, 150) } } };
        // Clock texts instead of segments: 15 seconds and 125 seconds.
        const QJsonObject clocksOnly { { "start_time", "0:15" }, { "end_time", "2:05" } };
        // The spaces around the custom title are sent as they are.
        const QJsonObject titled { { "segments",
            QJsonArray { movesSegment("opening", 0, 15),
                movesSegment("custom", 40, 55, "  Cold Open "),
                movesSegment("ending", 125, 140) } } };
        const QJsonObject last { { "segments",
            QJsonArray { movesSegment("ending", 110, 130), movesSegment("preview", 132, 150) } } };
        auto episode = [&](int number, bool playable, const QJsonObject &extra) {
            return movesEpisode(*media, baseHost, seasonId, number, playable, extra);
        };
        // Listed out of episode order; 4 has no link, so 3 has no next episode.
        return QJsonArray { episode(2, true, clocksOnly), episode(1, true, first),
            episode(5, true, last), episode(4, false, {}), episode(3, true, titled) };
    });
}

} // namespace zuvo::fake
