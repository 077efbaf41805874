// The sample service as the demo runs it: every route registered, asked over HTTP. What one
// screen shows of a title, a plan or a ticket has to agree with what the others show.
#include "demo_service/demo_client.h"
#include "support/fake_service/clip_routes.h"
#include "support/fake_service/image_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryFile>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts its own service and
// asks through its own client.
class DemoCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::registerAllRoutes(service);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to
        // question a service that did not start.
        ASSERT_TRUE(service.start());
    }

    // Every page of a search, by title id.
    QStringList searchIds(const QString &query)
    {
        QStringList ids;
        // The page limit ends the walk even if the service kept naming a next page.
        for (int page = 1; page < 100; ++page) {
            const QJsonObject answer
                = client.get(QStringLiteral("/api/v1/search?%1&page=%2").arg(query).arg(page))
                      .object();
            for (const QJsonValue &card : answer.value("results").toArray())
                ids << card.toObject().value("id").toString();
            if (answer.value("next").isNull())
                break;
        }
        return ids;
    }

    // Every card of every page of a list, by title id.
    QHash<QString, QJsonObject> cardsOfList(DemoClient &asker, const QString &path)
    {
        QHash<QString, QJsonObject> cards;
        for (int page = 1; page < 100; ++page) {
            // The page number is appended with an ampersand, so the path passed in must already
            // carry a query string.
            const QJsonObject answer
                = asker.get(path + QStringLiteral("&page=%1").arg(page)).object();
            for (const QJsonValue &entry : answer.value("results").toArray()) {
                // A favourite holds its title's card.
                const QJsonObject card
                    = entry["anime"].isObject() ? entry["anime"].toObject() : entry.toObject();
                // Keyed by id: a title met twice is held once, so the size of the result counts
                // distinct titles.
                cards.insert(card["id"].toString(), card);
            }
            // Only a string counts as a next page; a null or a missing key ends the walk.
            if (!answer.value("next").isString())
                break;
        }
        return cards;
    }

    // Declared before the client, which is constructed from it and is destroyed first.
    fake::FakeService service;
    DemoClient client { service };
};

// Turns an unordered set into one sorted line, so two sets compare reliably and a failed check
// prints their ids in readable form.
std::string demoSorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list.join(QLatin1Char(' ')).toStdString();
}

// The genre ids the detail page of every title lists, through the genre list for labels.
QHash<QString, QSet<QString>> demoDetailGenres(DemoClient &client, QHash<QString, QString> *names)
{
    // A detail page may give a genre as an object with an id or as a bare label; this map turns
    // the label back into an id.
    QHash<QString, QString> idOfLabel;
    for (const QJsonValue &genre : client.get("/api/v1/genres?lang=en").json().toArray())
        idOfLabel.insert(genre["label"].toString(), genre["id"].toString());
    QHash<QString, QSet<QString>> out;
    // Titles are numbered from a1 upwards without a known end, so the first answer other than 200
    // stops the scan. A gap in the numbering would hide the titles after it.
    for (int n = 1;; ++n) {
        const QString id = QStringLiteral("a%1").arg(n);
        const DemoAnswer answer = client.get("/api/v1/anime/" + id + "?lang=en");
        if (answer.status != 200)
            break;
        names->insert(id, answer.object().value("title").toString());
        // A label missing from the map is kept as it stands, which makes it show up as a
        // difference later. A title without genres gets a name but no entry in the result.
        for (const QJsonValue &genre : answer.object().value("genres").toArray())
            out[id] << (genre.isObject() ? genre["id"].toString()
                                         : idOfLabel.value(genre.toString(), genre.toString()));
    }
    return out;
}

} // namespace

