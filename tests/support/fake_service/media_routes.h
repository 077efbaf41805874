#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct FakeRequest;

// What the media endpoints serve; tests change it while the service runs.
struct MediaFakeState
{
    // Links of episode lists are sealed under this key.
    QByteArray mediaLinkKey;
    // Mirror labels by position (mirror 1 .. mirror 5).
    QStringList mirrorLabels { "m1", "m2", "m3", "m4", "m5" };
    // Mirror label -> how its files answer: an HTTP status, or dropMirror / stallMirror.
    QHash<QString, int> mirrorFailure;
    QByteArray mediaBytes = QByteArray(4096, 'z');
    // Seasons whose lists (or failures) answer this many milliseconds late, and seasons that
    // answer 500.
    QHash<QString, int> slowSeasons;
    QSet<QString> failingSeasons;
    // Lists served as they are (the episode objects, unsealed), by season.
    QHash<QString, QJsonArray> cannedSeasons;
    // Seasons matching this pattern list playable episodes as "s1" does (empty: none); local runs
    // use it for the generated catalogue's seasons.
    QString playingSeasonPattern;
    // Lists made per request from the base host ("zuvo.example"), by season; links sealed.
    QHash<QString, std::function<QJsonArray(const QString &baseHost)>> generatedSeasons;
    // Further lists, asked in order after the canned ones: the first that answers wins. Given the
    // request, the season and the host without its mirror label.
    using SeasonSource = std::function<std::optional<QJsonArray>(
        const FakeRequest &, const QString &season, const QString &baseHost)>;
    QList<SeasonSource> seasonSources;
    // Lists carry no caching headers unless this is set: then "Cache-Control: max-age=N".
    std::optional<int> listMaxAge;

    static constexpr int dropMirror = -1;
    static constexpr int stallMirror = -2;
};

// GET /api/v1/episodes?season=&lang= (season "s1" plays; season "broken" holds a link that
// cannot be decrypted; season "slow" answers after 400 ms, "failing" with 500), mirror files under
// /media/ (GET with ranges, HEAD), hard-sub link lists under /lists/{episode}.json. Without a key
// the development key of assets/.env is used.
std::shared_ptr<MediaFakeState> registerMediaRoutes(
    FakeService &service, QByteArray mediaLinkKey = {});

} // namespace zuvo::fake
