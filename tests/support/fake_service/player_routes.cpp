/*
 * Serves the player's server list, the hard-sub link lists and the sizes of the files those lists
 * name. The handlers read a shared PlayerFakeState at each request, so a test can change an answer
 * between two calls. A link list points back to the host it was asked on, so the size request that
 * follows is judged by the same mirror label.
 */
#include "support/fake_service/player_routes.h"

#include "support/fake_service/fake_service.h"

#include <QJsonObject>

namespace zuvo::fake {

namespace {

// The first label of the host, so a request to m2.zuvo.example gives "m2". The maps of the state
// are keyed by it.
QString mirrorOf(const FakeRequest &request)
{
    return request.host().section(QLatin1Char('.'), 0, 0);
}

QJsonObject server(const char *id, int order, bool halfPrice, bool available, bool selectable,
    bool isDefault, bool vipOnly)
{
    return QJsonObject { { "id", id }, { "order", order }, { "label", QString() },
        { "is_half_price", halfPrice }, { "is_available", available },
        { "is_selectable", selectable }, { "is_default", isDefault }, { "vip_only", vipOnly } };
}

} // namespace

std::shared_ptr<PlayerFakeState> registerPlayerRoutes(FakeService &service)
{
    auto state = std::make_shared<PlayerFakeState>();
    // The default entry comes first though its order is 2, so position and "order" differ.
    // Availability and selectability vary apart: m3 is unavailable but selectable, m4 the reverse.
    state->serverEntries = QJsonArray {
        server("m2", 2, false, true, true, true, false),
        server("m1", 1, true, true, true, false, false),
        server("m3", 3, false, false, true, false, false),
        server("m4", 4, false, true, false, false, false),
        server("m5", 5, false, true, true, false, true),
    };

    service.route("GET", "/api/v1/player/servers", [state](const FakeRequest &) {
        switch (state->servers) {
        // This shape is a bare array, while the ordinary list and the empty object form wrap
        // theirs in "servers".
        case PlayerFakeState::ServersAnswer::emptyList:
            return FakeResponse::json(QJsonArray {});
        case PlayerFakeState::ServersAnswer::emptyServersObject:
            return FakeResponse::json(QJsonObject { { "servers", QJsonArray {} } });
        case PlayerFakeState::ServersAnswer::failure:
            return FakeResponse::error(500, "Internal Server Error", QJsonObject {});
        case PlayerFakeState::ServersAnswer::stall:
            return FakeResponse::stall();
        case PlayerFakeState::ServersAnswer::list:
            break;
        }
        return FakeResponse::json(QJsonObject { { "servers", state->serverEntries } });
    });

    service.route("GET", "/hardsub/{name}", [state](const FakeRequest &request) {
        using Answer = PlayerFakeState::ListAnswer;
        // A mirror without an entry serves all links, so a test names just the mirrors that should
        // differ.
        const Answer answer = state->lists.value(mirrorOf(request), Answer::allLinks);
        // Drops everything from the first dot on, so "a-1.json" gives "a-1" for the file names
        // below.
        const QString stem = request.params.value(QStringLiteral("name")).section(u'.', 0, 0);
        const QString base
            = QStringLiteral("https://%1/hardsub-media/%2").arg(request.host(), stem);
        QJsonObject sources;
        switch (answer) {
        case Answer::failure:
            return FakeResponse::empty(503, "Service Unavailable");
        case Answer::noLink:
            // The answer has a source, but it is a subtitle and not a video.
            sources = QJsonObject { { "subtitle", base + ".vtt" } };
            break;
        case Answer::nonTextLink:
            sources = QJsonObject { { "1080p", 1080 } };
            break;
        case Answer::only720:
            sources = QJsonObject { { "720p", base + "-720.mp4" } };
            break;
        case Answer::allLinks:
            // The 720 key has no "p" here but has one in the only720 answer, so both spellings are
            // served.
            sources = QJsonObject { { "4k", base + "-2160.mp4" }, { "1080p", base + "-1080.mp4" },
                { "720", base + "-720.mp4" }, { "480p", base + "-480.mp4" } };
            break;
        }
        return FakeResponse::json(QJsonObject { { "sources", sources } });
    });

    service.route("*", "/hardsub-media/*", [state](const FakeRequest &request) {
        const QString mirror = mirrorOf(request);
        // Checked before the size, so a mirror in both collections stalls.
        if (state->silentSizes.contains(mirror))
            return FakeResponse::stall();
        FakeResponse response = FakeResponse::empty(200, "OK");
        // The size is announced in the header alone; the response is built empty. The default is
        // 1,000,000.
        response.contentLength = QByteArray::number(state->mediaSizes.value(mirror, 1'000'000));
        return response;
    });
    return state;
}

} // namespace zuvo::fake