TEST_F(DemoCatalogueTest, GenreFiltersFindTheTitlesWhoseDetailPagesListTheGenre)
{
    QHash<QString, QString> names;
    const QHash<QString, QSet<QString>> genres = demoDetailGenres(client, &names);
    // Guards the expectations below, which are built from this crawl and would shrink along with
    // it.
    ASSERT_GT(genres.size(), 100);
    // A fantasy title to search for by name.
    QString fantasyName;
    // The hash has no fixed order, so the title picked can differ between runs; one that lists
    // genre 5 is enough.
    for (auto it = genres.cbegin(); it != genres.cend() && fantasyName.isEmpty(); ++it)
        if (it->contains("5"))
            fantasyName = names.value(it.key());

    struct Case
    {
        QString filter; // as the search sends it
        QSet<QString> wanted; // genre ids
        QString text;
    };
    const Case cases[] = {
        { "3", { "3" }, {} },
        { "Fantasy", { "5" }, {} },
        { QString::fromUtf8("فانتزی"), { "5" }, {} },
        { "1,5", { "1", "5" }, {} },
        { "5", { "5" }, fantasyName },
    };
    // Expected titles come from the detail pages and found ones from the search, so the two routes
    // check each other.
    for (const Case &c : cases) {
        QSet<QString> expected;
        // Sharing one wanted genre is enough: "1,5" stands for titles with genre 1, genre 5 or
        // both. A case without text puts no limit on the name.
        for (auto it = genres.cbegin(); it != genres.cend(); ++it)
            if (it->intersects(c.wanted) && names.value(it.key()).contains(c.text))
                expected << it.key();
        QUrlQuery query;
        query.addQueryItem("lang", "en");
        query.addQueryItem("q", c.text);
        query.addQueryItem("genres", c.filter);
        // The Persian label and titles with spaces have to be percent-encoded to travel in the
        // address.
        const QStringList found = searchIds(query.toString(QUrl::FullyEncoded));
        const QString label = c.filter + " " + c.text;
        // Without this check, a filter that matches nothing on either side would pass.
        EXPECT_FALSE(expected.isEmpty()) << label.toStdString();
        EXPECT_EQ(demoSorted(QSet<QString>(found.cbegin(), found.cend())), demoSorted(expected))
            << label.toStdString();
    }
}

TEST_F(DemoCatalogueTest, CardsCarryTheDetailPagesGenres)
{
    int cards = 0;
    // Labels depend on the language, so card and detail page are asked in the same one and then
    // compared as text.
    for (const char *lang : { "en", "fa" }) {
        const QString language = QString::fromLatin1(lang);
        for (const QJsonValue &value :
            client.get("/api/v1/search?sort=latest&page=1&lang=" + language)
                .object()
                .value("results")
                .toArray()) {
            const QString id = value["id"].toString();
            QSet<QString> shown;
            for (const QJsonValue &label : value["genres"].toArray())
                shown << label.toString();
            QSet<QString> listed;
            const QJsonObject detail
                = client.get("/api/v1/anime/" + id + "?lang=" + language).object();
            for (const QJsonValue &genre : detail.value("genres").toArray())
                listed << (genre.isObject() ? genre["label"].toString() : genre.toString());
            EXPECT_EQ(demoSorted(shown), demoSorted(listed)) << lang << " " << id.toStdString();
            // The labels were gathered in a set, so this asks for two different genres, not one
            // shown twice.
            EXPECT_EQ(shown.size(), 2) << id.toStdString();
            ++cards;
        }
    }
    // An empty first page would skip every check in the loop, so at least one card must have been
    // seen.
    EXPECT_GT(cards, 0);
}

