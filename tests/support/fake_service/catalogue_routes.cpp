#include "support/fake_service/catalogue_routes.h"

#include "support/fake_service/fake_service.h"
#include "support/fake_service/image_routes.h"

#include <QDate>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace zuvo::fake {

namespace {

constexpr int titleCount = 320;

const QStringList &weekdays()
{
    static const QStringList days { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
        "Saturday", "Sunday" };
    return days;
}

// One generated title; every field follows from its number.
struct Title
{
    int n = 0;
    QString id;
    QString type;
    QString status;
    double rating = 0;
    qint64 views = 0;
    QDate released;
    // Higher is a more recent episode.
    int episodeStamp = 0;
    QString day;

    QString name(const QString &lang) const
    {
        static const QStringList adjectivesEn { "Crimson", "Silent", "Hidden", "Burning", "Frozen",
            "Wandering", "Golden", "Broken", "Endless", "Midnight", "Azure", "Iron", "Falling",
            "Starlit", "Hollow", "Wild" };
        static const QStringList nounsEn { "Blade", "Garden", "Horizon", "Spirit", "Kingdom",
            "Voyage", "Lantern", "Tide", "Academy", "Dragon", "Circuit", "Festival", "Sky",
            "Shrine", "Orchard", "Legend", "Harbor", "Echo", "Comet", "Crown" };
        static const QStringList adjectivesFa { "سرخ", "خاموش", "پنهان", "سوزان", "یخزده",
            "سرگردان", "طلایی", "شکسته", "بیپایان", "نیمهشب", "لاجوردی", "آهنین", "افتان",
            "پرستاره", "تهی", "وحشی" };
        static const QStringList nounsFa { "شمشیر", "باغ", "افق", "روح", "پادشاهی", "سفر", "فانوس",
            "موج", "آکادمی", "اژدها", "مدار", "جشن", "آسمان", "معبد", "باغستان", "افسانه", "بندر",
            "پژواک", "دنبالهدار", "تاج" };
        const int a = n % adjectivesEn.size();
        const int b = (n / adjectivesEn.size()) % nounsEn.size();
        if (lang == u"fa")
            return nounsFa.at(b) + QStringLiteral(" ") + adjectivesFa.at(a);
        return adjectivesEn.at(a) + QStringLiteral(" ") + nounsEn.at(b);
    }

