/*
 * Answers the fake service's requests for title details, ratings and favourites under /api/v1/.
 * The three handlers share one AnimeDetailFakeState, which is returned so that a test can inject
 * faults, delays and ready-made details while the service runs. Sample details are derived from
 * the title's catalogue card and number, then the detail route puts in the current scores, so a
 * rating shows in the next answer. Ratings and favourites need a bearer token; details do not.
 */
#include "support/fake_service/anime_detail_routes.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/favorite_routes.h"
#include "support/fake_service/title_scores.h"

#include <QJsonArray>
#include <QUrl>

namespace zuvo::fake {

namespace {

// The raw path's segments after "/api/v1/", each decoded: an encoded "/" stays inside its segment.
QStringList rawSegments(const FakeRequest &request)
{
    QByteArray path = request.target;
    if (const qsizetype query = path.indexOf('?'); query >= 0)
        path.truncate(query);
    if (const qsizetype fragment = path.indexOf('#'); fragment >= 0)
        path.truncate(fragment);
    const QByteArray prefix = "/api/v1/";
    // A foreign prefix gives an empty list, which the handlers below turn into a 404.
    if (!path.startsWith(prefix))
        return {};
    QStringList out;
    // Splitting comes before decoding: "anime/a%2Fb/rate" gives "anime", "a/b" and "rate", where
    // decoding first would give four pieces.
    for (const QByteArray &piece : path.mid(prefix.size()).split('/'))
        out << QUrl::fromPercentEncoding(piece);
    return out;
}

FakeResponse notAuthenticated()
{
    return FakeResponse::error(401, "Unauthorized",
        QJsonObject { { "detail", "Authentication credentials were not provided." },
            { "code", "not_authenticated" } });
}

// The answer that a fault set for this key forces, or none. Stall wins over drop, and drop over an
// error status. A fault that sets only a delay yields no answer here, so the request goes on as
// normal.
std::optional<FakeResponse> faultOf(const AnimeDetailFakeState &state, const QString &key)
{
    if (!state.faults.contains(key))
        return std::nullopt;
    const AnimeDetailFakeState::Fault fault = state.faults.value(key);
    if (fault.stall)
        return FakeResponse::stall();
    if (fault.drop)
        return FakeResponse::drop();
    if (fault.errorStatus)
        return FakeResponse::error(fault.errorStatus, "Internal Server Error",
            QJsonObject { { "detail", "Anime service unavailable." } });
    return std::nullopt;
}

// Delays add up over the keys: 100 ms on "detail" and 50 ms on "detail/en" hold an English answer
// back for 150 ms.
int delayOf(const AnimeDetailFakeState &state, const QStringList &keys)
{
    int delay = 0;
    for (const QString &key : keys)
        delay += state.faults.value(key).delayMs;
    return delay;
}

QJsonObject ratingAnswer(
    const AnimeDetailFakeState &state, const QString &animeId, std::optional<double> score)
{
    QJsonObject out { { "has_rated", score.has_value() },
        { "average_score", state.scores->of(animeId).average } };
    // The rating object is present only with a score. Its id lies between 900 and 998 and comes
    // from the title alone, so two viewers' ratings of one title carry the same id.
    if (score)
        out.insert("rating",
            QJsonObject { { "id", 900 + int(qHash(animeId) % 99) }, { "score", *score } });
    return out;
}

} // namespace

std::optional<QJsonObject> sampleAnimeDetail(
    const QString &id, const QString &lang, const QString &host, bool edgeCases)
{
    const std::optional<QJsonObject> card = catalogueTitle(id, lang, host);
    if (!card)
        return std::nullopt;
    // The number after the id's first character drives every variation below, so a title looks the
    // same on each request. It counts from one, hence the n - 1 when indexing the catalogue.
    const int n = id.mid(1).toInt();
    const bool fa = lang == u"fa";
    const QString baseHost = host.startsWith(u"api.") ? host.mid(4) : host;
    // Titles 5, 12, 19 and so on are films: they get a longer duration and a single season.
    const bool cinema = n % 7 == 5;
    // The user scores here come from a fresh TitleScores; the detail route overwrites them with
    // those of the running service.
    QJsonObject out {
        { "id", id },
        { "title", card->value("title") },
        { "description",
            fa ? QStringLiteral("داستان کامل %1: سفری طولانی از میان "
                                "سرزمین‌های "
                                "ناشناخته.")
                     .arg(card->value("title").toString())
               : QStringLiteral("The full story of %1: a long journey across unknown lands.")
                     .arg(card->value("title").toString()) },
        // Covers name mirror 3, which serves no pictures; the client moves them.
        { "cover_image", QStringLiteral("https://m3.%1/images/covers/%2.png").arg(baseHost, id) },
        { "cover_image_horizontal",
            QStringLiteral("https://m3.%1/images/backdrops/%2.png").arg(baseHost, id) },
        { "status", card->value("status") },
        { "type", card->value("type") },
        { "release_date", card->value("releaseDate") },
        { "media_format", cinema ? "movie" : "series" },
        { "animation_format", "2D" },
        { "age_rating", "PG-13" },
        { "duration_per_episode", cinema ? 110 : 24 },
        { "views_count", card->value("views") },
        { "external_score", card->value("rating").toObject().value("external") },
        { "user_score_avg", TitleScores().of(id).average },
        { "user_score_count", TitleScores().of(id).count },
        { "language", QJsonArray { "fa", "en" } },
        { "broadcast_network",
            QJsonObject { { "id", "studio" }, { "label", card->value("studio") } } },
        { "is_airing", card->contains("broadcast") },
    };
    // Genres as objects on even titles, as their labels on odd ones.
    QJsonArray genres;
    for (int g : catalogueTitles().at(n - 1).genres) {
        const SampleGenre &genre = sampleGenres().at(g);
        // Both shapes are served so that a client has to read either one.
        if (n % 2 == 0)
            genres.append(QJsonObject { { "id", genre.id }, { "label", genre.label(lang) } });
        else
            genres.append(genre.label(lang));
    }
    out.insert("genres", genres);
    // An airing title's slot and countdown are its card's.
    if (card->contains("broadcast")) {
        out.insert("broadcast", card->value("broadcast"));
    } else if (edgeCases && !cinema && (n % 3 == 0 || n % 4 == 1)) {
        // A finished or cancelled series whose broadcast still counts down or says it is late.
        const CatalogueTitle &title = catalogueTitles().at(n - 1);
        QJsonObject broadcast { { "day", title.day },
            { "time", title.slotTime().toString(QStringLiteral("HH:mm")) },
            { "status", "scheduled" } };
        // Title 9 shows all the extras: 9 % 5 = 4 days and 9 % 7 = 2 hours give 345600 + 7200 +
        // 754 = 353554 seconds, and it is also delayed with a note. The fixed 754 keeps a
        // countdown above zero.
        if (n % 3 == 0)
            broadcast.insert("countdown",
                QJsonObject { { "total_seconds", 86400 * (n % 5) + 3600 * (n % 7) + 754 } });
        // Replaces the "scheduled" set above. Of the delayed titles only every other one explains
        // itself: 9 has a note, 13 has none.
        if (n % 4 == 1) {
            broadcast.insert("status", "delayed");
            if (n % 8 == 1)
                broadcast.insert("note",
                    fa ? QStringLiteral("پخش این هفته به دلیل تعطیلات یک روز عقب افتاد.")
                       : QStringLiteral("This week's episode airs a day late for the holidays."));
        }
        out.insert("broadcast", broadcast);
    }
    // Seasons: one, two, none marked default, or (a few titles) none at all.
    if (!cinema) {
        QJsonArray seasons;
        // An even number gives one season and an odd one two. Title 97 would have none, while 47
        // is a film and does not come here.
        const int count = n % 50 == 47 ? 0 : 1 + n % 2;
        // The last season is the default, so title 9 opens on season 2. Where n % 5 is 2, as for
        // title 7, no season is marked and the client must choose.
        for (int s = 1; s <= count; ++s)
            seasons.append(QJsonObject { { "id", QStringLiteral("%1-s%2").arg(id).arg(s) },
                { "season_number", s }, { "title", QStringLiteral("Season %1").arg(s) },
                { "is_default", n % 5 != 2 && s == count } });
        out.insert("seasons", seasons);
        // Twelve episodes a season: 24 for title 9, 0 where there are no seasons. Films carry no
        // episode_count.
        out.insert("episode_count", count * 12);
    } else {
        // A film is one season of one episode.
        out.insert("seasons",
            QJsonArray { QJsonObject { { "id", id + QStringLiteral("-s1") }, { "season_number", 1 },
                { "title", QStringLiteral("Movie") }, { "is_default", true } } });
    }
    return out;
}

// Registers the handlers and returns their shared state. Each handler holds its own reference, so
// the state stays valid for the routes even if the caller drops the result.
std::shared_ptr<AnimeDetailFakeState> registerAnimeDetailRoutes(
    FakeService &service, std::shared_ptr<FavoriteFakeState> favorites)
{
    auto state = std::make_shared<AnimeDetailFakeState>();
    state->scores = titleScoresOf(service);
    state->edgeCases = service.edgeCases();
    const QString base = QStringLiteral("/api/v1/");

    // One handler under anime/: the id is one raw segment that may hold an encoded "/".
    service.route("*", base + "anime/*", [state](const FakeRequest &request) {
        const QStringList segments = rawSegments(request);
        if (segments.size() < 2)
            return FakeResponse::error(
                404, "Not Found", QJsonObject { { "detail", "Not found." } });
        const QString id = segments.at(1);
        // Further segments are joined again, so a longer path such as "rate/x" matches no action
        // and ends as a 404.
        const QString action = segments.mid(2).join(QLatin1Char('/'));
        const QString token = bearerToken(request);
        if (action.isEmpty() && request.method == "GET") {
            // Noted before any fault is applied, so failed and stalled requests are counted too.
            state->detailIds << id;
            const QString lang = request.query.queryItemValue("lang");
            // From general to specific: a fault can hit every detail, one title or one language.
            // The first key with a forced answer decides, but the delays of all three still apply.
            const QStringList keys { "detail", "detail/" + id, "detail/" + lang };
            for (const QString &key : keys)
                if (auto failed = faultOf(*state, key)) {
                    failed->delayMs = delayOf(*state, keys);
                    return *failed;
                }
            // A detail supplied by the test takes precedence over the sample and can use an id the
            // catalogue does not know.
            std::optional<QJsonObject> detail = state->extraDetails.contains(id)
                ? std::optional<QJsonObject>(state->extraDetails.value(id))
                : sampleAnimeDetail(id, lang, request.host(), state->edgeCases);
            if (!detail)
                return FakeResponse::error(
                    404, "Not Found", QJsonObject { { "detail", "Not found." } });
            // Supplied details go out untouched; only samples lose the horizontal cover and
            // receive the current scores.
            if (!state->extraDetails.contains(id)) {
                if (!state->horizontalCovers)
                    detail->remove("cover_image_horizontal");
                const TitleScores::Score score = state->scores->of(id);
                detail->insert("user_score_avg", score.average);
                detail->insert("user_score_count", score.count);
            }
            FakeResponse response = FakeResponse::json(*detail);
            response.delayMs = delayOf(*state, keys);
            // Signed-out answers may be kept a while.
            if (token.isEmpty())
                response.withHeader("Cache-Control", "max-age=60");
            return response;
        }
        const QString key = action == u"my_rating" ? QStringLiteral("my_rating")
            : action == u"rate"                    ? QStringLiteral("rate")
            : action == u"remove_rating"           ? QStringLiteral("remove_rating")
                                                   : QString();
        // Checked before the token, so an unknown action is a 404 for signed-out callers as well.
        if (key.isEmpty())
            return FakeResponse::error(
                404, "Not Found", QJsonObject { { "detail", "Not found." } });
        if (token.isEmpty())
            return notAuthenticated();
        if (auto failed = faultOf(*state, key))
            return *failed;
        // Without a viewerOf function the token itself identifies the viewer, so two tokens then
        // mean two separate sets of ratings.
        const QString viewer = state->viewerOf ? state->viewerOf(token) : token;
        if (key == u"my_rating" && request.method == "GET")
            return FakeResponse::json(ratingAnswer(*state, id, state->scores->mine(viewer, id)));
        if (key == u"rate" && request.method == "POST") {
            // A body without a numeric score reads as 0, and that is what gets recorded.
            const double score = request.jsonBody().value("score").toDouble();
            state->scores->rate(viewer, id, score);
            // Built after the score is stored, so the average in the answer already includes it.
            return FakeResponse::json(ratingAnswer(*state, id, score));
        }
        if (key == u"remove_rating" && request.method == "DELETE") {
            state->scores->remove(viewer, id);
            // Removal can answer with an empty 204 or with a JSON body, so a test can check that
            // the client copes with both.
            if (state->emptyRatingRemoval)
                return FakeResponse::empty(204, "No Content");
            return FakeResponse::json(ratingAnswer(*state, id, std::nullopt));
        }
        // Reached by a known action with the wrong method, such as GET on "rate".
        return FakeResponse::error(
            405, "Method Not Allowed", QJsonObject { { "detail", "Method not allowed." } });
    });

    service.route("*", base + "favorites/*", [state, favorites](const FakeRequest &request) {
        const QStringList segments = rawSegments(request);
        const QString token = bearerToken(request);
        if (token.isEmpty())
            return notAuthenticated();
        if (segments.size() == 3 && segments.at(1) == u"status" && request.method == "GET") {
            if (auto failed = faultOf(*state, "status"))
                return *failed;
            // A not-favourite answer carries no id.
            if (const FavoriteFakeState::Entry *entry = favorites->find(favorites->viewerOf(token), segments.at(2)))
                return FakeResponse::json(QJsonObject { { "is_favorited", true },
                    { "favorite", QJsonObject { { "id", entry->id } } } });
            return FakeResponse::json(QJsonObject { { "is_favorited", false } });
        }
        if (segments.size() == 2 && request.method == "DELETE") {
            if (auto failed = faultOf(*state, "remove"))
                return *failed;
            // A reference, so the removal changes the viewer's stored list and not a copy. Only
            // this viewer's entries are searched, so another viewer's id is a 404.
            QList<FavoriteFakeState::Entry> &entries = favorites->entriesOf(favorites->viewerOf(token));
            const qint64 id = segments.at(1).toLongLong();
            const qsizetype before = entries.size();
            entries.removeIf(
                [id](const FavoriteFakeState::Entry &entry) { return entry.id == id; });
            // An unchanged size means that nothing matched: deleting the same favourite twice
            // gives 204, then 404.
            if (entries.size() == before)
                return FakeResponse::error(
                    404, "Not Found", QJsonObject { { "detail", "Not found." } });
            return FakeResponse::empty(204, "No Content");
        }
        return FakeResponse::error(404, "Not Found", QJsonObject { { "detail", "Not found." } });
    });

    service.route("POST", base + "favorites", [state, favorites](const FakeRequest &request) {
        const QString token = bearerToken(request);
        if (token.isEmpty())
            return notAuthenticated();
        if (auto failed = faultOf(*state, "add"))
            return *failed;
        // Reports that nothing was created and stores nothing, although the request itself
        // succeeds.
        if (state->addAnswersFalse)
            return FakeResponse::json(QJsonObject { { "created", false } });
        const QString animeId = request.jsonBody().value("anime_id").toString();
        const QString viewer = favorites->viewerOf(token);
        // Adding a title again returns the entry already there with its old id, still as a 201, so
        // repeated requests leave no duplicates.
        const FavoriteFakeState::Entry *existing = favorites->find(viewer, animeId);
        const FavoriteFakeState::Entry entry
            = existing ? *existing : favorites->add(viewer, animeId);
        return FakeResponse::json(
            QJsonObject { { "created", true }, { "id", entry.id } }, 201, "Created");
    });
    return state;
}

} // namespace zuvo::fake
