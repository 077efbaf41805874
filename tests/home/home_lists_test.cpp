// A row's full list page by page, and the weekly schedule, against the fake catalogue.
#include "home/home_fixture.h"

#include <QThreadPool>

namespace zuvo::test {

namespace {

constexpr int pageSize = fake::CatalogueFakeState::pageSize;

// Keeps order and repeats, so a page asked for twice shows twice, as in 1, 2, 3, 3.
QList<int> pagesAsked(const QList<fake::FakeRequest> &requests)
{
    QList<int> pages;
    for (const fake::FakeRequest &request : requests)
        if (request.path == u"/api/v1/search")
            pages << request.query.queryItemValue("page").toInt();
    return pages;
}

} // namespace

class SectionList : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        list = sl().get<HomeSectionListBloc>();
    }

    // The holder must raise loading within add(); the first assertion checks it, and without it
    // the wait would end before the load began. A failed load ends the wait too, so the failure
    // tests use this helper as well.
    void open(HomeListQuery query = HomeListQuery::popularAnime)
    {
        list->add(HomeSectionListLoadEvent { QStringLiteral("en"), { query, "Popular anime", {}, TitleGradient::none } });
        ASSERT_TRUE(list->state().loading);
        ASSERT_TRUE(waitFor([&] { return !list->state().loading; }));
    }

    // Does not report whether a page came: it ends as soon as loadingMore is down, after a failure
    // too, and the caller checks the cards and the error.
    void nextPage()
    {
        list->add(HomeSectionListNextPageEvent {});
        ASSERT_TRUE(waitFor([&] { return !list->state().loadingMore; }));
    }

    std::shared_ptr<HomeSectionListBloc> list;
};

TEST_F(SectionList, WithoutANextAddressPageTwoIsNeverAsked)
{
    fake::CatalogueFault fewer;
    // The query has exactly one page of titles: the first page comes back full and there is still
    // no second, so a full page alone must not count as a sign of more.
    fewer.resultCount = pageSize;
    catalogue->faults.insert("popular/anime", fewer);
    open();
    EXPECT_EQ(list->state().animeUp.size(), pageSize);
    EXPECT_FALSE(list->state().hasNextPage);
    list->add(HomeSectionListNextPageEvent {});
    list->add(HomeSectionListRetryEvent { true });
    QTest::qWait(100);
    EXPECT_EQ(pagesAsked(service.requests()), QList<int> { 1 });
}

TEST_F(SectionList, TwoQuickEndScrollsSendOneRequestAndARefreshMeanwhileDoesNothing)
{
    open();
    ASSERT_TRUE(list->state().hasNextPage);
    // No turn of the event loop lies between the three events. The first raises loadingMore, and
    // the other two must find it up and do nothing.
    list->add(HomeSectionListNextPageEvent {});
    list->add(HomeSectionListNextPageEvent {});
    list->add(HomeSectionListRefreshEvent {});
    EXPECT_TRUE(list->state().loadingMore);
    EXPECT_FALSE(list->state().refreshing);
    ASSERT_TRUE(waitFor([&] { return !list->state().loadingMore; }));
    QTest::qWait(100);
    EXPECT_EQ(pagesAsked(service.requests()), (QList<int> { 1, 2 }));
    EXPECT_EQ(list->state().animeUp.size(), 2 * pageSize);
}

TEST_F(SectionList, AFailedPageThreeKeepsTheCardsAndItsRetryAsksPageThreeAgain)
{
    open();
    nextPage();
    fake::CatalogueFault third;
    third.errorStatus = 500;
    third.onlyPage = 3;
    catalogue->faults.insert("popular/anime", third);
    nextPage();
    ASSERT_TRUE(list->state().errorUp);
    EXPECT_EQ(list->state().animeUp.size(), 2 * pageSize);
    catalogue->faults.clear();
    // Cards with an error: the screen's retry asks for the next page.
    list->add(HomeSectionListRetryEvent { true });
    // Waits for the error to go as well, so a retry that fails again times out here.
    ASSERT_TRUE(waitFor([&] { return !list->state().loadingMore && !list->state().errorUp; }));
    // The failed request did not move the page counter on: the retry asks for 3 again, not 4.
    EXPECT_EQ(pagesAsked(service.requests()), (QList<int> { 1, 2, 3, 3 }));
    EXPECT_EQ(list->state().animeUp.size(), 3 * pageSize);
}

