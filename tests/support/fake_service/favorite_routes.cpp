/*
 * Keeps a list of favourite titles per viewer and serves it page by page to callers with a bearer
 * token. A request's token is resolved to a viewer, whose list is created from the seeds on first
 * use, and each entry on the page is filled from its stored title object or from the catalogue.
 * The handler and the caller share one state, so entries and faults changed between requests take
 * effect on the next one.
 */
#include "support/fake_service/favorite_routes.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/title_scores.h"

#include <QJsonArray>
#include <algorithm>

namespace zuvo::fake {

namespace {

FakeResponse favoriteNotAuthenticated()
{
    return FakeResponse::error(401, "Unauthorized",
        QJsonObject { { "detail", "Authentication credentials were not provided." },
            { "code", "not_authenticated" } });
}

} // namespace

// Returns an empty string for anything that is not a usable token. The prefix match is
// case-sensitive and its 7 characters are cut off: "Bearer abc" gives "abc", while "bearer abc"
// and "Bearer null" give nothing.
QString bearerToken(const FakeRequest &request)
{
    const QByteArray header = request.header("Authorization");
    if (!header.startsWith("Bearer "))
        return {};
    const QString token = QString::fromUtf8(header.mid(7)).trimmed();
    return token == u"null" ? QString() : token;
}

// Without a session, or when it knows no user for the token, the token itself names the viewer, so
// each such token has its own list.
QString FavoriteFakeState::viewerOf(const QString &token) const
{
    const QString user = session ? session->userOf(token) : QString();
    return user.isEmpty() ? token : user;
}

QList<FavoriteFakeState::Entry> &FavoriteFakeState::entriesOf(const QString &viewer)
{
    // Seeds are copied once per viewer. Later changes to them have no effect on that viewer, and a
    // list emptied afterwards stays empty because its key remains.
    if (!byViewer.contains(viewer)) {
        QList<Entry> &seeded = byViewer[viewer];
        for (const QString &animeId : seeds.value(viewer))
            seeded.append(Entry { nextId++, animeId, {} });
    }
    return byViewer[viewer];
}

FavoriteFakeState::Entry FavoriteFakeState::add(
    const QString &viewer, const QString &animeId, const QJsonObject &anime)
{
    // The id is taken before entriesOf() may seed the list: with nextId at 10 and two seeds, a new
    // viewer's added entry gets 10 and the seeds 11 and 12.
    Entry entry { nextId++, animeId, anime };
    entriesOf(viewer).prepend(entry);
    return entry;
}

// Seeds the viewer's list if needed. The pointer leads into the stored list, so it must not be
// kept across additions or removals.
FavoriteFakeState::Entry *FavoriteFakeState::find(const QString &viewer, const QString &animeId)
{
    for (Entry &entry : entriesOf(viewer))
        if (entry.animeId == animeId)
            return &entry;
    return nullptr;
}

std::shared_ptr<FavoriteFakeState> registerFavoriteRoutes(
    FakeService &service, std::shared_ptr<SessionFakeState> session)
{
    auto state = std::make_shared<FavoriteFakeState>();
    state->session = session;
    std::shared_ptr<TitleScores> scores = titleScoresOf(service);
    service.route("GET", QStringLiteral("/api/v1/favorites"),
        [state, session, scores](const FakeRequest &request) {
            const FavoriteFakeState::Fault fault = state->faults.value(QStringLiteral("list"));
            // Run on the spot so that every early return, the 401 answers included, still passes
            // through the delay set below.
            FakeResponse response = [&] {
                const QString token = bearerToken(request);
                if (token.isEmpty())
                    return favoriteNotAuthenticated();
                // With no session any non-empty token is accepted. This check comes before the
                // faults, so a rejected token gets 401 even while a stall or error is set.
                if (session && !session->validAccess.contains(token))
                    return FakeResponse::error(401, "Unauthorized",
                        QJsonObject { { "detail", "Given token not valid for any token type" },
                            { "code", "token_not_valid" } });
                if (fault.stall)
                    return FakeResponse::stall();
                if (fault.errorStatus)
                    return FakeResponse::error(fault.errorStatus, "Internal Server Error",
                        QJsonObject { { "detail", "Favorites unavailable." } });
                const QList<FavoriteFakeState::Entry> entries
                    = state->entriesOf(state->viewerOf(token));
                // A missing, non-numeric or negative page becomes 1, since toInt() gives 0 for
                // text it cannot parse.
                const int page = std::max(1, request.query.queryItemValue("page").toInt());
                const QString lang = request.query.queryItemValue("lang");
                const int from = (page - 1) * state->pageSize;
                // With 45 entries and a page size of 20, page 3 covers indexes 40 to 44. Page 4
                // starts at 60, past the end, so the loop does not run and the results are empty.
                const int to = std::min<int>(entries.size(), from + state->pageSize);
                QJsonArray results;
                for (int i = from; i < to; ++i) {
                    const FavoriteFakeState::Entry &entry = entries.at(i);
                    // A title the catalogue does not find becomes an empty object instead of being
                    // skipped, so the page keeps its length.
                    const QJsonObject anime = entry.anime.isEmpty()
                        ? catalogueTitle(entry.animeId, lang, request.host(), scores.get())
                              .value_or(QJsonObject {})
                        : entry.anime;
                    results.append(QJsonObject { { "id", entry.id }, { "anime", anime } });
                }
                QJsonObject body { { "count", int(entries.size()) },
                    { "next",
                        to < entries.size() ? QJsonValue(
                            QStringLiteral("http://%1/api/v1/favorites?lang=%2&page=%3")
                                .arg(request.host(), lang)
                                .arg(page + 1))
                                            : QJsonValue::Null },
                    { "previous", QJsonValue::Null } };
                // This fault drops only the "results" key; the count and next link still describe
                // the full list.
                if (!fault.withoutResults)
                    body.insert("results", results);
                return FakeResponse::json(body);
            }();
            response.delayMs = fault.delayMs;
            return response;
        });
    return state;
}

} // namespace zuvo::fake
