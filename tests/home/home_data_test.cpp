// The home requests as the service receives them, what each load leaves in the home state, and
// the service's day values.
#include "home/home_fixture.h"

#include <QTimeZone>

namespace zuvo::test {

namespace {

using Fault = fake::CatalogueFault;

// Every row's fault key.
const QStringList rowKeys { "latest_episode", "latest/anime", "latest/donghua", "top_rated/anime",
    "top_rated/donghua", "popular/anime", "popular/donghua" };

} // namespace

class HomeData : public HomeFixture
{
protected:
    // With m_bloc null this gives the locator's lazy singleton, so two calls in one test see the
    // same state; after startOver() it gives the private holder, so a pointer taken before that
    // call must not be used after it.
    std::shared_ptr<HomeBloc> bloc() { return m_bloc ? m_bloc : sl().get<HomeBloc>(); }

    // A new holder and an empty response cache: the next case starts from nothing.
    void startOver()
    {
        // Made by hand because the locator registers HomeBloc as a lazy singleton: asking it again
        // would return the holder that still carries the previous case's rows.
        m_bloc = std::make_shared<HomeBloc>(sl().get<IHomeRepository>());
        cacheOptions.store->clear();
        catalogue->faults.clear();
        catalogue->delay = nullptr;
    }

    std::shared_ptr<HomeBloc> m_bloc;

    // Sends one load and waits until it ends.
    void load(const QString &language, bool force)
    {
        auto holder = bloc();
        holder->add(HomeGetAnimeEvent { language, force });
        // add() raises refreshing before it returns, as ResultTable checks, so the wait cannot
        // pass before the load has begun. On a timeout the assertion leaves only this helper; the
        // calling test runs on.
        ASSERT_TRUE(waitFor([&] { return !holder->state().refreshing; }));
    }
};

TEST_F(HomeData, OneLoadSendsTheCarouselTheSevenRowsAndTodayAsTheServiceExpects)
{
    load(QStringLiteral("en"), false);
    QStringList targets = catalogueTargets();
    // The two lists are compared sorted: the test fixes which nine addresses go out and how their
    // queries are spelled, and leaves the order of arrival open. Nine is one carousel, one
    // latest-episode row, three sorts times two types, and one request for today.
    targets.sort();
    QStringList expected { "dashboard/slider?page=1&lang=en",
        "search?sort=latest_episode&lang=en&page=1", "search?sort=latest&lang=en&page=1&type=anime",
        "search?sort=latest&lang=en&page=1&type=donghua",
        "search?sort=top_rated&lang=en&page=1&type=anime",
        "search?sort=top_rated&lang=en&page=1&type=donghua",
        "search?sort=popular&lang=en&page=1&type=anime",
        "search?sort=popular&lang=en&page=1&type=donghua",
        "search?airing_day=today&lang=en&page=1" };
    expected.sort();
    EXPECT_EQ(targets, expected);
    const HomeState &state = bloc()->state();
    ASSERT_TRUE(state.animeUp);
    for (HomeListQuery query : allHomeListQueries)
        EXPECT_EQ(state.animeUp->list(query).size(), fake::CatalogueFakeState::pageSize)
            << toString(query).toStdString();
    EXPECT_EQ(state.sliderUp->size(), fake::CatalogueFakeState::sliderSize);
    EXPECT_FALSE(state.todayAiringAnimeUp.isEmpty());
    // Every row holds its own query's titles: the donghua rows only donghua.
    for (const AnimeModel &anime : state.animeUp->list(HomeListQuery::popularDonghua))
        EXPECT_EQ(anime.type, AnimeTypeEnum::donghua);
}

TEST_F(HomeData, AuthorizationOnEveryHomeRequestOnlyWhileSignedIn)
{
    signIn();
    const std::optional<QString> token = wait(auth->getAccessToken());
    ASSERT_TRUE(token);
    // The full list and the schedule first: after a home load the cache would answer them.
    auto holder = sl().get<AiringScheduleBloc>();
    holder->add(AiringScheduleLoadEvent { QStringLiteral("fa") });
    ASSERT_TRUE(waitFor([&] { return !holder->state().loading; }));
    auto list = sl().get<HomeSectionListBloc>();
    list->add(HomeSectionListLoadEvent { QStringLiteral("fa"), { HomeListQuery::latestAnime, {}, {}, TitleGradient::none } });
    ASSERT_TRUE(waitFor([&] { return !list->state().loading; }));
    load(QStringLiteral("fa"), true);
    const QList<fake::FakeRequest> signedIn = catalogueRequests();
    // One schedule request, one full-list request and nine from the home load: 1 + 1 + 9. The home
    // load is forced, so it asks again for the latest anime page the full list has just fetched.
    ASSERT_EQ(signedIn.size(), 11);
    for (const fake::FakeRequest &request : signedIn)
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token->toUtf8())
            << request.target.toStdString();

