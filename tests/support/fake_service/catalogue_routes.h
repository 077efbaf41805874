#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo::fake {

class FakeService;
struct FakeRequest;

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
    // The weekday "today" stands for ("Monday" ...); the service's own date when empty.
    QString today;

    // Fault key of a catalogue request.
    static QString keyOf(const FakeRequest &request);
};

// GET /api/v1/dashboard/slider, GET /api/v1/search (sort, type, lang, page; or airing_day) and
// the covers under /images/covers/<id>.png (through the image routes).
std::shared_ptr<CatalogueFakeState> registerCatalogueRoutes(FakeService &service);

// A title of the sample catalogue as its cards carry it; none for an unknown id.
std::optional<QJsonObject> catalogueTitle(const QString &id, const QString &lang, const QString &host);

// The cover picture of a title: drawn on request, kept once drawn.
QByteArray catalogueCover(const QString &id);

} // namespace zuvo::fake
