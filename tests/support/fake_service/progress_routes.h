#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

namespace zuvo::fake {

class FakeService;

// Watch-progress reports as the service received them; tests make it fail on command.
struct ProgressFakeState
{
    struct Report
    {
        QString episodeId;
        QJsonObject body;
        // Empty when the request carried none.
        QByteArray authorization;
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

    QStringList receivedEpisodes() const;
};

// POST /api/v1/episodes/{episodeId}/progress.
std::shared_ptr<ProgressFakeState> registerProgressRoutes(FakeService &service);

} // namespace zuvo::fake
