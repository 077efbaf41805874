/*
 * Builds the episode list of a sample season afresh for each request. addSampleSeasons appends a
 * callback to the media state's season sources; it hands the season id to sampleSeasonEpisodes,
 * which checks the id, works out the viewer and builds one row per episode number. A row takes its
 * watch progress from the viewer's last report, or else from a variant fixed by the episode
 * number. No rows are kept between requests, so a new report or a changed mirror label shows in
 * the next list.
 */
#include "support/fake_service/sample_season_routes.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/favorite_routes.h"
#include "support/fake_service/media_link_cipher.h"
#include "support/fake_service/media_routes.h"
#include "support/fake_service/progress_routes.h"

#include <QDateTime>
#include <QJsonObject>
#include <QRegularExpression>

namespace zuvo::fake {

namespace {

// The clip every mirror file answers with is about this long.
constexpr int sampleSeasonClipSeconds = 150;

// Picks the progress in a fixed order: nothing for an empty viewer, then the viewer's last report,
// then the seeded variant. A seededViewers set that is absent lets every signed-in viewer have the
// seeds, while an empty set lets nobody. Absent progress is returned as nullopt, and the row then
// has no "watch_progress" key.
std::optional<QJsonObject> sampleSeasonProgress(const ProgressFakeState *progress,
    const QString &viewer, const QString &episodeId, int number, bool edgeCases)
{
    if (viewer.isEmpty())
        return std::nullopt;
    if (progress) {
        if (const ProgressFakeState::Report *last = progress->latestOf(viewer, episodeId)) {
            // The percentage uses the position before rounding: a report of 75.4 s is sent as 75
            // with about 50.27 percent of the 150 s clip.
            const double position = last->body.value("position_seconds").toDouble();
            return QJsonObject { { "position_seconds", qRound64(position) },
                { "watch_progress_percent", position * 100.0 / sampleSeasonClipSeconds } };
        }
        if (progress->seededViewers && !progress->seededViewers->contains(viewer))
            return std::nullopt;
    }
    switch (number) {
    case 1:
        // A position of 0 is still a progress record, which a client must tell apart from a row
        // without one.
        if (!edgeCases)
            return std::nullopt;
        return QJsonObject { { "position_seconds", 0 }, { "watch_progress_percent", 0 } };
    case 2:
        return QJsonObject { { "position_seconds", 75 }, { "position_label", "01:15" },
            { "watch_progress_percent", 50 } };
    case 3:
        // 140 of 150 s is 93.3 percent, 10 s into the ending segment that starts at 130.
        return QJsonObject { { "position_seconds", 140 }, { "watch_progress_percent", 93.3 } };
    default:
        return std::nullopt;
    }
}

// Builds one row. Values a variant lacks are left out of the object instead of being sent as null.
// For season "a3-s1" and number 2 the id is "a3-s1-e2" and the media files start with "a3-s1/e2".
QJsonObject sampleSeasonEpisode(const MediaFakeState &media, const QString &baseHost,
    const QString &animeId, const QString &season, int seasonNumber, int number, bool cinema,
    const QString &viewer, const ProgressFakeState *progress, bool edgeCases)
{
    const QString id = QStringLiteral("%1-e%2").arg(season).arg(number);
    const QString mirror
        = QStringLiteral("https://%1.%2").arg(media.mirrorLabels.value(0), baseHost);
    const QString stem = QStringLiteral("%1/e%2").arg(season).arg(number);
    // Video and player addresses leave here sealed with the media state's key; the thumbnail
    // address stays plain.
    auto seal = [&media](const QString &plain) {
        return sealMediaLink(media.mediaLinkKey, plain.toUtf8());
    };
    QJsonObject e {
        { "id", id },
        { "season_id", season },
        { "season_number", seasonNumber },
        { "episode_number", number },
        { "title",
            cinema ? QStringLiteral("Ep. %1").arg(number)
                   : QStringLiteral("Episode %1").arg(number) },
        { "description", "" },
        { "quality", "720p" },
        // Mirror 3 serves no pictures: the client moves thumbnails off it.
        { "thumbnail_url",
            QStringLiteral("https://%1.%2/images/covers/%3.png")
                .arg(media.mirrorLabels.value(2), baseHost, animeId) },
        { "start_time", "0:25" },
        { "end_time", "2:10" },
        { "segments",
            QJsonArray {
                QJsonObject { { "type", "opening" }, { "start_time", 10 }, { "end_time", 25 } },
                QJsonObject {
                    { "type", "ending" }, { "start_time", 130 }, { "end_time", 150 } } } },
    };
    // Rows 1 and 2 are dated from the clock at the request, in UTC, so they stay today's and
    // yesterday's however long the service runs. The later rows have fixed dates a week apart: row
    // 3 falls 21 days after 1 March 2024, on 22 March.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (number == 1)
        e.insert("release_date", now.toString(Qt::ISODate));
    else if (number == 2)
        e.insert("release_date", now.addDays(-1).toString(Qt::ISODate));
    else if (number != 4 || !edgeCases)
        e.insert("release_date",
            QDateTime(QDate(2024, 3, 1).addDays(7 * number), QTime(10, 0), Qt::UTC)
                .toString(Qt::ISODate));
    // Both spellings mean 150 s, the length of the clip.
    if (number == 3 && edgeCases)
        e.insert("duration", "00:02:30");
    else if (number != 4 || !edgeCases)
        e.insert("duration", "02:30");
    if (number == 11 && !cinema)
        e.insert("episode_number_end", 12);
    if (number != 6 || !edgeCases) {
        e.insert("video_url", seal(mirror + "/media/" + stem + ".mp4"));
        e.insert("video_720p", seal(mirror + "/media/" + stem + "-720.mp4"));
        e.insert("video_480p", seal(mirror + "/media/" + stem + "-480.mp4"));
    }
    // Rows 7 to 9 keep their link lists on the third and fourth mirror and on a host that is no
    // mirror, so the download page meets each grouping.
    QString listHost = mirror;
    if (number == 7 || number == 8)
        listHost = QStringLiteral("https://%1.%2")
                       .arg(media.mirrorLabels.value(number == 7 ? 2 : 3), baseHost);
    else if (number == 9)
        listHost = QStringLiteral("https://lists.%1").arg(baseHost);
    if ((number != 5 && number != 6) || !edgeCases)
        e.insert("json_player",
            seal(QStringLiteral("https://player.%1/embed?list=%2/lists/%3.json")
                     .arg(baseHost, listHost, id)));
    if (const auto watched = sampleSeasonProgress(progress, viewer, id, number, edgeCases))
        e.insert("watch_progress", *watched);
    return e;
}

} // namespace

// Returns nullopt, not an empty list, for an id that names no sample season. A number too large
// for an int reads as 0 and is refused by the range check as well.
std::optional<QJsonArray> sampleSeasonEpisodes(const MediaFakeState &media,
    const ProgressFakeState *progress, const FakeRequest &request, const QString &season,
    const QString &baseHost, bool edgeCases)
{
    static const QRegularExpression pattern(QStringLiteral("^a(\\d+)-s(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(season);
    if (!match.hasMatch())
        return std::nullopt;
    const int n = match.captured(1).toInt();
    const int seasonNumber = match.captured(2).toInt();
    if (n < 1 || n > catalogueTitles().size() || seasonNumber < 1 || seasonNumber > 2)
        return std::nullopt;
    // The sample detail records make every seventh title (from the fifth) a film.
    const bool cinema = n % 7 == 5;
    // Titles 5, 12, 19 and so on are films with a single season of one row, so "a5-s2" is refused
    // while "a6-s2" is served.
    if (cinema && seasonNumber != 1)
        return std::nullopt;
    const QString animeId = QStringLiteral("a%1").arg(n);
    // Without a progress state the bearer token itself stands for the viewer, so a token is enough
    // to get the seeded rows.
    const QString viewer = progress ? progress->viewerOf(request) : bearerToken(request);
    QJsonArray out;
    const int rows = cinema ? 1 : 11;
    for (int number = 1; number <= rows; ++number)
        out.append(sampleSeasonEpisode(media, baseHost, animeId, season, seasonNumber, number,
            cinema, viewer, progress, edgeCases));
    return out;
}

void addSampleSeasons(
    MediaFakeState &media, std::shared_ptr<ProgressFakeState> progress, bool edgeCases)
{
    // The callback is stored inside the media state, so it refers back to it by plain pointer; a
    // shared pointer there would keep the state alive through itself. The media state must stay at
    // this address as long as the callback can run. The progress state is held by shared pointer
    // and stays alive with the callback.
    MediaFakeState *state = &media;
    media.seasonSources.append([state, progress, edgeCases](const FakeRequest &request,
                                   const QString &season, const QString &baseHost) {
        return sampleSeasonEpisodes(*state, progress.get(), request, season, baseHost, edgeCases);
    });
}

} // namespace zuvo::fake
