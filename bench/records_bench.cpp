// Parsing a 1,000-card catalogue answer into records, against decoding the same bytes with
// nlohmann::ordered_json alone (the floor). Prints both times and their ratio.
#include "bench_report.h"
#include "core/model/anime_model.h"
#include "core/utils/json_read.h"

#include <QByteArray>

#include <cstdio>

using namespace zuvo;

namespace {

// Builds the answer as text so that both sides parse identical bytes. Each card takes its numbers
// from its index: card 2 gets id "anime-2", count 2 and views 74. Ratings come as numbers and as
// strings, and genres as a bare string and as an object, so record parsing meets both shapes.
QByteArray catalogueAnswer(int cards)
{
    QByteArray out
        = R"({"count": 5000, "next": "https://x/?page=2", "previous": null, "results": [)";
    for (int i = 0; i < cards; ++i) {
        // The comma goes before every card but the first, so no trailing comma breaks the JSON and
        // zero cards still give an empty array.
        if (i)
            out += ',';
        out += QStringLiteral(
            R"({"id": "anime-%1", "urlCover": "https://m3.zuvo.example/covers/%1.jpg",)"
            R"( "title": "Title number %1", "rating": {"external": 7.5, "user": "8.1",)"
            R"( "final": 8, "count": %1}, "status": "finished_series", "type": "series",)"
            R"( "views": %2, "broadcast": {"day": "monday", "time": "18:00",)"
            R"( "status": "scheduled", "next_airing": "2024-03-01T10:00:00Z",)"
            R"( "countdown": {"total_seconds": 3600, "days": 0, "hours": 1, "minutes": 0}},)"
            R"( "releaseDate": "2023-10-01T00:00:00", "languages": ["fa", "en"],)"
            R"( "studio": "Studio", "genres": ["Action", {"id": 3, "label": "Drama"}],)"
            R"( "synopsis": "A long enough synopsis of the show number %1 to be realistic.",)"
            R"( "avgDuration": "24m"})")
                   .arg(i)
                   .arg(i * 37)
                   .toUtf8();
    }
    out += "]}";
    return out;
}

} // namespace

int main()
{
    const QByteArray bytes = catalogueAnswer(1000);
    constexpr int rounds = 15;
    // Volatile, so the compiler must keep the sums and the parsing they depend on.
    volatile qsizetype sink = 0;

    const auto samples = bench::interleaved(
        rounds,
        [&] {
            return bench::timedMs([&] {
                const Json doc = Json::parse(bytes.begin(), bytes.end());
                sink = sink + qsizetype(doc["results"].size());
            });
        },
        [&] {
            return bench::timedMs([&] {
                const Json answer = json::parse(bytes);
                QList<AnimeModel> cards;
                // Reserved up front, so regrowing the list adds nothing to the time of making the
                // records.
                cards.reserve(qsizetype(answer["results"].size()));
                for (const Json &card : answer["results"])
                    cards.append(AnimeModel::fromJson(card));
                sink = sink + cards.size();
            });
        });

    // The card count is fixed text here: change it together with the argument to catalogueAnswer.
    std::printf("catalogue answer: %lld bytes, 1000 cards\n", static_cast<long long>(bytes.size()));
    bench::report("records", *samples, "ms");
    return 0;
}
