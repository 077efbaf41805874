#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct FakeRequest;
struct SessionFakeState;

// Watch-progress reports as the service received them; tests make it fail on command.
struct ProgressFakeState
{
    struct Report
    {
        QString episodeId;
        QJsonObject body;
        // Empty when the request carried none.
        QByteArray authorization;
        // Whose it is (see viewerOf); a report made up by a test without one is its token's.
        QString viewer;
    };

    // Accepted reports, oldest first.
    QList<Report> received;
    // Reports of these episodes answer 500; failAll makes every report answer 500.
    QSet<QString> failingEpisodes;
    bool failAll = false;
    // Reports of these episodes are refused with 404.
    QSet<QString> unknownEpisodes;
    // Refused reports, oldest first.
    QList<Report> refused;

    // The viewers the sample seasons show a watched history to, besides what they reported;
    // every viewer when unset.
    std::optional<QSet<QString>> seededViewers;
    // Whose tokens they are; none in tests that sign nobody in.
    std::shared_ptr<SessionFakeState> session;

    QStringList receivedEpisodes() const;
    // The viewer a request's access token stands for: its user, or the token itself when the
    // session knows none; empty without a token.
    QString viewerOf(const FakeRequest &request) const;
    // The viewer's latest accepted report for the episode, or null.
    const Report *latestOf(const QString &viewer, const QString &episodeId) const;
};

// POST /api/v1/episodes/{episodeId}/progress, filed per viewer. A request without a token is
// refused with 401, as one the session does not accept (when a session is given).
std::shared_ptr<ProgressFakeState> registerProgressRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session = nullptr);

} // namespace zuvo::fake