TEST_F(DemoCatalogueTest, EveryScoreOfATitleComesFromOneValueAndARatingMovesIt)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    for (const char *id : { "a3", "a9", "a120" }) {
        const QString anime = QString::fromLatin1(id);
        const QJsonObject detail = client.get("/api/v1/anime/" + anime + "?lang=en").object();
        QUrlQuery query;
        query.addQueryItem("lang", "en");
        query.addQueryItem("q", detail.value("title").toString());
        QJsonObject card;
        // A search by name may bring up other titles too, so the card is picked by its id.
        for (const QJsonValue &value :
            client.get("/api/v1/search?" + query.toString(QUrl::FullyEncoded))
                .object()
                .value("results")
                .toArray())
            if (value["id"].toString() == anime)
                card = value.toObject();
        ASSERT_FALSE(card.isEmpty()) << id;
        // This score is sent as text. A missing one would read as 0 and fail against the average.
        const double shown = card.value("rating").toObject().value("final").toString().toDouble();
        const double average = detail.value("user_score_avg").toDouble();
        EXPECT_DOUBLE_EQ(average, shown) << id;
        EXPECT_DOUBLE_EQ(detail.value("external_score").toString().toDouble(), shown) << id;
        EXPECT_DOUBLE_EQ(client.get("/api/v1/anime/" + anime + "/my_rating")
                             .object()
                             .value("average_score")
                             .toDouble(),
            average)
            << id;

        // Read before the rating is sent, because the new rating raises it by one.
        const int count = detail.value("user_score_count").toInt();
        const QJsonObject rated
            = client
                  .call("POST", "/api/v1/anime/" + anime + "/rate", QJsonObject { { "score", 10 } })
                  .object();
        // The old average is weighted by its count: 8.0 from 9 ratings and a new 10 give (8.0 * 9
        // + 10) / 10 = 8.2. Rounding to two decimals can be off by 0.005, which the tolerance just
        // covers.
        const double moved = rated.value("average_score").toDouble();
        // Given to two decimals.
        EXPECT_NEAR(moved, (average * count + 10) / (count + 1), 0.0051) << id;
        // The one-decimal score the page shows moves too.
        EXPECT_NE(QString::number(moved, 'f', 1), QString::number(average, 'f', 1)) << id;
        // Asked for again to show that the new score was stored, not merely returned by the rating
        // call.
        const QJsonObject again = client.get("/api/v1/anime/" + anime + "?lang=en").object();
        EXPECT_DOUBLE_EQ(again.value("user_score_avg").toDouble(), moved) << id;
        EXPECT_EQ(again.value("user_score_count").toInt(), count + 1) << id;
    }
}

TEST_F(DemoCatalogueTest, PlansPricesDiscountsAndLabelsAgreeAndTheCouponsApply)
{
    const QJsonArray plans = client.get("/api/v1/plans?lang=en").json().toArray();
    ASSERT_FALSE(plans.isEmpty());
    for (const QJsonValue &value : plans) {
        const QJsonObject plan = value.toObject();
        const std::string slug = plan.value("slug").toString().toStdString();
        // A null final price means that the list price applies, and that one is sent as text.
        const double price = plan.value("final_price").isNull()
            ? plan.value("price_amount").toString().toDouble()
            : plan.value("final_price").toDouble();
        const int percent = plan.value("discount_percentage").toInt();
        const bool discounted = plan.value("is_discount_active").toBool();
        // A plan that does not say whether it is active counts as active.
        if (plan.value("is_active").toBool(true) && discounted) {
            // A "% OFF" label: the struck price is the one the percentage is taken off.
            EXPECT_GT(percent, 0) << slug;
            // With an original price of 1,000 and 20 percent off, the price has to be 1,000 * 80 /
            // 100 = 800.
            EXPECT_DOUBLE_EQ(price, plan.value("original_price").toDouble() * (100 - percent) / 100)
                << slug;
        } else if (plan.contains("original_price")) {
            // With no active discount on offer, an original price that differs would show a
            // reduction that does not exist.
            EXPECT_DOUBLE_EQ(plan.value("original_price").toDouble(), price) << slug;
        }
    }

    struct Case
    {
        const char *code;
        bool valid;
        double finalPrice; // for the yearly plan at 15,000,000
    };
    // From 15,000,000, SAVE20 leaves 80 percent, which is 12,000,000, and MINUS200 takes off
    // 2,000,000. A refused code leaves the full price.
    const Case cases[] = {
        { "SAVE20", true, 12000000 },
        { "MINUS200", true, 13000000 },
        { "EXPIRED", false, 15000000 },
    };
    for (const Case &c : cases) {
        const QJsonObject answer = client
                                       .call("POST", "/api/v1/coupons/validate",
                                           QJsonObject { { "plan_slug", "yearly-1" },
                                               { "coupon_code", c.code }, { "username", "demo" } })
                                       .object();
        EXPECT_EQ(answer.value("valid").toBool(), c.valid) << c.code;
        EXPECT_DOUBLE_EQ(answer.value("final_price").toDouble(), c.finalPrice) << c.code;
        // The parts of the answer must add up as well, so a refused code may not report a discount
        // beside an unreduced price.
        EXPECT_DOUBLE_EQ(
            answer.value("original_price").toDouble() - answer.value("discount_amount").toDouble(),
            c.finalPrice)
            << c.code;
    }
}

