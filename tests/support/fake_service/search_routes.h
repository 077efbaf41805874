#pragma once
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct CatalogueFakeState;

// What one search-feature endpoint does instead of answering normally.
struct SearchEndpointFault
{
    int delayMs = 0;
    // Never answers.
    bool stall = false;
    // An error answer with this status (0: none).
    int errorStatus = 0;
};

struct SearchFakeState
{
    // Keyed by endpoint: "search" (a request with "q"), "popular" (trending), "genres".
    QHash<QString, SearchEndpointFault> faults;
    // Results per search page.
    int pageSize = 20;
    // How many titles a search finds at most (all matches when absent).
    std::optional<int> resultCount;
    // The genre list answers a null body / an entry whose "id" is a number.
    bool genresNullBody = false;
    bool genresNumericId = false;
};

// GET /api/v1/search with "q" (the search feature: q, lang, page and every filter key over the
// sample catalogue), GET /api/v1/search?sort=popular&lang=.. without a page (trending: the ten
// most viewed titles) and GET /api/v1/genres?lang=.. (twelve genres and one without a label).
// Other search requests (the home rows, the airing days) keep the catalogue's answer.
std::shared_ptr<SearchFakeState> registerSearchRoutes(
    FakeService &service, std::shared_ptr<CatalogueFakeState> catalogue);

// A title's genre identifiers in the sample catalogue.
QStringList sampleTitleGenres(int titleNumber);

} // namespace zuvo::fake
