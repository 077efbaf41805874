#pragma once
#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <QString>
#include <memory>

namespace zuvo::fake {

class FakeService;

// What the player's endpoints serve; tests change it while the service runs.
struct PlayerFakeState
{
    // How a mirror answers GET /hardsub/{name}.json, by mirror label (absent: all links).
    enum class ListAnswer { allLinks, only720, noLink, nonTextLink, failure };
    QHash<QString, ListAnswer> lists;
    // HEAD /hardsub-media/* answers this Content-Length, by mirror label (absent: 1,000,000).
    QHash<QString, qint64> mediaSizes;
    // Mirrors whose size probe never answers.
    QSet<QString> silentSizes;

    // GET /api/v1/player/servers.
    enum class ServersAnswer { list, emptyList, emptyServersObject, failure, stall };
    ServersAnswer servers = ServersAnswer::list;
    // The list answered: ordinary, half-price, unavailable, unselectable and premium-only entries.
    QJsonArray serverEntries;
};

std::shared_ptr<PlayerFakeState> registerPlayerRoutes(FakeService &service);

} // namespace zuvo::fake