TEST_F(DemoCatalogueTest, AnsweredTicketsHoldAReplyAndTheUsersMessagesTheirName)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    const QJsonObject created = client
                                    .call("POST", "/api/v1/tickets",
                                        QJsonObject { { "subject", "Sound" },
                                            { "category", "other" }, { "message", "No sound." } })
                                    .object();
    // The sender's name comes from the signed-in account: the request itself does not send one.
    EXPECT_EQ(created["messages"][0]["sender_name"].toString(), "demo");
    int answered = 0;
    for (const QJsonValue &ticket : client.get("/api/v1/tickets").json().toArray()) {
        const QJsonArray messages = ticket["messages"].toArray();
        bool replied = false;
        for (const QJsonValue &message : messages) {
            // Stays true once a single message from the staff has been seen, wherever it stands in
            // the conversation.
            replied = replied || message["is_admin"].toBool();
            if (!message["is_admin"].toBool()) {
                EXPECT_EQ(message["sender_name"].toString(), "demo");
            }
        }
        if (ticket["status"].toString() == "answered") {
            ++answered;
            EXPECT_TRUE(replied) << ticket["id"].toString().toStdString();
        }
    }
    // Without an answered ticket in the list the reply check would never have run.
    EXPECT_GT(answered, 0);
}

TEST_F(DemoCatalogueTest, TheDefaultAvatarsAreDifferentPictures)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    const QJsonArray avatars = client.get("/api/v1/profile/avatars/defaults").json().toArray();
    // Fatal, because an empty list would make the comparison of sizes at the end pass with nothing
    // compared.
    ASSERT_GE(avatars.size(), 5);
    QSet<QByteArray> pictures;
    for (const QJsonValue &avatar : avatars) {
        const QString path = "/images/avatars/" + avatar["slug"].toString() + ".png";
        const DemoAnswer answer = client.get(path);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        // PNG files open with these four bytes. The P is no hexadecimal digit, so the escape ends
        // after 89.
        EXPECT_TRUE(answer.bytes.startsWith("\x89PNG")) << path.toStdString();
        pictures << answer.bytes;
    }
    // Identical pictures collapse into one entry of the set, so equal sizes mean that no two
    // avatars share their bytes.
    EXPECT_EQ(pictures.size(), avatars.size());
}

