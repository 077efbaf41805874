/*
 * Takes watch-progress reports over a fake endpoint and files each one, as received or refused, in
 * state shared with the tests. The route handler reads the failure switches at the moment of the
 * request, so a test can change them while the service runs. The lookups read only the received
 * list and work out a viewer by the same token rule as the handler.
 */
#include "support/fake_service/progress_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/favorite_routes.h"
#include "support/fake_service/session_routes.h"

namespace zuvo::fake {

namespace {

// Without a session, or when it knows no user for the token, the token itself is the viewer, so
// two unknown tokens stay two separate viewers.
QString progressViewerOfToken(const SessionFakeState *session, const QString &token)
{
    if (token.isEmpty())
        return {};
    const QString user = session ? session->userOf(token) : QString();
    return user.isEmpty() ? token : user;
}

} // namespace

QStringList ProgressFakeState::receivedEpisodes() const
{
    // Gives one entry per accepted report, so an episode reported twice appears twice.
    QStringList out;
    for (const Report &report : received)
        out << report.episodeId;
    return out;
}

QString ProgressFakeState::viewerOf(const FakeRequest &request) const
{
    return progressViewerOfToken(session.get(), bearerToken(request));
}

const ProgressFakeState::Report *ProgressFakeState::latestOf(
    const QString &viewer, const QString &episodeId) const
{
    // A stored report with neither viewer nor bearer token has an empty owner, which an empty
    // viewer would otherwise match.
    if (viewer.isEmpty())
        return nullptr;
    // New reports are appended, so walking backwards makes the first match the latest one.
    for (auto it = received.crbegin(); it != received.crend(); ++it) {
        if (it->episodeId != episodeId)
            continue;
        // "Bearer " is seven characters, so "Bearer abc" gives the token "abc". It is looked up in
        // the session as it stands at this call, not as it was when the report was made.
        const QString owner = !it->viewer.isEmpty() ? it->viewer
            : it->authorization.startsWith("Bearer ")
            ? progressViewerOfToken(session.get(), QString::fromUtf8(it->authorization.mid(7)))
            : QString();
        // The pointer leads into the received list itself, so don't keep it across a change to
        // that list.
        if (owner == viewer)
            return &*it;
    }
    return nullptr;
}

std::shared_ptr<ProgressFakeState> registerProgressRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session)
{
    auto state = std::make_shared<ProgressFakeState>();
    state->session = session;
    service.route("POST", QStringLiteral("/api/v1/episodes/{episodeId}/progress"),
        [state](const FakeRequest &request) {
            ProgressFakeState::Report report { request.params.value("episodeId"),
                request.jsonBody(), request.header("Authorization"), state->viewerOf(request) };
            // With a session its own check decides; without one any non-empty token passes.
            std::optional<FakeResponse> refusal;
            if (state->session)
                refusal = authenticate(request, *state->session, false);
            else if (report.viewer.isEmpty())
                refusal = FakeResponse::error(401, "Unauthorized",
                    QJsonObject { { "detail", "Authentication credentials were not provided." },
                        { "code", "not_authenticated" } });
            if (refusal) {
                state->refused << report;
                return *refusal;
            }
            // This check comes before the failure switches, so an episode listed in both sets
            // answers 404, and so does an unknown one under failAll.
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
