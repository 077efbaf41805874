/*
 * Fills the media state with ready-made seasons for the catalogue's titles, so that link lists can
 * be fetched from mirror and non-mirror hosts alike. Links are sealed while registering, so the
 * state's mirror labels and link key must be set before registerDownloadMirrorEpisodes runs; later
 * changes do not reach these episodes.
 */
#include "support/fake_service/download_mirror_episodes.h"

#include "support/fake_service/media_link_cipher.h"
#include "support/fake_service/media_routes.h"

#include "build_config.h"

#include <QJsonObject>
#include <QUrl>

namespace zuvo::fake {

namespace {

// As many titles as the fake catalogue lists, each with up to two seasons.
constexpr int kMirrorEpisodeTitles = 320;

// Only the json_player link uses listHost; the video links all point to the first mirror.
QJsonObject mirrorEpisode(const MediaFakeState &media, const QString &baseHost,
    const QString &season, int number, const QString &listHost)
{
    const QString mirror
        = QStringLiteral("https://%1.%2").arg(media.mirrorLabels.value(0), baseHost);
    // For season "a1-s2" and number 3 this is "a1-s2-e3", used as the id and as the list's name.
    const QString stem = QStringLiteral("%1-e%2").arg(season).arg(number);
    auto seal = [&media](const QString &plain) {
        return sealMediaLink(media.mediaLinkKey, plain.toUtf8());
    };
    return QJsonObject {
        { "id", stem },
        { "season_id", season },
        { "season_number", 1 },
        { "episode_number", number },
        { "release_date", "2024-03-01T10:00:00Z" },
        { "title", QStringLiteral("Episode %1").arg(number) },
        { "description", "" },
        { "quality", "1080p" },
        { "video_url", seal(mirror + "/media/s1/e1.mp4") },
        { "json_player", seal(QStringLiteral("https://%1/hardsub/%2.json").arg(listHost, stem)) },
        { "video_1080p", seal(mirror + "/media/s1/e1-1080.mp4") },
        { "video_720p", seal(mirror + "/media/s1/e1-720.mp4") },
        { "duration", "24:00" },
    };
}

} // namespace

void registerDownloadMirrorEpisodes(MediaFakeState &media)
{
    // host() is empty for a text without a scheme, so the base domain must be a full URL.
    const QString baseHost = QUrl(QStringLiteral(ZUVO_BASE_DOMAIN)).host();
    auto mirrorHost
        = [&](int index) { return media.mirrorLabels.value(index) + QLatin1Char('.') + baseHost; };
    // The position decides the episode: entry 0 serves episode 1. Mirror index 1 is left out.
    const QStringList listHosts { mirrorHost(0), mirrorHost(2), mirrorHost(3),
        QStringLiteral("lists.") + baseHost };
    for (int title = 1; title <= kMirrorEpisodeTitles; ++title) {
        for (int s = 1; s <= 2; ++s) {
            const QString season = QStringLiteral("a%1-s%2").arg(title).arg(s);
            QJsonArray episodes;
            for (int n = 1; n <= listHosts.size(); ++n)
                episodes.append(mirrorEpisode(media, baseHost, season, n, listHosts.at(n - 1)));
            media.cannedSeasons.insert(season, episodes);
        }
    }
}

} // namespace zuvo::fake
