#include "support/fake_service/progress_routes.h"

#include "support/fake_service/fake_service.h"

namespace zuvo::fake {

QStringList ProgressFakeState::receivedEpisodes() const
{
    QStringList out;
    for (const Report &report : received)
        out << report.episodeId;
    return out;
}

std::shared_ptr<ProgressFakeState> registerProgressRoutes(FakeService &service)
{
    auto state = std::make_shared<ProgressFakeState>();
    service.route("POST", QStringLiteral("/api/v1/episodes/{episodeId}/progress"),
        [state](const FakeRequest &request) {
            const ProgressFakeState::Report report { request.params.value("episodeId"),
                request.jsonBody(), request.header("Authorization") };
            if (state->unknownEpisodes.contains(report.episodeId)) {
                state->refused << report;
                return FakeResponse::error(
                    404, "Not Found", QJsonObject { { "detail", "Episode not found." } });
            }
            if (state->failAll || state->failingEpisodes.contains(report.episodeId)) {
                state->refused << report;
                return FakeResponse::error(500, "Internal Server Error",
                    QJsonObject { { "detail", "Progress could not be saved." } });
            }
            state->received << report;
            return FakeResponse::json(QJsonObject {
                { "position_seconds", report.body.value("position_seconds") },
                { "watch_delta_seconds", report.body.value("watch_delta_seconds") },
            });
        });
    return state;
}

} // namespace zuvo::fake