    ASSERT_TRUE(wait(auth->logout()));
    service.clearRequests();
    // Forced again, because the same language was loaded a moment ago and a plain load would be
    // answered from the cache, with no request to look at.
    load(QStringLiteral("fa"), true);
    const QList<fake::FakeRequest> signedOut = catalogueRequests();
    ASSERT_EQ(signedOut.size(), 9);
    for (const fake::FakeRequest &request : signedOut)
        EXPECT_TRUE(request.header("Authorization").isEmpty()) << request.target.toStdString();
}

TEST_F(HomeData, AnUnforcedRepeatComesFromTheResponseCacheAForcedOneFromTheService)
{
    load(QStringLiteral("en"), false);
    ASSERT_EQ(catalogueRequests().size(), 9);
    load(QStringLiteral("en"), false);
    EXPECT_EQ(catalogueRequests().size(), 9);
    load(QStringLiteral("en"), true);
    EXPECT_EQ(catalogueRequests().size(), 18);
}

// (carousel fails, every row fails, today fails) x (first load, plain load with rows, forced
// refresh with rows): what the finished load leaves in the state.
TEST_F(HomeData, ResultTable)
{
    enum class Failing { carousel, rows, today };
    enum class Load { first, plainWithRows, forcedWithRows };
    for (Failing failing : { Failing::carousel, Failing::rows, Failing::today }) {
        for (Load kind : { Load::first, Load::plainWithRows, Load::forcedWithRows }) {
            SCOPED_TRACE(testing::Message() << "failing " << int(failing) << " load " << int(kind));
            startOver();
            if (kind != Load::first)
                load(QStringLiteral("en"), true);
            // A copy, because the holder's state changes under the load that follows. For a first
            // load it is the untouched state of a new holder.
            const HomeState before = bloc()->state();
            Fault broken;
            broken.errorStatus = 500;
            if (failing == Failing::carousel)
                catalogue->faults.insert("slider", broken);
            if (failing == Failing::rows)
                for (const QString &key : rowKeys)
                    catalogue->faults.insert(key, broken);
            if (failing == Failing::today)
                catalogue->faults.insert("airing", broken);
            // A plain load with rows asks another language so the cache cannot answer it.
            const bool force = kind == Load::forcedWithRows;
            const QString language = kind == Load::plainWithRows ? "fa" : "en";
            auto holder = bloc();
            holder->add(HomeGetAnimeEvent { language, force });
            // A forced refresh over rows keeps loadingUp; every other load starts clean.
            if (kind == Load::forcedWithRows) {
                // Read straight after add(), before the event loop has run, so these are the
                // values the holder sets on taking the event. In a forced refresh the loading flag
                // and today's titles must stay as they were.
                EXPECT_EQ(holder->state().loadingUp, before.loadingUp);
                EXPECT_EQ(holder->state().todayAiringAnimeUp, before.todayAiringAnimeUp);
            } else {
                EXPECT_TRUE(holder->state().loadingUp);
                EXPECT_TRUE(holder->state().todayAiringAnimeUp.isEmpty());
                // The old rows stay in the state even while loadingUp is true; today's titles are
                // emptied at the start.
                EXPECT_EQ(holder->state().animeUp, before.animeUp);
            }
            EXPECT_TRUE(holder->state().refreshing);
            ASSERT_TRUE(waitFor([&] { return !holder->state().refreshing; }));
            const HomeState &after = holder->state();
            EXPECT_FALSE(after.loadingUp);
            switch (failing) {
            case Failing::carousel:
                // Of the three failures this alone sets errorUp. Rows and carousel keep their
                // earlier values, even though the row requests had no fault.
                ASSERT_TRUE(after.errorUp);
                EXPECT_EQ(after.errorUp->error, QStringLiteral("Catalogue unavailable."));
                EXPECT_EQ(after.animeUp, before.animeUp);
                EXPECT_EQ(after.sliderUp, before.sliderUp);
                break;
            case Failing::rows:
                // Seven failed rows are no error: the state gets a set of rows that are empty,
                // which replaces earlier titles even after a forced refresh, while the carousel is
                // filled as usual.
                EXPECT_FALSE(after.errorUp);
                ASSERT_TRUE(after.animeUp);
                for (const auto &row : after.animeUp->rows)
                    EXPECT_TRUE(row.isEmpty());
                EXPECT_EQ(after.sliderUp->size(), fake::CatalogueFakeState::sliderSize);
                break;
            case Failing::today:
                EXPECT_FALSE(after.errorUp);
                ASSERT_TRUE(after.animeUp);
                EXPECT_FALSE(after.animeUp->list(HomeListQuery::latestEpisode).isEmpty());
                // Kept after a forced refresh over rows, empty after any other load.
                if (kind == Load::forcedWithRows)
                    EXPECT_EQ(after.todayAiringAnimeUp, before.todayAiringAnimeUp);
                else
                    EXPECT_TRUE(after.todayAiringAnimeUp.isEmpty());
                break;
            }
        }
    }
}

