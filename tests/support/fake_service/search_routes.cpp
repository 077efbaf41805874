/*
 * Answers search, trending and genre requests from the sample catalogue. registerSearchRoutes
 * binds two routes to one shared state, and the search route chooses by the shape of the query
 * between the text search, the trending list and the catalogue's own answer. A text search filters
 * the titles, sorts them, caps their number and then cuts out one page. The handlers here look up
 * their endpoint's fault first: a stall or an error replaces the answer, while a delay alone is
 * put on the normal one.
 */
#include "support/fake_service/search_routes.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/title_scores.h"

#include <QJsonArray>
#include <algorithm>

namespace zuvo::fake {

namespace {

// answerTrending reads this many titles by index, so the catalogue must hold at least as many.
constexpr int trendingSize = 10;

// The language is derived from the title's number, so it is the same in every run: number 5 gives
// 5 % 4 = 1, "chinese".
QString contentLanguageOf(const CatalogueTitle &t)
{
    static const QStringList languages { "japanese", "chinese", "english", "persian" };
    return languages.at(t.n % languages.size());
}

// Cycles through six ratings where contentLanguageOf cycles through four, so the pairs of language
// and rating vary: number 5 is "chinese" and "explicit", number 9 "chinese" and "teens16".
QString ageRatingOf(const CatalogueTitle &t)
{
    static const QStringList ratings { "all", "kids7", "teens13", "teens16", "adults18",
        "explicit" };
    return ratings.at(t.n % ratings.size());
}

QString mediaFormatOf(const CatalogueTitle &t)
{
    return t.type == u"movie" ? QStringLiteral("cinema") : QStringLiteral("series");
}

// A stall wins over an error status. On nullopt the caller answers normally and must set the
// fault's delay on its own response, since only the error answer gets it here.
std::optional<FakeResponse> searchFaultAnswer(const SearchEndpointFault &fault)
{
    if (fault.stall)
        return FakeResponse::stall();
    if (fault.errorStatus) {
        FakeResponse failed = FakeResponse::error(fault.errorStatus, "Internal Server Error",
            QJsonObject { { "detail", "Search unavailable." } });
        failed.delayMs = fault.delayMs;
        return failed;
    }
    return std::nullopt;
}

// The form-decoded query of the raw target ("+" is a space), which QUrlQuery does not do.
QHash<QString, QString> formQuery(const FakeRequest &request)
{
    // A key that appears twice keeps its last value. A key without "=" is stored with an empty
    // value, so contains() still finds it.
    QHash<QString, QString> out;
    const QByteArray target = request.target;
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return out;
    for (const QByteArray &pair : target.mid(mark + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs must be replaced before the percent-decoding; the other way round, an encoded
        // plus would turn into a space too. "a+b%2Bc" becomes "a b+c".
        key.replace('+', ' ');
        value.replace('+', ' ');
        out.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
            QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return out;
}

// An empty list means no filter. Entries are compared whole, with case and spaces counting, so
// "movie" does not match the list "tv, movie".
bool inList(const QString &csv, const QString &value)
{
    return csv.isEmpty() || csv.split(QLatin1Char(',')).contains(value);
}

// A title must pass every filter given, while within one comma-separated filter a single matching
// entry is enough. The text is searched in the name of the requested language and in the English
// one, ignoring case; blank text lets every title through to the other filters.
QList<CatalogueTitle> searchMatches(const FakeRequest &request, const TitleScores &scores)
{
    const auto scoreOf = [&scores](const CatalogueTitle &t) { return scores.of(t.id).average; };
    const QHash<QString, QString> q = formQuery(request);
    auto value = [&q](const char *key) { return q.value(QString::fromLatin1(key)); };
    const QString lang = value("lang");
    const QString text = value("q").trimmed();
    const QString today = QDate::currentDate().toString(QStringLiteral("dddd"));
    QList<CatalogueTitle> out;
    for (const CatalogueTitle &t : catalogueTitles()) {
        if (!text.isEmpty() && !t.name(lang).contains(text, Qt::CaseInsensitive)
            && !t.name(QStringLiteral("en")).contains(text, Qt::CaseInsensitive))
            continue;
        const QString genres = value("genres");
        if (!genres.isEmpty()) {
            // Wanted genres are resolved to ids before the comparison. A name that resolves to no
            // genre matches nothing, so a list of only such names leaves no title.
            const QStringList own = sampleTitleGenres(t.n);
            const QStringList wanted = genres.split(QLatin1Char(','));
            if (std::none_of(wanted.begin(), wanted.end(), [&own](const QString &g) {
                    const std::optional<SampleGenre> genre = sampleGenreNamed(g);
                    return genre && own.contains(genre->id);
                }))
                continue;
        }
        if (!inList(value("status"), t.status) || !inList(value("type"), t.type)
            || !inList(value("language"), contentLanguageOf(t))
            || !inList(value("age_rating"), ageRatingOf(t))
            || !inList(value("media_format"), mediaFormatOf(t)))
            continue;
        // The score and year filters apply as soon as their key is present, and a value that is
        // not a number reads as 0. Both score bounds are inclusive.
        if (q.contains(QStringLiteral("min_score")) && scoreOf(t) < value("min_score").toDouble())
            continue;
        if (q.contains(QStringLiteral("max_score")) && scoreOf(t) > value("max_score").toDouble())
            continue;
        if (q.contains(QStringLiteral("release_year"))
            && t.released.year() != value("release_year").toInt())
            continue;
        const QString day = value("airing_day");
        // A title that does not air is dropped whichever day is asked for. The value "today" is
        // swapped for the weekday name of the local date before the comparison.
        if (!day.isEmpty() && (!t.airs() || t.day != (day == u"today" ? today : day)))
            continue;
        out.append(t);
    }
    const QString sort = value("sort");
    // Sorts in descending order by whatever the key function returns. The sort is stable, so
    // titles with equal keys keep the catalogue's order, which is also the order when the sort
    // value is missing or unknown.
    auto by = [&out](auto key) {
        std::stable_sort(out.begin(), out.end(),
            [&key](const CatalogueTitle &a, const CatalogueTitle &b) { return key(a) > key(b); });
    };
    if (sort == u"top_rated" || sort == u"score")
        by(scoreOf);
    else if (sort == u"latest")
        by([](const CatalogueTitle &t) { return t.released.toJulianDay(); });
    else if (sort == u"popular")
        by([](const CatalogueTitle &t) { return t.views; });
    return out;
}

// Pages are numbered from 1. With 45 matches and 20 per page, page 2 covers indexes 20 to 39 and
// links to page 3, since 40 < 45; page 3 covers 40 to 44 and has a null "next".
FakeResponse answerSearch(
    const FakeRequest &request, const SearchFakeState &state, const TitleScores &scores)
{
    const SearchEndpointFault fault = state.faults.value(QStringLiteral("search"));
    if (auto failed = searchFaultAnswer(fault))
        return *failed;
    QList<CatalogueTitle> found = searchMatches(request, scores);
    // The cap comes before the paging, so "count" and the "next" link describe the capped result.
    if (state.resultCount && *state.resultCount < found.size())
        found = found.mid(0, *state.resultCount);
    // A missing, non-numeric or negative page becomes the first one. A page past the end gives an
    // empty result list with a null "next".
    const int page = std::max(1, request.query.queryItemValue("page").toInt());
    const QString lang = request.query.queryItemValue("lang");
    const int size = std::max(1, state.pageSize);
    const int from = (page - 1) * size;
    QJsonArray results;
    for (int i = from; i < std::min<int>(found.size(), from + size); ++i)
        results.append(found.at(i).toJson(lang, request.host(), &scores));
    QJsonValue next = QJsonValue::Null;
    if (from + size < found.size()) {
        // Only the page number is replaced, so the text, filters, sort and language carry over to
        // the following page.
        QUrlQuery query(request.query);
        query.removeAllQueryItems("page");
        query.addQueryItem("page", QString::number(page + 1));
        next = QStringLiteral("http://%1/api/v1/search?%2")
                   .arg(request.host(), query.toString(QUrl::FullyEncoded));
    }
    FakeResponse response = FakeResponse::json(QJsonObject { { "count", int(found.size()) },
        { "next", next }, { "previous", QJsonValue::Null }, { "results", results } });
    response.delayMs = fault.delayMs;
    return response;
}

// Sorts a copy of the catalogue by views, with ties in catalogue order. "count" gives the size of
// the whole catalogue, although the answer holds only the first trendingSize titles.
FakeResponse answerTrending(
    const FakeRequest &request, const SearchFakeState &state, const TitleScores &scores)
{
    const SearchEndpointFault fault = state.faults.value(QStringLiteral("popular"));
    if (auto failed = searchFaultAnswer(fault))
        return *failed;
    QList<CatalogueTitle> titles = catalogueTitles();
    std::stable_sort(titles.begin(), titles.end(),
        [](const CatalogueTitle &a, const CatalogueTitle &b) { return a.views > b.views; });
    const QString lang = request.query.queryItemValue("lang");
    QJsonArray results;
    for (int i = 0; i < trendingSize; ++i)
        results.append(titles.at(i).toJson(lang, request.host(), &scores));
    FakeResponse response = FakeResponse::json(QJsonObject { { "count", int(titles.size()) },
        { "next", QJsonValue::Null }, { "previous", QJsonValue::Null }, { "results", results } });
    response.delayMs = fault.delayMs;
    return response;
}

// genresNullBody takes precedence over genresNumericId, as it replaces the whole list with a bare
// JSON null.
FakeResponse answerGenres(const FakeRequest &request, const SearchFakeState &state)
{
    const SearchEndpointFault fault = state.faults.value(QStringLiteral("genres"));
    if (auto failed = searchFaultAnswer(fault))
        return *failed;
    FakeResponse response;
    if (state.genresNullBody) {
        response = FakeResponse::raw("null", "application/json");
    } else {
        const bool persian = request.query.queryItemValue("lang") == u"fa";
        QJsonArray list;
        const QList<SampleGenre> &genres = sampleGenres();
        for (int i = 0; i < genres.size(); ++i) {
            const QString label = persian ? genres.at(i).fa : genres.at(i).en;
            QJsonValue id = genres.at(i).id;
            // Only the first entry changes: its id is sent as the number 1, where the other
            // entries have string ids.
            if (state.genresNumericId && i == 0)
                id = i + 1;
            list.append(QJsonObject { { "id", id }, { "label", label } });
            // A genre the service has no label for in this language.
            if (i == 3)
                list.append(QJsonObject { { "id", "99" }, { "label", "" } });
        }
        response = FakeResponse::json(list);
    }
    response.delayMs = fault.delayMs;
    return response;
}

} // namespace

// The number is used directly as an index into catalogueTitles(), and the genres found there as
// indexes into sampleGenres(), so each must lie inside its list.
QStringList sampleTitleGenres(int n)
{
    QStringList ids;
    for (int g : catalogueTitles().at(n).genres)
        ids << sampleGenres().at(g).id;
    return ids;
}

std::shared_ptr<SearchFakeState> registerSearchRoutes(
    FakeService &service, std::shared_ptr<CatalogueFakeState> catalogue)
{
    auto state = std::make_shared<SearchFakeState>();
    std::shared_ptr<TitleScores> scores = titleScoresOf(service);
    // The presence of "q" decides first, even with an empty value. A popular request that names a
    // page is not trending and goes to the catalogue's answer. The handlers read the shared state
    // at each request, so a fault set through the returned pointer takes effect on the next one.
    service.route("GET", QStringLiteral("/api/v1/search"),
        [state, catalogue, scores](const FakeRequest &request) {
            if (request.query.hasQueryItem("q"))
                return answerSearch(request, *state, *scores);
            if (request.query.queryItemValue("sort") == u"popular"
                && !request.query.hasQueryItem("page"))
                return answerTrending(request, *state, *scores);
            return answerCatalogueSearch(request, *catalogue);
        });
    service.route("GET", QStringLiteral("/api/v1/genres"),
        [state](const FakeRequest &request) { return answerGenres(request, *state); });
    return state;
}

} // namespace zuvo::fake