namespace {

// The title's card in each list that carries it: the home rows, the airing schedule of its day,
// a search by its name and the viewer's favourites.
QHash<QString, QJsonObject> demoCardsOfTitle(DemoClient &asker, const QString &id,
    const std::function<QHash<QString, QJsonObject>(DemoClient &, const QString &)> &list)
{
    const QJsonObject detail = asker.get("/api/v1/anime/" + id + "?lang=en").object();
    // The search goes by title, so it may return more than one card; the lookup by id below picks
    // the right one.
    QUrlQuery byName;
    byName.addQueryItem("lang", "en");
    byName.addQueryItem("q", detail["title"].toString());
    const QString day = detail["broadcast"]["day"].toString();
    // Each path already has a query string, as the list reader needs to append its page number.
    const std::pair<const char *, QString> lists[] = {
        { "home", QStringLiteral("/api/v1/search?sort=top_rated&lang=en") },
        { "schedule", "/api/v1/search?lang=en&airing_day=" + day },
        { "search", "/api/v1/search?" + byName.toString(QUrl::FullyEncoded) },
        { "favorites", QStringLiteral("/api/v1/favorites?lang=en") },
    };
    QHash<QString, QJsonObject> out;
    for (const auto &[name, path] : lists) {
        const QHash<QString, QJsonObject> cards = list(asker, path);
        // Only lists that hold the title enter the result, so its keys tell a caller where the
        // title appears.
        if (cards.contains(id))
            out.insert(QString::fromLatin1(name), cards.value(id));
    }
    return out;
}

double demoCardScore(const QJsonObject &card)
{
    // A missing key at either level yields an undefined value, which ends up as a score of 0
    // rather than an error.
    return card["rating"]["final"].toString().toDouble();
}

} // namespace

TEST_F(DemoCatalogueTest, ARatingMovesTheOneScoreEveryListServesEvenForTheNextSession)
{
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    // The helper above is a free function and cannot reach the fixture's protected member, so the
    // call is handed over as a lambda.
    const auto list
        = [this](DemoClient &asker, const QString &path) { return cardsOfList(asker, path); };
    // An airing favourite: every list carries it.
    QString id;
    // The loop runs on after a match, but the empty check keeps the first id found. The status and
    // the broadcast day are both needed for the title to appear in a day's schedule.
    for (const QJsonObject &card : cardsOfList(client, "/api/v1/favorites?lang=en"))
        if (id.isEmpty() && card["status"].toString() == u"releasing"
            && !card["broadcast"]["day"].toString().isEmpty())
            id = card["id"].toString();
    ASSERT_FALSE(id.isEmpty());
    const QStringList everyList { "favorites", "home", "schedule", "search" };
    QStringList found = demoCardsOfTitle(client, id, list).keys();
    // Hash keys come in no fixed order; sorted, they line up with the alphabetical list they are
    // compared to.
    found.sort();
    ASSERT_EQ(found, everyList);

    const double before = client.get("/api/v1/anime/" + id + "?lang=en")
                              .object()
                              .value("user_score_avg")
                              .toDouble();
    const double moved
        = client.call("POST", "/api/v1/anime/" + id + "/rate", QJsonObject { { "score", 10 } })
              .object()
              .value("average_score")
              .toDouble();
    // A 10 lifts an average that lies below 10. If the score had not moved, the comparisons below
    // could not tell a stale list from a fresh one.
    ASSERT_GT(moved, before);

    // Signed in again, as after a restart: the same score, and the rating is still the viewer's.
    DemoClient again(service);
    ASSERT_TRUE(again.signIn("demo", "Demo1234!"));
    // The first session is checked too, so a list that went on serving it the old score would be
    // found.
    for (DemoClient *asker : { &client, &again }) {
        const std::string who = asker == &client ? "first session" : "next session";
        EXPECT_DOUBLE_EQ(asker->get("/api/v1/anime/" + id + "?lang=en")
                             .object()
                             .value("user_score_avg")
                             .toDouble(),
            moved)
            << who;
        const QJsonObject mine = asker->get("/api/v1/anime/" + id + "/my_rating").object();
        EXPECT_TRUE(mine["has_rated"].toBool()) << who;
        EXPECT_DOUBLE_EQ(mine["rating"]["score"].toDouble(), 10) << who;
        EXPECT_DOUBLE_EQ(mine["average_score"].toDouble(), moved) << who;
        const QHash<QString, QJsonObject> cards = demoCardsOfTitle(*asker, id, list);
        // The loop below checks only the cards that were found, so a title that dropped out of a
        // list has to be caught here.
        EXPECT_EQ(cards.size(), everyList.size()) << who;
        for (auto it = cards.cbegin(); it != cards.cend(); ++it)
            EXPECT_DOUBLE_EQ(demoCardScore(*it), moved) << who << " " << it.key().toStdString();
    }
}

