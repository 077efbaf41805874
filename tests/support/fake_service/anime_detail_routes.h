#pragma once
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct FavoriteFakeState;
struct TitleScores;

// The anime detail, favourite and rating calls; tests read what arrived and make calls fail.
struct AnimeDetailFakeState
{
    struct Fault
    {
        int delayMs = 0;
        bool stall = false;
        bool drop = false;
        int errorStatus = 0;
    };
    // Every viewer's ratings, which every list's score follows (the service's own by default).
    std::shared_ptr<TitleScores> scores;
    // The viewer an access token stands for (the token itself when unset), so that a rating
    // stays the viewer's across sign-ins.
    std::function<QString(const QString &token)> viewerOf;
    // Titles that are not airing carry a countdown and a delay (the service's switch by default).
    bool edgeCases = false;
    // Keyed by endpoint: "detail", "status", "add", "remove", "my_rating", "rate",
    // "remove_rating"; a fault under "detail/<id>" or "detail/<lang>" applies to that one only.
    QHash<QString, Fault> faults;
    // The anime ids that the detail route saw, decoded, in arrival order.
    QStringList detailIds;
    // Add answers report the anime as not a favourite (the service refusing quietly).
    bool addAnswersFalse = false;
    // The removal of a rating answers with an empty body.
    bool emptyRatingRemoval = true;
    // Sample titles carry a horizontal cover; off, they have none and the cover stands in.
    bool horizontalCovers = true;
    // Detail answers for ids outside the catalogue (keyed by id), answered in every language.
    QHash<QString, QJsonObject> extraDetails;
};

// GET /api/v1/anime/{id}?lang= for every sample title (texts per language, the airing titles'
// slots and countdowns, a few delays, cinema titles, seasons, genres as objects and text, info
// cards, covers on mirror 3's host); GET favorites/status/{id}, POST favorites, DELETE
// favorites/{favoriteId}; GET anime/{id}/my_rating, POST anime/{id}/rate, DELETE
// anime/{id}/remove_rating, per viewer. Ids arrive as one percent-encoded segment and are decoded
// here.
std::shared_ptr<AnimeDetailFakeState> registerAnimeDetailRoutes(
    FakeService &service, std::shared_ptr<FavoriteFakeState> favorites);

// The detail of a sample title in the language; none for an unknown id. With the edge cases,
// some titles that are not airing carry a countdown and a delay all the same.
std::optional<QJsonObject> sampleAnimeDetail(
    const QString &id, const QString &lang, const QString &host, bool edgeCases = false);

} // namespace zuvo::fake
