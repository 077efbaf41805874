#pragma once
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zuvo::fake {

class FakeService;
struct FakeRequest;
struct SessionFakeState;

// The viewers' favourites, each under the user its access tokens were issued to (the token
// itself without a session); tests set the entries and the faults.
struct FavoriteFakeState
{
    struct Entry
    {
        qint64 id = 0;
        QString animeId;
        // The "anime" object answered; the sample catalogue's title when empty.
        QJsonObject anime;
    };
    // What one endpoint does instead of (or besides) answering normally.
    struct Fault
    {
        int delayMs = 0;
        bool stall = false;
        // An error answer with this status (0: none).
        int errorStatus = 0;
        // A list page answered without "results".
        bool withoutResults = false;
    };

    int pageSize = 20;
    qint64 nextId = 500;
    QHash<QString, QList<Entry>> byViewer;
    // The favourites a viewer starts with when first seen (the local runs' demo account).
    QHash<QString, QStringList> seeds;
    // Keyed by endpoint: "list".
    QHash<QString, Fault> faults;
    // Whose tokens they are; none in tests that sign nobody in.
    std::shared_ptr<SessionFakeState> session;

    // The viewer an access token stands for: its user, or the token itself when the session
    // knows none.
    QString viewerOf(const QString &token) const;
    // The viewer's entries, seeded on first use.
    QList<Entry> &entriesOf(const QString &viewer);
    // Adds the anime to the viewer's favourites, newest first; answers the entry.
    Entry add(const QString &viewer, const QString &animeId, const QJsonObject &anime = {});
    // The viewer's entry for the anime, or null.
    Entry *find(const QString &viewer, const QString &animeId);
};

// GET /api/v1/favorites?lang=..&page=.. for an access token (checked against the session when
// one is given; "Bearer null" and a missing header answer 401 not_authenticated).
std::shared_ptr<FavoriteFakeState> registerFavoriteRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session = nullptr);

// The access token of a request; empty without one or for "Bearer null".
QString bearerToken(const FakeRequest &request);

} // namespace zuvo::fake
