/*
 * Blends a title's starting rating with the ratings viewers give, and keeps one shared set of them
 * per service. Rating and removing edit byViewer, and the score is recomputed from it at each
 * call, so no stored average can go stale. titleScoresOf returns the same set for the same service
 * through a named child object that later calls find again.
 */
#include "support/fake_service/title_scores.h"

#include "support/fake_service/catalogue_routes.h"
#include "support/fake_service/fake_service.h"

#include <cmath>

namespace zuvo::fake {

namespace {

constexpr char kTitleScoresHolderName[] = "zuvo.fake.titleScores";

class TitleScoresHolder : public QObject
{
public:
    explicit TitleScoresHolder(QObject *parent)
        : QObject(parent)
        , m_scores(std::make_shared<TitleScores>())
    {
        setObjectName(QLatin1String(kTitleScoresHolderName));
    }
    std::shared_ptr<TitleScores> scores() const { return m_scores; }

private:
    std::shared_ptr<TitleScores> m_scores;
};

} // namespace

TitleScores::Score TitleScores::of(const QString &animeId) const
{
    Score score;
    // A rest that is not a number parses to 0 and fails the range check, so such an id keeps the
    // default of 7.0 out of 3.
    const int n = animeId.mid(1).toInt();
    const QList<CatalogueTitle> &titles = catalogueTitles();
    // Few enough ratings that one more shows in the one-decimal score.
    if (animeId.startsWith(QLatin1Char('a')) && n >= 1 && n <= titles.size())
        score = { titles.at(n - 1).rating, 3 + n % 4 };
    double sum = score.average * score.count;
    for (const QHash<QString, double> &ratings : byViewer)
        if (const auto it = ratings.constFind(animeId); it != ratings.constEnd()) {
            sum += *it;
            ++score.count;
        }
    // The count is at least 3 here, so the division is defined. One rating of 10 on the default
    // gives (21 + 10) / 4 = 7.75.
    score.average = std::round(sum / score.count * 100) / 100;
    return score;
}

std::optional<double> TitleScores::mine(const QString &viewer, const QString &animeId) const
{
    const QHash<QString, double> ratings = byViewer.value(viewer);
    if (const auto it = ratings.constFind(animeId); it != ratings.constEnd())
        return *it;
    return std::nullopt;
}

void TitleScores::rate(const QString &viewer, const QString &animeId, double score)
{
    byViewer[viewer].insert(animeId, score);
}

void TitleScores::remove(const QString &viewer, const QString &animeId)
{
    byViewer[viewer].remove(animeId);
}

std::shared_ptr<TitleScores> titleScoresOf(FakeService &service)
{
    // Looked up by name as a plain QObject and then cast, since the holder's class declares no
    // Q_OBJECT.
    auto *holder = dynamic_cast<TitleScoresHolder *>(service.findChild<QObject *>(
        QLatin1String(kTitleScoresHolderName), Qt::FindDirectChildrenOnly));
    if (!holder)
        holder = new TitleScoresHolder(&service);
    return holder->scores();
}

} // namespace zuvo::fake
