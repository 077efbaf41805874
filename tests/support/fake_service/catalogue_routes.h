#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct FakeRequest;
struct FakeResponse;
struct TitleScores;

// What one catalogue answer does instead of (or besides) answering normally.
struct CatalogueFault
{
    // How many titles the query finds in all (the real number when absent).
    std::optional<int> resultCount;
    // An error answer with this status (0: none).
    int errorStatus = 0;
    // 200 with a body that is not the expected JSON.
    bool malformed = false;
    // Never answers.
    bool stall = false;
    int delayMs = 0;
    // The fault applies to this page only (all pages when absent).
    std::optional<int> onlyPage;
};

// The sample catalogue: a few hundred generated titles of every type and status, airing on every
// weekday, with titles per language and a generated cover each.
struct CatalogueFakeState
{
    static constexpr int pageSize = 20;
    static constexpr int sliderSize = 8;

    // Keyed by endpoint: "slider", "airing" (any airing_day search), or a row's sort value,
    // followed by "/" and the type when the row has one ("latest_episode", "popular/donghua").
    QHash<QString, CatalogueFault> faults;
    // Extra delay per request, for answer order across requests (0: none).
    std::function<int(const FakeRequest &)> delay;
    // The score every card carries.
    std::shared_ptr<TitleScores> scores;
    // The weekday "today" stands for ("Monday" ...); the service's own date when empty.
    QString today;

    // Fault key of a catalogue request.
    static QString keyOf(const FakeRequest &request);
};

// The genres of the sample catalogue, identified by their number ("1" ... "12") and labelled per
// language; the cards, the detail pages, the genre list and the search filters all read them here.
struct SampleGenre
{
    QString id;
    QString en;
    QString fa;

    QString label(const QString &lang) const { return lang == u"fa" ? fa : en; }
};
const QList<SampleGenre> &sampleGenres();
// The genre a filter value names: its id, or its label in either language (any case).
std::optional<SampleGenre> sampleGenreNamed(const QString &given);

// One generated title of the sample catalogue; every field follows from its number.
struct CatalogueTitle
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
    // Indexes into sampleGenres(), two different ones per title.
    QList<int> genres;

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

    QStringList genreLabels(const QString &lang) const
    {
        QStringList out;
        for (int g : genres)
            out << sampleGenres().at(g).label(lang);
        return out;
    }

    // Airing: a series whose status is releasing. Only these have a weekly slot.
    bool airs() const { return status == u"releasing" && type != u"movie"; }
    // The slot's time of day on its weekday, in the service's local time.
    QTime slotTime() const { return QTime(10 + n % 12, 30); }
    // This week's episode comes a day after the slot.
    bool delayed() const { return airs() && n % 60 == 16; }

    // The card; its score is the one `scores` keeps (the catalogue's own without it).
    QJsonObject toJson(
        const QString &lang, const QString &host, const TitleScores *scores = nullptr) const;
};

// The titles in catalogue order, for routes that answer from the same catalogue.
const QList<CatalogueTitle> &catalogueTitles();
// The broadcast of an airing title as of `now`: its weekly slot, its status ("delayed" with a
// note on some), the countdown to the next episode and that episode's time; none for a title
// that does not air.
std::optional<QJsonObject> catalogueBroadcast(
    const CatalogueTitle &title, const QString &lang, const QDateTime &now);
// The answer of GET /api/v1/search for the home rows and the airing days.
FakeResponse answerCatalogueSearch(const FakeRequest &request, const CatalogueFakeState &state);

// GET /api/v1/dashboard/slider, GET /api/v1/search (sort, type, lang, page; or airing_day) and
// the pictures under /images/covers/<id>.png and the slider's /images/banners/<id>.png (through
// the image routes).
std::shared_ptr<CatalogueFakeState> registerCatalogueRoutes(FakeService &service);

// A title of the sample catalogue as its cards carry it; none for an unknown id.
std::optional<QJsonObject> catalogueTitle(const QString &id, const QString &lang,
    const QString &host, const TitleScores *scores = nullptr);

// The cover picture of a title: drawn on request, kept once drawn.
QByteArray catalogueCover(const QString &id);
// The wide picture of a title that the slider shows: drawn on request, kept once drawn.
QByteArray catalogueBanner(const QString &id);
// The horizontal cover of a title that its detail page shows behind it: drawn on request, kept
// once drawn.
QByteArray catalogueBackdrop(const QString &id);

} // namespace zuvo::fake