    QJsonObject toJson(const QString &lang, const QString &host) const
    {
        const QString baseHost = host.startsWith(u"api.") ? host.mid(4) : host;
        const QString synopsis = lang == u"fa"
            ? QStringLiteral("داستانی دربارهٔ %1 و سفری که همه چیز را تغییر میدهد.").arg(name(lang))
            : QStringLiteral("The story of %1 and a journey that changes everything.")
                  .arg(name(lang));
        return QJsonObject {
            { "id", id },
            { "urlCover", QStringLiteral("https://m1.%1/images/covers/%2.png").arg(baseHost, id) },
            { "title", name(lang) },
            { "rating",
                QJsonObject { { "external", QString::number(rating, 'f', 1) },
                    { "final", QString::number(rating, 'f', 1) } } },
            { "status", status },
            { "type", type },
            { "views", views },
            { "broadcast",
                QJsonObject { { "day", day }, { "time", QStringLiteral("%1:30").arg(10 + n % 12) },
                    { "status", "scheduled" } } },
            { "releaseDate", QDateTime(released, QTime(12, 0), Qt::UTC).toString(Qt::ISODate) },
            { "languages", QJsonArray { "fa", "en" } },
            { "studio", QStringLiteral("Studio %1").arg(QChar('A' + n % 7)) },
            { "genres", QJsonArray { "Action", n % 2 ? "Fantasy" : "Drama" } },
            { "synopsis", synopsis },
        };
    }
};

const QList<Title> &catalogue()
{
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
            t.status = statuses.at((n / 3) % statuses.size());
            t.rating = 5.0 + ((n * 37) % 50) / 10.0;
            t.views = 1000 + (qint64(n) * 7919) % 250000;
            t.released = QDate(2010, 1, 1).addDays((n * 53) % 5400);
            t.episodeStamp = (n * 131) % 997;
            t.day = weekdays().at((n * 3) % 7);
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
    const QString day
        = airing.compare(u"today", Qt::CaseInsensitive) == 0 ? todayName(state) : airing;
    for (const Title &t : catalogue()) {
        if (!type.isEmpty() && !type.split(',').contains(t.type))
            continue;
        if (!day.isEmpty() && t.day != day)
            continue;
        out.append(t);
    }
    const QString sort = request.query.queryItemValue("sort");
    auto by = [&out](auto key) {
        std::stable_sort(out.begin(), out.end(),
            [&key](const Title &a, const Title &b) { return key(a) > key(b); });
    };
    if (sort == u"latest_episode")
        by([](const Title &t) { return t.episodeStamp; });
    else if (sort == u"latest")
        by([](const Title &t) { return t.released.toJulianDay(); });
    else if (sort == u"top_rated")
        by([](const Title &t) { return t.rating; });
    else if (sort == u"popular")
        by([](const Title &t) { return t.views; });
    return out;
}

// The fault of a request, when it applies to the asked page; none otherwise.
std::optional<FakeResponse> faultAnswer(const CatalogueFault &fault, int page)
{
    if (fault.onlyPage && *fault.onlyPage != page)
        return std::nullopt;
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
    response.delayMs = fault.delayMs + (state.delay ? state.delay(request) : 0);
    // Short-lived: an unforced repeat is served by the response cache.
    response.withHeader("Cache-Control", "max-age=60");
    return response;
}

FakeResponse answerSearch(const FakeRequest &request, const CatalogueFakeState &state)
{
    const CatalogueFault fault = state.faults.value(CatalogueFakeState::keyOf(request));
    const int page = std::max(1, request.query.queryItemValue("page").toInt());
    if (auto failed = faultAnswer(fault, page))
        return finish(*failed, state, fault, request);
    QList<Title> found = matching(request, state);
    if (fault.resultCount && *fault.resultCount < found.size())
        found = found.mid(0, *fault.resultCount);
    const QString lang = request.query.queryItemValue("lang");
    const QString host = request.host();
    QJsonArray results;
    const int from = (page - 1) * CatalogueFakeState::pageSize;
    for (int i = from; i < std::min<int>(found.size(), from + CatalogueFakeState::pageSize); ++i)
        results.append(found.at(i).toJson(lang, host));
    QJsonValue next = QJsonValue::Null;
    if (from + CatalogueFakeState::pageSize < found.size()) {
        QUrlQuery query(request.query);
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

FakeResponse answerSlider(const FakeRequest &request, const CatalogueFakeState &state)
{
    const CatalogueFault fault = state.faults.value(QStringLiteral("slider"));
    if (auto failed = faultAnswer(fault, 1))
        return finish(*failed, state, fault, request);
    const int size = fault.resultCount.value_or(CatalogueFakeState::sliderSize);
    const QString lang = request.query.queryItemValue("lang");
    QJsonArray list;
    // The best rated of the releasing titles.
    QList<Title> titles = catalogue();
    std::stable_sort(titles.begin(), titles.end(),
        [](const Title &a, const Title &b) { return a.rating > b.rating; });
    for (int i = 0; i < std::min<int>(size, titles.size()); ++i)
        list.append(titles.at(i).toJson(lang, request.host()));
    return finish(FakeResponse::json(list), state, fault, request);
}

} // namespace

QString CatalogueFakeState::keyOf(const FakeRequest &request)
{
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
    service.route("GET", QStringLiteral("/api/v1/dashboard/slider"),
        [state](const FakeRequest &request) { return answerSlider(request, *state); });
    service.route("GET", QStringLiteral("/api/v1/search"),
        [state](const FakeRequest &request) { return answerSearch(request, *state); });
    return state;
}

std::optional<QJsonObject> catalogueTitle(const QString &id, const QString &lang, const QString &host)
{
    for (const Title &t : catalogue())
        if (t.id == id)
            return t.toJson(lang, host);
    return std::nullopt;
}

QByteArray catalogueCover(const QString &id)
{
    static QHash<QString, QByteArray> drawn;
    if (const auto it = drawn.constFind(id); it != drawn.constEnd())
        return *it;
    constexpr int w = 145;
    constexpr int h = 185;
    const quint32 seed = qHash(id);
    // Sky of two hues, a sun and two hill lines, all from the title's own seed.
    const int hue = int(seed % 360);
    auto channel = [](int hueDeg, int shift, double light) {
        const double v = 0.5 + 0.5 * std::cos((hueDeg + shift) * M_PI / 180.0);
        return int(std::clamp(v * 255.0 * light, 0.0, 255.0));
    };
    const int sunX = 30 + int(seed / 7 % 85);
    const int sunY = 40 + int(seed / 11 % 40);
    const int sunR = 14 + int(seed / 13 % 14);
    QByteArray rgb(w * h * 3, Qt::Uninitialized);
    char *p = rgb.data();
    for (int y = 0; y < h; ++y) {
        const double t = double(y) / h;
        const int hill1 = int(h * 0.62 + 12 * std::sin((0 + seed % 50) * 0.1));
        for (int x = 0; x < w; ++x) {
            int r = channel(hue, 0, 0.55 + 0.45 * t), g = channel(hue, 120, 0.55 + 0.45 * t),
                b = channel(hue, 240, 0.55 + 0.45 * t);
            const int dx = x - sunX, dy = y - sunY;
            if (dx * dx + dy * dy < sunR * sunR) {
                r = 255;
                g = 236;
                b = 170;
            }
            const int ridge1 = hill1 + int(10 * std::sin(x * 0.06 + seed % 17));
            const int ridge2 = int(h * 0.78 + 8 * std::sin(x * 0.09 + seed % 23));
            if (y > ridge2) {
                r = channel(hue, 180, 0.25);
                g = channel(hue, 300, 0.25);
                b = channel(hue, 60, 0.25);
            } else if (y > ridge1) {
                r = channel(hue, 180, 0.45);
                g = channel(hue, 300, 0.45);
                b = channel(hue, 60, 0.45);
            }
            *p++ = char(r);
            *p++ = char(g);
            *p++ = char(b);
        }
    }
    const QByteArray png = encodePng(w, h, rgb);
    drawn.insert(id, png);
    return png;
}

} // namespace zuvo::fake
