/*
 * Answers the version check with a canned reply chosen by the fixture in a shared state object.
 * Each request is recorded first and the fixture is read afterwards, so a test can switch it
 * between requests through the returned pointer. The normal replies come from versionAnswer, which
 * joins the two update flags to fixed stable notes and a latest version; the malformed ones alter
 * or wrap such a reply.
 */
#include "support/fake_service/version_routes.h"

#include "support/fake_service/fake_service.h"

#include <QJsonArray>

namespace zuvo::fake {

namespace {

QJsonObject note(const QString &title, const QString &description)
{
    return QJsonObject { { "title", title }, { "description", description } };
}

QJsonObject stableInfo()
{
    return QJsonObject { { "version", "1.1.0" },
        { "notes",
            QJsonArray { note("Security fixes", "Sign-in sessions are renewed more safely."),
                note("Required update", "") } } };
}

QJsonObject latestInfo(const QString &version)
{
    return QJsonObject { { "version", version },
        { "notes",
            QJsonArray { note("Faster start", ""),
                note("New player controls",
                    "Skip the opening and the ending with one tap, choose the playback speed from "
                    "the menu, pick the subtitle size that suits your screen, and resume every "
                    "episode exactly where you left it on any of your devices.") } } };
}

// Nothing here compares versions, so the caller must pass flags that fit the latest version. The
// stable part stays at 1.1.0 whatever is passed, even beside the latest 1.0.0 of noUpdate.
QJsonObject versionAnswer(bool force, bool flexible, const QString &latest)
{
    return QJsonObject { { "force_update", force }, { "flexible_update", flexible },
        { "platform", "windows" }, { "stable", stableInfo() }, { "latest", latestInfo(latest) } };
}

} // namespace

std::shared_ptr<VersionFakeState> registerVersionRoutes(FakeService &service)
{
    auto state = std::make_shared<VersionFakeState>();
    service.route("POST", QStringLiteral("/api/v1/version"), [state](const FakeRequest &request) {
        state->received << VersionFakeState::Check { request.query.queryItemValue("lang"),
            request.body, request.header("Authorization") };
        using Fixture = VersionFakeState::Fixture;
        switch (state->fixture) {
        case Fixture::noUpdate:
            return FakeResponse::json(versionAnswer(false, false, "1.0.0"));
        case Fixture::flexible:
            return FakeResponse::json(versionAnswer(false, true, state->flexibleVersion));
        case Fixture::forced:
            return FakeResponse::json(versionAnswer(true, true, "1.2.0"));
        case Fixture::serverError:
            return FakeResponse::error(500, "Internal Server Error",
                QJsonObject { { "detail", "Version service unavailable." } });
        case Fixture::listBody:
            return FakeResponse::json(QJsonArray { versionAnswer(false, false, "1.0.0") });
        case Fixture::latestNull: {
            QJsonObject body = versionAnswer(false, true, "1.2.0");
            // Inserting under an existing key replaces its value, so "latest" stays present as
            // null while flexible_update still announces an update.
            body.insert("latest", QJsonValue::Null);
            return FakeResponse::json(body);
        }
        case Fixture::forceUpdateText: {
            QJsonObject body = versionAnswer(false, false, "1.0.0");
            // Puts a JSON string where the boolean was; the other fields keep their normal types.
            body.insert("force_update", "true");
            return FakeResponse::json(body);
        }
        case Fixture::stall:
            return FakeResponse::stall();
        }
        // The switch handles each enumerator and has no default, so this is reached only by a
        // value outside the enum.
        return FakeResponse::empty(500, "Internal Server Error");
    });
    return state;
}

} // namespace zuvo::fake