TEST_F(SectionList, AFailedFirstPageShowsTheErrorAndItsRetryReloadsPageOne)
{
    fake::CatalogueFault broken;
    // Fails with a malformed answer, where the page-three test uses an error status; both must end
    // in errorUp.
    broken.malformed = true;
    catalogue->faults.insert("popular/anime", broken);
    open();
    ASSERT_TRUE(list->state().errorUp);
    EXPECT_TRUE(list->state().animeUp.isEmpty());
    catalogue->faults.clear();
    list->add(HomeSectionListRetryEvent { false });
    EXPECT_TRUE(list->state().loading);
    EXPECT_FALSE(list->state().errorUp);
    ASSERT_TRUE(waitFor([&] { return !list->state().loading; }));
    EXPECT_EQ(list->state().animeUp.size(), pageSize);
    EXPECT_EQ(pagesAsked(service.requests()), (QList<int> { 1, 1 }));
}

TEST_F(SectionList, ReopeningStartsAtPageOneWithANewHolder)
{
    open();
    nextPage();
    list->close();
    auto again = sl().get<HomeSectionListBloc>();
    // The locator builds a full-list holder on each get(). The old one is still held by list here,
    // so the two addresses cannot coincide by reuse of freed memory.
    ASSERT_NE(again, list);
    list = again;
    // Not the stored answers: the requests themselves show where the new list starts.
    cacheOptions.store->clear();
    service.clearRequests();
    open();
    nextPage();
    EXPECT_EQ(pagesAsked(service.requests()), (QList<int> { 1, 2 }));
}

class Schedule : public HomeFixture
{
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // Pinned before the holder is made, because a new holder already has its day chosen before
        // any load, as the first test below checks.
        pinWednesday();
        schedule = sl().get<AiringScheduleBloc>();
    }

    QStringList daysAsked() const
    {
        QStringList days;
        for (const fake::FakeRequest &request : service.requests())
            if (request.query.hasQueryItem("airing_day"))
                days << request.query.queryItemValue("airing_day");
        return days;
    }

    std::shared_ptr<AiringScheduleBloc> schedule;
};

TEST_F(Schedule, LoadsTodayByItsEnglishNameInEitherLanguage)
{
    for (const QString &language : { QStringLiteral("fa"), QStringLiteral("en") }) {
        service.clearRequests();
        auto holder = sl().get<AiringScheduleBloc>();
        EXPECT_EQ(holder->state().selectedAiringDay, QStringLiteral("Wednesday"));
        holder->add(AiringScheduleLoadEvent { language });
        ASSERT_TRUE(waitFor([&] { return !holder->state().loading; }));
        const QList<fake::FakeRequest> requests = service.requests();
        ASSERT_EQ(requests.size(), 1);
        // Only lang differs between the two rounds; the day stays the English name.
        EXPECT_EQ(QString::fromUtf8(requests.first().target),
            QStringLiteral("/api/v1/search?airing_day=Wednesday&lang=%1&page=1").arg(language));
        ASSERT_FALSE(holder->state().anime.isEmpty());
        for (const AnimeModel &anime : holder->state().anime)
            EXPECT_EQ(anime.broadcast->day, QStringLiteral("Wednesday"));
    }
}

