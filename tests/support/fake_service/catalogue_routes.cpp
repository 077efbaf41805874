/*
 * Generates a fixed list of sample titles from their running number and answers the search and
 * slider endpoints from it. A request's fault is looked up first and may replace the answer;
 * otherwise the titles are filtered, sorted, cut to a page and turned into cards, and finish()
 * adds the delay and the caching header. Both route handlers share one state object with the
 * caller of registerCatalogueRoutes, so a fault or date set there counts from the next request.
 * Pictures are drawn at first use and kept for the life of the process.
 */
#include "support/fake_service/catalogue_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"
#include "support/fake_service/landscape_art.h"
#include "support/fake_service/title_scores.h"

#include <QDate>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace zuvo::fake {

namespace {

// Equals the 16 adjectives times 20 nouns that CatalogueTitle::name() combines, so each title has
// a name of its own; from n = 320 on, names would repeat.
constexpr int titleCount = 320;

// Monday comes first so that an index plus one equals QDate::dayOfWeek().
const QStringList &weekdays()
{
    static const QStringList days { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday", "Sunday" };
    return days;
}

} // namespace

const QList<SampleGenre> &sampleGenres()
{
    // The id is the list's size before the append plus one, so ids follow the order of the labels.
    // catalogue() picks genres by index modulo 12, so a shorter list would leave some of those
    // indexes without an entry.
    static const QList<SampleGenre> genres = [] {
        const std::pair<const char *, const char *> labels[] = { { "Action", "اکشن" },
            { "Adventure", "ماجراجویی" }, { "Comedy", "کمدی" }, { "Drama", "درام" },
            { "Fantasy", "فانتزی" }, { "Romance", "عاشقانه" }, { "Sci-Fi", "علمی تخیلی" },
            { "Slice of Life", "برشی از زندگی" }, { "Sports", "ورزشی" }, { "Mystery", "معمایی" },
            { "Horror", "ترسناک" }, { "Supernatural", "ماوراء طبیعی" } };
        QList<SampleGenre> out;
        for (const auto &[en, fa] : labels)
            out.append({ QString::number(out.size() + 1), QString::fromUtf8(en),
                QString::fromUtf8(fa) });
        return out;
    }();
    return genres;
}

std::optional<SampleGenre> sampleGenreNamed(const QString &given)
{
    const QString name = given.trimmed();
    for (const SampleGenre &genre : sampleGenres())
        if (name == genre.id || name.compare(genre.en, Qt::CaseInsensitive) == 0
            || name == genre.fa)
            return genre;
    return std::nullopt;
}

std::optional<QJsonObject> catalogueBroadcast(
    const CatalogueTitle &title, const QString &lang, const QDateTime &now)
{
    if (!title.airs())
        return std::nullopt;
    const int weekday = int(weekdays().indexOf(title.day)) + 1;
    QDateTime next(now.date(), title.slotTime());
    // Steps to the first slot strictly after now: at exactly 10:30 on the slot's own day, a 10:30
    // slot gives next week. The loop ends only if the title's day is one of weekdays(), since an
    // unknown one would give weekday 0, which no date has.
    while (next.date().dayOfWeek() != weekday || next <= now)
        next = next.addDays(1);
    QJsonObject broadcast { { "day", title.day },
        { "time", title.slotTime().toString(QStringLiteral("HH:mm")) },
        { "status", title.delayed() ? "delayed" : "scheduled" } };
    if (title.delayed()) {
        // Moves only the episode's time; "day" and "time" above keep the regular slot.
        next = next.addDays(1);
        // By their n, titles 16, 76, 136, 196 and 316 are delayed, and only 16 and 136 of them get
        // the note.
        if (title.n % 120 == 16)
            broadcast.insert("note",
                lang == u"fa"
                    ? QStringLiteral("پخش این هفته به دلیل تعطیلات یک روز عقب افتاد.")
                    : QStringLiteral("This week's episode airs a day late for the holidays."));
    }
    // A gap under one second counts as 0 whole seconds, so the floor keeps the countdown positive.
    broadcast.insert(
        "countdown", QJsonObject { { "total_seconds", std::max<qint64>(1, now.secsTo(next)) } });
    broadcast.insert("next_airing", next.toUTC().toString(Qt::ISODate));
    return broadcast;
}

QJsonObject CatalogueTitle::toJson(
    const QString &lang, const QString &host, const TitleScores *scores) const
{
    // "api.demo" becomes "demo" and the cover's host "m1.demo"; a host without the prefix is used
    // whole.
    const QString baseHost = host.startsWith(u"api.") ? host.mid(4) : host;
    const QString synopsis = lang == u"fa"
        ? QStringLiteral("داستانی دربارهٔ %1 و سفری که همه چیز را تغییر میدهد.").arg(name(lang))
        : QStringLiteral("The story of %1 and a journey that changes everything.").arg(name(lang));
    // The viewers' score moves with their ratings; the outside one stays.
    const QString score
        = scores ? QString::number(scores->of(id).average) : QString::number(rating, 'f', 1);
    QJsonObject card {
        { "id", id },
        { "urlCover", QStringLiteral("https://m1.%1/images/covers/%2.png").arg(baseHost, id) },
        { "title", name(lang) },
        { "rating",
            QJsonObject { { "external", QString::number(rating, 'f', 1) }, { "final", score } } },
        { "status", status },
        { "type", type },
        { "views", views },
        { "releaseDate", QDateTime(released, QTime(12, 0), Qt::UTC).toString(Qt::ISODate) },
        { "languages", QJsonArray { "fa", "en" } },
        { "studio", QStringLiteral("Studio %1").arg(QChar('A' + n % 7)) },
        { "genres", QJsonArray::fromStringList(genreLabels(lang)) },
        { "synopsis", synopsis },
    };
    // Reads the real clock at each call; the state's today only steers the airing_day filter. A
    // title that does not air has no "broadcast" key at all.
    if (const auto broadcast = catalogueBroadcast(*this, lang, QDateTime::currentDateTime()))
        card.insert("broadcast", *broadcast);
    return card;
}

namespace {

using Title = CatalogueTitle;

// Ranks by the same average that toJson() shows as the final score, so the order agrees with the
// cards.
double scoreOfTitle(const Title &t, const CatalogueFakeState &state)
{
    return state.scores ? state.scores->of(t.id).average : t.rating;
}

const QList<Title> &catalogue()
{
    // Built once at the first call and constant afterwards, so references into it stay valid.
    static const QList<Title> titles = [] {
        static const QStringList types { "anime", "donghua", "anime", "donghua", "movie", "series",
            "animation" };
        static const QStringList statuses { "releasing", "finished_season", "finished_series",
            "not_yet_aired", "cancelled" };
        QList<Title> out;
        for (int n = 0; n < titleCount; ++n) {
            Title t;
            t.n = n;
            t.id = QStringLiteral("a%1").arg(n + 1);
            t.type = types.at(n % types.size());
            // Three neighbours share a status: n 0 to 2 are releasing, and n = 15 starts the round
            // again.
            t.status = statuses.at((n / 3) % statuses.size());
            // Runs from 5.0 to 9.9: n = 2 gives 74 % 50 = 24 and so 7.4.
            t.rating = 5.0 + ((n * 37) % 50) / 10.0;
            t.views = 1000 + (qint64(n) * 7919) % 250000;
            t.released = QDate(2010, 1, 1).addDays((n * 53) % 5400);
            // 131 and the prime 997 share no factor, so no two of the 320 titles have the same
            // stamp.
            t.episodeStamp = (n * 131) % 997;
            // Spread so that each day has series airing (3n alone puts every film on Saturday).
            t.day = weekdays().at((n * 3 + n / 7) % 7);
            // 6n + 3 is odd, so the two never coincide.
            t.genres = { n % 12, (n * 7 + 3) % 12 };
            out.append(t);
        }
        return out;
    }();
    return titles;
}

QString todayName(const CatalogueFakeState &state)
{
    if (!state.today.isEmpty())
        return state.today;
    return weekdays().at(QDate::currentDate().dayOfWeek() - 1);
}

QList<Title> matching(const FakeRequest &request, const CatalogueFakeState &state)
{
    QList<Title> out;
    const QString airing = request.query.queryItemValue("airing_day");
    const QString type = request.query.queryItemValue("type");
    // Only the word "today" may be in any case; a day name must be spelled as in weekdays(), and
    // another value finds nothing.
    const QString day
        = airing.compare(u"today", Qt::CaseInsensitive) == 0 ? todayName(state) : airing;
    for (const Title &t : catalogue()) {
        if (!type.isEmpty() && !type.split(',').contains(t.type))
            continue;
        if (!day.isEmpty() && (!t.airs() || t.day != day))
            continue;
        out.append(t);
    }
    const QString sort = request.query.queryItemValue("sort");
    // Sorts downwards. Equal keys keep catalogue order, which keeps pages consistent: the titles'
    // own ratings take only 50 values, so ties are common.
    auto by = [&out](auto key) {
        std::stable_sort(out.begin(), out.end(),
            [&key](const Title &a, const Title &b) { return key(a) > key(b); });
    };
    if (sort == u"latest_episode")
        by([](const Title &t) { return t.episodeStamp; });
    else if (sort == u"latest")
        by([](const Title &t) { return t.released.toJulianDay(); });
    else if (sort == u"top_rated")
        by([&state](const Title &t) { return scoreOfTitle(t, state); });
    else if (sort == u"popular")
        by([](const Title &t) { return t.views; });
    return out;
}

// The fault of a request, when it applies to the asked page; none otherwise.
std::optional<FakeResponse> faultAnswer(const CatalogueFault &fault, int page)
{
    if (fault.onlyPage && *fault.onlyPage != page)
        return std::nullopt;
    // The first fault set wins, in this order; resultCount and delayMs are applied by the
    // answering functions and finish().
    if (fault.stall)
        return FakeResponse::stall();
    if (fault.errorStatus)
        return FakeResponse::error(fault.errorStatus, "Internal Server Error",
            QJsonObject { { "detail", "Catalogue unavailable." } });
    if (fault.malformed)
        return FakeResponse::raw("{\"count\": \"many\", \"results\": {", "application/json");
    return std::nullopt;
}

FakeResponse finish(FakeResponse response, const CatalogueFakeState &state,
    const CatalogueFault &fault, const FakeRequest &request)
{
    // Assigns rather than adds, so it must run before FakeService adds its own prefix delays. A
    // stalled answer ignores the delay.
    response.delayMs = fault.delayMs + (state.delay ? state.delay(request) : 0);
    // Short-lived: an unforced repeat is served by the response cache.
    response.withHeader("Cache-Control", "max-age=60");
    return response;
}

} // namespace

FakeResponse answerCatalogueSearch(const FakeRequest &request, const CatalogueFakeState &state)
{
    const CatalogueFault fault = state.faults.value(CatalogueFakeState::keyOf(request));
    // A missing, non-numeric or negative page counts as 1.
    const int page = std::max(1, request.query.queryItemValue("page").toInt());
    if (auto failed = faultAnswer(fault, page))
        return finish(*failed, state, fault, request);
    QList<Title> found = matching(request, state);
    // Cutting before paging keeps count and next in step: with 25, page 1 holds 20 titles and a
    // next link, and page 2 the other 5. A number above the real one changes nothing.
    if (fault.resultCount && *fault.resultCount < found.size())
        found = found.mid(0, *fault.resultCount);
    const QString lang = request.query.queryItemValue("lang");
    const QString host = request.host();
    QJsonArray results;
    const int from = (page - 1) * CatalogueFakeState::pageSize;
    for (int i = from; i < std::min<int>(found.size(), from + CatalogueFakeState::pageSize); ++i)
        results.append(found.at(i).toJson(lang, host, state.scores.get()));
    QJsonValue next = QJsonValue::Null;
    if (from + CatalogueFakeState::pageSize < found.size()) {
        QUrlQuery query(request.query);
        // The link repeats the request's filters; the old page has to go first or the query would
        // hold two.
        query.removeAllQueryItems("page");
        query.addQueryItem("page", QString::number(page + 1));
        next = QStringLiteral("http://%1/api/v1/search?%2")
                   .arg(host, query.toString(QUrl::FullyEncoded));
    }
    QJsonValue previous = QJsonValue::Null;
    if (page > 1)
        previous = QStringLiteral("http://%1/api/v1/search?page=%2").arg(host).arg(page - 1);
    return finish(FakeResponse::json(QJsonObject { { "count", int(found.size()) }, { "next", next },
                      { "previous", previous }, { "results", results } }),
        state, fault, request);
}

namespace {

FakeResponse answerSlider(const FakeRequest &request, const CatalogueFakeState &state)
{
    const CatalogueFault fault = state.faults.value(QStringLiteral("slider"));
    if (auto failed = faultAnswer(fault, 1))
        return finish(*failed, state, fault, request);
    const int size = fault.resultCount.value_or(CatalogueFakeState::sliderSize);
    const QString lang = request.query.queryItemValue("lang");
    QJsonArray list;
    // The best rated titles.
    QList<Title> titles = catalogue();
    // Sorts a copy, so the catalogue's own order stays for the other routes.
    std::stable_sort(titles.begin(), titles.end(), [&state](const Title &a, const Title &b) {
        return scoreOfTitle(a, state) > scoreOfTitle(b, state);
    });
    for (int i = 0; i < std::min<int>(size, titles.size()); ++i) {
        // A slide shows its title's wide picture.
        QJsonObject slide = titles.at(i).toJson(lang, request.host(), state.scores.get());
        slide["urlCover"] = slide.value("urlCover").toString().replace(
            QStringLiteral("/images/covers/"), QStringLiteral("/images/banners/"));
        list.append(slide);
    }
    return finish(FakeResponse::json(list), state, fault, request);
}

} // namespace

QString CatalogueFakeState::keyOf(const FakeRequest &request)
{
    // The checks go from special to general: airing_day wins over sort and type. A request with a
    // type but no sort gives a key like "/anime".
    if (request.path.endsWith(u"/slider"))
        return QStringLiteral("slider");
    if (request.query.hasQueryItem("airing_day"))
        return QStringLiteral("airing");
    const QString type = request.query.queryItemValue("type");
    const QString sort = request.query.queryItemValue("sort");
    return type.isEmpty() ? sort : sort + QLatin1Char('/') + type;
}

std::shared_ptr<CatalogueFakeState> registerCatalogueRoutes(FakeService &service)
{
    auto state = std::make_shared<CatalogueFakeState>();
    state->scores = titleScoresOf(service);
    // Each handler holds the shared pointer, so the state lives as long as the routes even when
    // the caller lets go of the result.
    service.route("GET", QStringLiteral("/api/v1/dashboard/slider"),
        [state](const FakeRequest &request) { return answerSlider(request, *state); });
    service.route("GET", QStringLiteral("/api/v1/search"),
        [state](const FakeRequest &request) { return answerCatalogueSearch(request, *state); });
    return state;
}

std::optional<QJsonObject> catalogueTitle(
    const QString &id, const QString &lang, const QString &host, const TitleScores *scores)
{
    for (const Title &t : catalogue())
        if (t.id == id)
            return t.toJson(lang, host, scores);
    return std::nullopt;
}

const QList<CatalogueTitle> &catalogueTitles()
{
    return catalogue();
}

QByteArray catalogueCover(const QString &id)
{
    // Keyed by id alone because the size is fixed per function. The hash has no lock, so calls
    // must come from one thread.
    static QHash<QString, QByteArray> drawn;
    if (const auto it = drawn.constFind(id); it != drawn.constEnd())
        return *it;
    // The size of the largest card that shows it.
    const QByteArray png = drawLandscapePng(290, 370, qHash(id));
    drawn.insert(id, png);
    return png;
}

QByteArray catalogueBanner(const QString &id)
{
    static QHash<QString, QByteArray> drawn;
    if (const auto it = drawn.constFind(id); it != drawn.constEnd())
        return *it;
    // The home carousel's slide in the default window (1280 wide: 0.92 of it, at most 400 high).
    const QByteArray png = drawLandscapePng(1178, 400, qHash(id));
    drawn.insert(id, png);
    return png;
}

QByteArray catalogueBackdrop(const QString &id)
{
    static QHash<QString, QByteArray> drawn;
    if (const auto it = drawn.constFind(id); it != drawn.constEnd())
        return *it;
    // The detail page's backdrop spans the page: a 1280-wide window at 200 % takes 2560 pixels
    // across, and the hero is about half as high as wide.
    const QByteArray png = drawLandscapePng(2560, 1280, qHash(id) ^ 0x5bd1e995u);
    // The XOR above gives the drawing another number than cover and banner get, which both pass
    // the plain hash.
    drawn.insert(id, png);
    return png;
}

} // namespace zuvo::fake