TEST_F(DemoCatalogueTest, OnlyAiringTitlesHaveASlotAndTheirCountdownLandsOnIt)
{
    const QHash<QString, QJsonObject> cards
        = cardsOfList(client, QStringLiteral("/api/v1/search?sort=latest&lang=en"));
    // The loop below asks for a1 to a320 by number, so the list must hold exactly that many
    // distinct titles.
    ASSERT_EQ(cards.size(), 320);
    const QStringList days { "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
        "Sunday" };
    QHash<QString, QSet<QString>> airingOn;
    int airing = 0, delayed = 0;
    for (int n = 1; n <= 320; ++n) {
        const QString id = QStringLiteral("a%1").arg(n);
        // The times before and after the request enclose the unknown moment at which the service
        // worked out its countdown.
        const QDateTime asked = QDateTime::currentDateTime();
        const QJsonObject detail = client.get("/api/v1/anime/" + id + "?lang=en").object();
        const QDateTime answered = QDateTime::currentDateTime();
        const QJsonObject card = cards.value(id);
        const bool series = detail["media_format"].toString() == u"series";
        // Both conditions are needed: a title marked as releasing that is not a series has no
        // weekly slot.
        const bool onAir = detail["status"].toString() == u"releasing" && series;
        EXPECT_EQ(detail["is_airing"].toBool(), onAir) << n;
        if (!onAir) {
            // A title off the air must lack the key altogether, on the detail page and on the
            // card.
            EXPECT_FALSE(detail.contains("broadcast")) << n;
            EXPECT_FALSE(card.contains("broadcast")) << n;
            continue;
        }
        ++airing;
        const QJsonObject broadcast = detail["broadcast"].toObject();
        const QString day = broadcast["day"].toString();
        const QTime time = QTime::fromString(broadcast["time"].toString(), "HH:mm");
        // Fatal for a reason: an unknown day would have index -1, no weekday would match it, and
        // the search for the slot below would never end.
        ASSERT_TRUE(days.contains(day)) << n;
        ASSERT_TRUE(time.isValid()) << n;
        // Collected from the detail pages, then compared with the schedule of each day at the end.
        airingOn[day] << id;
        const QString status = broadcast["status"].toString();
        ASSERT_TRUE(status == u"scheduled" || status == u"delayed") << n;
        const bool late = status == u"delayed";
        delayed += late ? 1 : 0;
        // The next slot after the question, a day later when this week's episode is delayed.
        QDateTime slot(asked.date(), time);
        // Qt numbers Monday as 1 while the list starts at 0, hence the added one. A slot earlier
        // on the same day is passed over: asked on Wednesday at 20:00, a Wednesday 18:00 slot
        // moves to the next week.
        while (slot.date().dayOfWeek() != days.indexOf(day) + 1 || slot <= asked)
            slot = slot.addDays(1);
        if (late)
            slot = slot.addDays(1);
        // Counted from a moment between the question and the answer.
        const qint64 left = broadcast["countdown"]["total_seconds"].toInteger();
        // The countdown shrinks with time, so the later moment gives the lower bound. Asked at
        // 10:00:00 and answered at 10:00:02 for a 10:01:00 slot, 57 to 61 seconds are accepted,
        // with one second of slack for rounding at either end.
        EXPECT_GE(left, answered.secsTo(slot) - 1) << n;
        EXPECT_LE(left, asked.secsTo(slot) + 1) << n;
        // The slot was built in local time, so the served time is converted to local time before
        // both are compared as text.
        EXPECT_EQ(QDateTime::fromString(broadcast["next_airing"].toString(), Qt::ISODate)
                      .toLocalTime()
                      .toString(Qt::ISODate)
                      .toStdString(),
            slot.toString(Qt::ISODate).toStdString())
            << n;
        // The card carries the same slot.
        for (const char *key : { "day", "time", "status", "next_airing" })
            EXPECT_EQ(card["broadcast"][QLatin1String(key)].toString().toStdString(),
                broadcast[QLatin1String(key)].toString().toStdString())
                << n << " " << key;
    }
    // A delay is the exception among the airing titles.
    EXPECT_GT(delayed, 0);
    // Fewer than a quarter may be delayed: of 40 airing titles, 9 pass and 10 do not.
    EXPECT_LT(delayed * 4, airing);
    // Each day's schedule lists the titles airing that day, and those only.
    for (const QString &day : days) {
        const QList<QString> listed
            = cardsOfList(client, "/api/v1/search?lang=en&airing_day=" + day).keys();
        // Compared as sets, which catches a title missing from its day as well as one listed on a
        // day that is not its own.
        EXPECT_EQ(QSet<QString>(listed.cbegin(), listed.cend()), airingOn.value(day))
            << day.toStdString();
        EXPECT_FALSE(listed.isEmpty()) << day.toStdString();
    }
}

