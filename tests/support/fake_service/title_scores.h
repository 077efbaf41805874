#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;

// One score per title: the catalogue's own ratings with every viewer's rating here counted in.
// Kept with the service, so every list's cards and the detail page answer the same score.
struct TitleScores
{
    struct Score
    {
        double average = 7.0;
        int count = 3;
    };

    // By viewer, then by anime id.
    QHash<QString, QHash<QString, double>> byViewer;

    // Given to two decimals; titles outside the catalogue start from 7 out of three ratings.
    Score of(const QString &animeId) const;
    std::optional<double> mine(const QString &viewer, const QString &animeId) const;
    void rate(const QString &viewer, const QString &animeId, double score);
    void remove(const QString &viewer, const QString &animeId);
};

// The scores kept with the service, made on first use.
std::shared_ptr<TitleScores> titleScoresOf(FakeService &service);

} // namespace zuvo::fake