// A language change or a pull to refresh during a load: the latest load wins whichever answers
// first, and the refresh indicator keeps spinning until that load ends.
TEST_F(HomeData, TheLatestLoadWinsAndRefreshingHoldsUntilItEnds)
{
    for (const bool persianSlower : { true, false }) {
        SCOPED_TRACE(persianSlower ? "fa answered after en" : "fa answered before en");
        startOver();
        // The delay is 600 ms when the request's language is the slow one of this round, else 150
        // ms. With persianSlower false, an en request compares false == false and waits 600, a fa
        // request true == false and waits 150.
        catalogue->delay = [persianSlower](const fake::FakeRequest &request) {
            const bool persian = request.query.queryItemValue("lang") == u"fa";
            return persian == persianSlower ? 600 : 150;
        };
        auto holder = bloc();
        QList<HomeState> states;
        QObject::connect(
            holder.get(), &BlocBase::changed, holder.get(), [&] { states << holder->state(); });
        holder->add(HomeGetAnimeEvent { QStringLiteral("fa"), false });
        holder->add(HomeGetAnimeEvent { QStringLiteral("en"), true });
        ASSERT_TRUE(waitFor([&] { return !holder->state().refreshing; }));
        // Let the other language's answers arrive too.
        QTest::qWait(700);
        ASSERT_FALSE(states.isEmpty());
        // Each recorded state but the last must still be refreshing. This catches the fa load
        // ending the indicator early, and also a late fa answer that emits after en has finished,
        // since en's final state would then no longer be the last.
        for (qsizetype i = 0; i + 1 < states.size(); ++i)
            EXPECT_TRUE(states.at(i).refreshing) << "state " << i;
        const HomeState &last = holder->state();
        EXPECT_FALSE(last.refreshing);
        ASSERT_TRUE(last.animeUp);
        const QString title = last.animeUp->list(HomeListQuery::latestAnime).first().title;
        // The script of the title tells which language won: no letter from the Arabic block,
        // U+0600 to U+06FF, may be in it.
        EXPECT_FALSE(title.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
            << title.toStdString();
        catalogue->delay = nullptr;
    }
}

TEST(AiringDays, WeekdayNumbersAndTheDateOfADayInThisWeek)
{
    EXPECT_EQ(AiringDayUtils::weekdayForApiDay(QStringLiteral("Monday")), 1);
    EXPECT_EQ(AiringDayUtils::weekdayForApiDay(QStringLiteral("Sunday")), 7);
    // Names must match exactly: a lower-case day and the word today both give 0, outside the 1 to
    // 7 that Qt uses for Monday to Sunday.
    EXPECT_EQ(AiringDayUtils::weekdayForApiDay(QStringLiteral("monday")), 0);
    EXPECT_EQ(AiringDayUtils::weekdayForApiDay(QStringLiteral("today")), 0);

    AiringDayUtils::setClock([] { return QDateTime(QDate(2026, 3, 25), QTime(12, 0)); });
    EXPECT_EQ(AiringDayUtils::currentApiDay(), QStringLiteral("Wednesday"));
    EXPECT_TRUE(AiringDayUtils::isToday(QStringLiteral("Wednesday")));
    // Monday is two days back in the same week, from the 25th to the 23rd, and the clock's time of
    // day is carried over.
    EXPECT_EQ(AiringDayUtils::dateForApiDay(QStringLiteral("Monday")),
        QDateTime(QDate(2026, 3, 23), QTime(12, 0)));
    // The clock outlasts a test, and these tests have no fixture to reset it, so each one clears
    // it itself.
    AiringDayUtils::setClock({});
}

// Berlin moves its clocks forward early on Sunday 2026-03-29: four 24-hour steps from Wednesday
// 23:30 would land on Monday 00:30.
TEST(AiringDays, DateForADayKeepsItsWeekdayAcrossADaylightSavingChange)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime wednesdayLate(QDate(2026, 3, 25), QTime(23, 30), berlin);
    AiringDayUtils::setClock([wednesdayLate] { return wednesdayLate; });
    for (const QString &day : AiringDayUtils::apiDays()) {
        const QDateTime date = AiringDayUtils::dateForApiDay(day);
        EXPECT_EQ(date.date().dayOfWeek(), AiringDayUtils::weekdayForApiDay(day))
            << day.toStdString();
        EXPECT_EQ(date.time(), QTime(23, 30)) << day.toStdString();
    }
    // Sunday is the one day of this week whose 23:30 falls after the change, so it is the day that
    // a count in hours would get wrong.
    EXPECT_EQ(AiringDayUtils::dateForApiDay(QStringLiteral("Sunday")).date(), QDate(2026, 3, 29));
    AiringDayUtils::setClock({});
}

} // namespace zuvo::test