TEST_F(DemoCatalogueTest, APictureAttachedToATicketIsServedBackByteForByte)
{
    // As the demo runs: every mirror file under /media/ answers with the video clip.
    QTemporaryFile clip;
    ASSERT_TRUE(clip.open());
    // The filler is no picture, so an attachment answered with the clip would fail the byte
    // comparison.
    clip.write(QByteArray(4096, 'v'));
    // Pushes the bytes out to the file, since the clip is registered by name and not through this
    // object. The file is removed when the object goes, so it has to stay in scope during the
    // downloads.
    clip.flush();
    ASSERT_TRUE(fake::registerMediaClip(service, clip.fileName()));
    ASSERT_TRUE(client.signIn("demo", "Demo1234!"));
    // The two pictures differ in size, so one served in place of the other is noticed.
    const QByteArray first = fake::makePng(48, 32, 3);
    const QByteArray second = fake::makePng(20, 60, 8);
    const DemoAnswer created
        = client.upload("/api/v1/tickets", "attachments", "screen.png", "image/png", first,
            { { "subject", "Blurry video" }, { "category", "playback_issue" },
                { "message", "See the picture." } });
    // Fatal, because the reply and the reading of the conversation need the id from this answer.
    ASSERT_EQ(created.status, 201) << created.bytes.toStdString();
    const QString ticket = created.object()["id"].toString();
    const DemoAnswer replied = client.upload("/api/v1/tickets/" + ticket + "/reply", "attachments",
        "again.png", "image/png", second, { { "message", "Still blurry." } });
    ASSERT_EQ(replied.status, 201) << replied.bytes.toStdString();

    // What the conversation lists, as the ticket's page reads it.
    const QJsonArray messages
        = client.get("/api/v1/tickets/" + ticket).object()["messages"].toArray();
    // The opening message and the reply, in the order of the pictures array that the loop indexes
    // alongside them.
    ASSERT_EQ(messages.size(), 2);
    QStringList addresses;
    const QByteArray pictures[] = { first, second };
    for (int i = 0; i < 2; ++i) {
        const QJsonObject attachment = messages[i]["attachments"][0].toObject();
        EXPECT_EQ(attachment["content_type"].toString(), "image/png") << i;
        EXPECT_EQ(attachment["size_bytes"].toInt(), pictures[i].size()) << i;
        const QUrl address(attachment["url"].toString());
        ASSERT_TRUE(address.isValid()) << i;
        // Only the path is used, so the request goes to the test's own service whatever host the
        // address names.
        const DemoAnswer served = client.get(address.path());
        EXPECT_EQ(served.status, 200) << i;
        EXPECT_EQ(served.contentType, "image/png") << i;
        EXPECT_EQ(served.bytes, pictures[i]) << i;
        addresses << address.toString();
    }
    // The second upload must get an address of its own and not take over that of the first.
    EXPECT_NE(addresses[0], addresses[1]);
}