// When a chip tap sends a request: another day always; the shown day only while it loads or
// failed.
TEST_F(Schedule, ChipGuardTable)
{
    struct Case
    {
        const char *name;
        bool loading;
        bool failed;
        QString day;
        bool sends;
    };
    const QList<Case> cases {
        { "shown day, idle", false, false, "Wednesday", false },
        { "shown day, loading", true, false, "Wednesday", true },
        { "shown day, failed", false, true, "Wednesday", true },
        { "other day, idle", false, false, "Friday", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        catalogue->faults.clear();
        // Without this, the Wednesday answer stored by an earlier case could serve this one and no
        // request would be seen.
        cacheOptions.store->clear();
        auto holder = sl().get<AiringScheduleBloc>();
        if (c.failed) {
            fake::CatalogueFault broken;
            broken.errorStatus = 500;
            catalogue->faults.insert("airing", broken);
        }
        if (c.loading) {
            fake::CatalogueFault slow;
            slow.delayMs = 300;
            catalogue->faults.insert("airing", slow);
        }
        holder->add(AiringScheduleLoadEvent { QStringLiteral("en") });
        // In the loading case the tap must come while the first load is under way, so it waits
        // only until the request is received; the 300 ms delay holds the answer back. The count
        // starts from zero because the case before it in the table cleared the log and sent
        // nothing, so the order of the cases matters.
        if (c.loading)
            ASSERT_TRUE(waitFor([&] { return daysAsked().size() == 1; }));
        else
            ASSERT_TRUE(waitFor([&] { return !holder->state().loading; }));
        catalogue->faults.clear();
        // From here on the log holds only what the tap causes.
        service.clearRequests();
        holder->add(AiringScheduleSelectDayEvent { QStringLiteral("en"), c.day });
        if (c.sends) {
            EXPECT_TRUE(holder->state().loadingList);
            EXPECT_FALSE(holder->state().error);
        }
        // Both flags, since in the loading case the first load is still running when the tap is
        // made.
        ASSERT_TRUE(
            waitFor([&] { return !holder->state().loadingList && !holder->state().loading; }));
        QTest::qWait(50);
        EXPECT_EQ(daysAsked().size(), c.sends ? 1 : 0);
        EXPECT_EQ(holder->state().selectedAiringDay, c.day);
        EXPECT_FALSE(holder->state().error);
    }
}

TEST_F(Schedule, AnAnswerForADayNoLongerChosenIsDropped)
{
    schedule->add(AiringScheduleLoadEvent { QStringLiteral("en") });
    ASSERT_TRUE(waitFor([&] { return !schedule->state().loading; }));
    // Monday answers after Tuesday.
    catalogue->delay = [](const fake::FakeRequest &request) {
        // Monday takes 400 ms and anything else 50, so Tuesday's answer, asked for second, comes
        // in first.
        return request.query.queryItemValue("airing_day") == u"Monday" ? 400 : 50;
    };
    QList<AiringScheduleState> states;
    QObject::connect(
        schedule.get(), &BlocBase::changed, schedule.get(), [&] { states << schedule->state(); });
    // Taken before the taps: both answers enter the store, Monday's too although the holder drops
    // it, so the wait below is for two more entries.
    const int storedBefore = cacheOptions.store->size();
    schedule->add(AiringScheduleSelectDayEvent { QStringLiteral("en"), QStringLiteral("Monday") });
    schedule->add(AiringScheduleSelectDayEvent { QStringLiteral("en"), QStringLiteral("Tuesday") });
    // An answer enters the response cache in the turn it arrives, which hands its reading to the
    // pool; the holder has it once the end of that reading is delivered.
    ASSERT_TRUE(waitFor([&] { return cacheOptions.store->size() == storedBefore + 2; }));
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
    QCoreApplication::sendPostedEvents();
    // Wednesday from the first load, then Monday and Tuesday: the dropped day was asked for, and
    // its answer is what the holder ignored.
    EXPECT_EQ(daysAsked().size(), 3);
    EXPECT_FALSE(schedule->state().loadingList);
    EXPECT_EQ(schedule->state().selectedAiringDay, QStringLiteral("Tuesday"));
    ASSERT_FALSE(schedule->state().anime.isEmpty());
    for (const AnimeModel &anime : schedule->state().anime)
        EXPECT_EQ(anime.broadcast->day, QStringLiteral("Tuesday"));
    // No state ever showed Monday's titles under Tuesday's chip.
    for (const AiringScheduleState &state : states)
        for (const AnimeModel &anime : state.anime)
            if (state.selectedAiringDay == u"Tuesday" && !state.loadingList) {
                // States still loading are left out, as they may hold the titles of the day shown
                // before.
                EXPECT_EQ(anime.broadcast->day, QStringLiteral("Tuesday"));
            }
}

TEST_F(Schedule, AFailedDayShowsItsErrorAndAnEmptyList)
{
    fake::CatalogueFault broken;
    broken.errorStatus = 500;
    catalogue->faults.insert("airing", broken);
    schedule->add(AiringScheduleLoadEvent { QStringLiteral("en") });
    ASSERT_TRUE(waitFor([&] { return !schedule->state().loading; }));
    ASSERT_TRUE(schedule->state().error);
    EXPECT_TRUE(schedule->state().anime.isEmpty());
    catalogue->faults.clear();
    schedule->add(
        AiringScheduleSelectDayEvent { QStringLiteral("en"), QStringLiteral("Wednesday") });
    // The shown day is tapped again, which sends a request because it failed; the error goes at
    // once, before the answer.
    EXPECT_FALSE(schedule->state().error);
    ASSERT_TRUE(waitFor([&] { return !schedule->state().loadingList; }));
    EXPECT_FALSE(schedule->state().anime.isEmpty());
}

} // namespace zuvo::test
