// The episode list and its rows through the real route table against the fake service: the
// sign-in and premium gates, what the player and download routes receive, the downloaded-file
// choice, silent reloads on coming back, and the display rules of titles and labels.
#include "core/widgets/zuvo_cached_network_image.h"
#include "episodes_screen_fixture.h"
#include "support/click_in_window.h"
#include "support/painted_text.h"

#include <QApplication>

namespace zuvo::test {

TEST_F(EpisodesScreenTest, DefaultSeasonAndCount)
{
    struct SeasonCase
    {
        QList<AnimeSeasonModel> seasons;
        QString expected;
    };
    const QList<SeasonCase> seasons {
        { { { "a", 2, false }, { "b", 1, false }, { "c", 1, false } }, "b" },
        { { { "a", 1, false }, { "b", 3, true }, { "c", 2, true } }, "b" },
    };
    for (const SeasonCase &c : seasons)
        EXPECT_EQ(EpisodesScreen::defaultSeason(anime(c.seasons))->id, c.expected);
    EXPECT_FALSE(EpisodesScreen::defaultSeason(anime({})));

    auto episode = [](qint64 number, std::optional<qint64> end = std::nullopt) {
        AnimeEpisodeModel e;
        e.episodeNumber = number;
        e.episodeNumberEnd = end;
        return e;
    };
    EXPECT_EQ(EpisodesScreen::episodesSize({ episode(4), episode(5, 6), episode(7) }), 4);
    EXPECT_EQ(EpisodesScreen::episodesSize({}), 0);
}

TEST_F(EpisodesScreenTest, ScrollToEndDecisions)
{
    struct Case
    {
        qreal offset, max, last;
        bool hint;
        std::optional<bool> show;
        bool remember;
    };
    const QList<Case> cases {
        { 0, 0, 0, false, false, true }, // cannot scroll: never shown
        { 0, 500, 0, false, true, true }, // first decision after a full load
        { 0, 50, 0, false, true, true }, // shown even with its end near
        { 420, 500, 0, true, false, true }, // within 100 of the end
        { 20, 500, 0, true, std::nullopt, false }, // small moves add up
        { 60, 500, 20, true, true, true }, // toward the end
        { 100, 500, 160, true, false, true }, // back
    };
    for (const Case &c : cases) {
        const auto d = EpisodesScreen::decideScroll(c.offset, c.max, c.last, c.hint);
        EXPECT_EQ(d.show, c.show) << c.offset << " " << c.max << " " << c.last;
        EXPECT_EQ(d.remember, c.remember) << c.offset << " " << c.max << " " << c.last;
    }
}

TEST_F(EpisodesScreenTest, TitlesLabelsAndResume)
{
    AnimeEpisodeModel e;
    e.episodeNumber = 4;
    e.seasonNumber = 2;
    e.episodeNumberEnd = 5;
    AnimeDetailModel series = anime();
    EXPECT_EQ(EpisodesItem::getTitle(e, series, false), QStringLiteral("Episode 4-5"));
    EXPECT_EQ(EpisodesItem::getTitle(e, series, true), QStringLiteral("قسمت 4-5"));
    EXPECT_EQ(EpisodesItem::playbackTitle(e, series, false),
        QStringLiteral("Sky Garden Season 2 Episode 4 to 5"));
    EXPECT_EQ(EpisodesItem::playbackTitle(e, series, true),
        QStringLiteral("Sky Garden فصل 2 قسمت 4 تا 5"));

    AnimeDetailModel cinema = anime();
    cinema.mediaFormat = QStringLiteral(" Movie ");
    cinema.title = QStringLiteral("  ");
    const QList<std::pair<QString, QString>> cinemaTitles {
        { "Ep. 12", "" },
        { "EPISODE 3", "" },
        { "قسمت ۱۲", "" },
        { "ep 3-4", "" },
        { "The Long Night", "The Long Night" },
        { "Episode of Light", "Episode of Light" },
    };
    for (const auto &[title, shown] : cinemaTitles) {
        e.title = title;
        EXPECT_EQ(EpisodesItem::getTitle(e, cinema, false), shown) << title.toStdString();
    }
    cinema.title = QStringLiteral(" Moon ");
    EXPECT_EQ(EpisodesItem::playbackTitle(e, cinema, true), QStringLiteral("Moon"));

    const QList<std::pair<qint64, QString>> labels { { 3725, "01:02:05" }, { 59, "00:59" },
        { 0, "00:00" }, { -1, "" }, { 3600, "01:00:00" } };
    for (const auto &[seconds, label] : labels)
        EXPECT_EQ(EpisodesItem::formatPositionLabel(seconds), label) << seconds;
    EXPECT_EQ(EpisodesItem::progressLabel({ 300, QStringLiteral("  "), 0 }), "05:00");
    EXPECT_EQ(EpisodesItem::progressLabel({ 300, QStringLiteral(" 5m "), 0 }), "5m");
}

TEST_F(EpisodesScreenTest, GatesBeforePlayAndDownload)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        std::optional<bool> premium;
        const char *title;
        const char *leadsTo;
    };
    const QList<Case> cases {
        { "signed out, premium", false, true, "Login Required", "/login" },
        { "signed out, absent", false, std::nullopt, "Login Required", "/login" },
        { "signed in, not premium", true, false, "Premium Required", "/mainWrapper/payment" },
        { "signed in, absent", true, std::nullopt, "Premium Required", "/mainWrapper/payment" },
    };
    for (const Case &c : cases) {
        for (bool download : { false, true }) {
            if (c.signedIn)
                signIn();
            else
                wait(auth->logout());
            setPremium(c.premium);
            EpisodesScreen *screen = open(anime());
            ASSERT_TRUE(screen) << c.name;
            ASSERT_TRUE(waitFor([&] { return listed(screen, 3); })) << c.name;
            EpisodesItem *row = screen->rows().first();
            detach(download ? row->onDownloadTap() : row->onRowPlayTap(), "test tap");
            ZuvoBottomSheet *sheet = openSheet();
            ASSERT_TRUE(sheet) << c.name;
            auto *title = child<ZuvoText>(sheet, "gateTitle");
            ASSERT_TRUE(title) << c.name;
            EXPECT_EQ(title->text(), QString::fromLatin1(c.title)) << c.name;
            auto *action = child<ZuvoContainedButton>(sheet, "gateAction");
            ASSERT_TRUE(action);
            QTest::mouseClick(action, Qt::LeftButton);
            EXPECT_TRUE(waitFor([&] {
                return router->currentLocation().startsWith(QString::fromLatin1(c.leadsTo));
            })) << c.name
                << " at " << router->currentLocation().toStdString();
            delete host;
            host = nullptr;
        }
    }
}

TEST_F(EpisodesScreenTest, PremiumViewerReachesThePlayerWithItsArguments)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(anime());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return listed(screen, 3); }));
    // Episode 1 has 300 s of progress: well before the ending.
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }))
        << router->currentLocation().toStdString();
    const QUrlQuery query(QUrl(router->currentLocation()).query());
    EXPECT_EQ(query.queryItemValue("episodeId"), QStringLiteral("s1-e1"));
    EXPECT_EQ(query.queryItemValue("startPositionSeconds"), QStringLiteral("300"));
    EXPECT_EQ(query.queryItemValue("title", QUrl::FullyDecoded),
        QStringLiteral("Sky Garden Season 1 Episode 1"));

    // Back from the player: one silent request, no loading view, the rows stay.
    const qsizetype before = episodeRequests().size();
    router->pop();
    ASSERT_TRUE(waitFor([&] { return episodeRequests().size() == before + 1; }));
    EXPECT_EQ(screen->body(), screen->list());
    EXPECT_EQ(screen->rows().size(), 3);
}

// The thumbnail, the title and the release line of a row are where the viewer taps to play: each
// shows the pointing hand, and a click at its centre on the shown window opens the player.
TEST_F(EpisodesScreenTest, EachPlaceToPlayFromShowsTheHandAndOpensThePlayer)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(anime());
    ASSERT_TRUE(screen);
    for (const char *target : { "episodeThumbnail", "episodeTitle", "episodeRelease" }) {
        ASSERT_TRUE(waitFor([&] { return listed(screen, 3); })) << target;
        EpisodesItem *row = screen->rows().first();
        QWidget *place = row->findChild<QWidget *>(QString::fromLatin1(target));
        ASSERT_TRUE(place) << target;
        EXPECT_EQ(place->cursor().shape(), Qt::PointingHandCursor) << target;
        ASSERT_TRUE(waitFor([&] {
            screen->list()->ensureWidgetVisible(row);
            return receivesClicksAtCentre(place);
        })) << target;
        clickInWindow(place);
        ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }))
            << target;
        router->pop();
        ASSERT_TRUE(waitFor([&] { return !router->currentLocation().startsWith(u"/player"); }));
    }
}

TEST_F(EpisodesScreenTest, DownloadedFileChoice)
{
    signIn();
    setPremium(true);
    struct Case
    {
        const char *name;
        QString savePath;
        DownloadStatusEnum status;
        DownloadedPlaybackMode mode;
        bool local;
    };
    const QList<Case> cases {
        { "empty path", "", DownloadStatusEnum::completed, DownloadedPlaybackMode::offline, false },
        { "not completed", "/tmp/e1.mp4", DownloadStatusEnum::paused,
            DownloadedPlaybackMode::offline, false },
        { "stored offline", "/tmp/e1.mp4", DownloadStatusEnum::completed,
            DownloadedPlaybackMode::offline, true },
        { "stored online", "/tmp/e1.mp4", DownloadStatusEnum::completed,
            DownloadedPlaybackMode::online, false },
    };
    for (const Case &c : cases) {
        storeTask(c.savePath, c.status);
        DownloadedPlaybackSettings().setMode(c.mode);
        EpisodesScreen *screen = open(anime());
        ASSERT_TRUE(waitFor([&] { return listed(screen, 3); })) << c.name;
        detach(screen->rows().first()->onRowPlayTap(), "test play");
        ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }))
            << c.name;
        EXPECT_EQ(router->currentLocation().contains(u"localVideoPath"), c.local) << c.name;
        delete host;
        host = nullptr;
    }

    // Asking: the sheet dismissed with "Don't ask again" ticked stores nothing and opens nothing.
    storeTask(QStringLiteral("/tmp/e1.mp4"), DownloadStatusEnum::completed);
    DownloadedPlaybackSettings().setMode(DownloadedPlaybackMode::askEveryTime);
    EpisodesScreen *screen = open(anime());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 3); }));
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    ZuvoBottomSheet *sheet = openSheet();
    ASSERT_TRUE(sheet);
    child<QCheckBox>(sheet, "dontAskAgain")->setChecked(true);
    sheet->dismiss();
    QTest::qWait(50);
    EXPECT_FALSE(router->currentLocation().startsWith(u"/player"));
    EXPECT_EQ(DownloadedPlaybackSettings().mode(), DownloadedPlaybackMode::askEveryTime);
    // Ticked and answered "offline": stored, and the file plays.
    detach(screen->rows().first()->onRowPlayTap(), "test play");
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    child<QCheckBox>(sheet, "dontAskAgain")->setChecked(true);
    QTest::mouseClick(child<ZuvoContainedButton>(sheet, "watchOffline"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
    EXPECT_TRUE(router->currentLocation().contains(u"localVideoPath"));
    EXPECT_EQ(DownloadedPlaybackSettings().mode(), DownloadedPlaybackMode::offline);
}

TEST_F(EpisodesScreenTest, EmptySeasonsAndFailures)
{
    // No seasons: header with 0, no season button, no request.
    EpisodesScreen *screen = open(anime({}));
    ASSERT_TRUE(screen);
    QTest::qWait(100);
    EXPECT_TRUE(episodeRequests().isEmpty());
    EXPECT_FALSE(screen->seasonButton());
    EXPECT_TRUE(screen->countChip()->config().text->startsWith(u"0 "));
    delete host;
    host = nullptr;

    // A visible failure shows the error view; "Try Again" asks again.
    AnimeDetailModel failing = anime({ { "failing", 1, true } });
    screen = open(failing);
    ASSERT_TRUE(waitFor([&] {
        return qobject_cast<ZuvoErrorState *>(screen->body()->findChild<ZuvoErrorState *>());
    }));
    EXPECT_EQ(episodeRequests().size(), 1);
    auto *error = screen->body()->findChild<ZuvoErrorState *>();
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return episodeRequests().size() == 2; }));
}

// While a list loads (opening, "Try Again") the screen shows the placeholder rows, with the
// header's chips only for a series, sized for the window it sits in.
TEST_F(EpisodesScreenTest, ThePlaceholderShowsWhileTheListLoads)
{
    AnimeDetailModel film = anime({ { "a5-s1", 1, true } });
    film.mediaFormat = QStringLiteral("movie");
    struct Case
    {
        AnimeDetailModel shown;
        int headerParts;
    };
    const Case cases[] = { { sampleTitle(), 3 }, { film, 1 } };
    for (const Case &c : cases) {
        media->slowSeasons.insert(c.shown.defaultSeason().id, 400);
        EpisodesScreen *screen = open(c.shown);
        ASSERT_TRUE(screen);
        EpisodesLoadingShimmer *placeholder = nullptr;
        ASSERT_TRUE(waitFor([&] {
            placeholder = qobject_cast<EpisodesLoadingShimmer *>(screen->body());
            return placeholder && placeholder->isVisible();
        }));
        ASSERT_EQ(placeholder->entries().size(), 9);
        EXPECT_EQ(placeholder->header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(),
            c.headerParts);
        // A desktop-wide window: the rows are the tall ones.
        EXPECT_EQ(placeholder->entries().at(1)->height(), 134);
        ASSERT_TRUE(waitFor([&] { return screen->body() == screen->list(); }));
        delete host;
        host = nullptr;
    }

    EpisodesScreen *screen = open(anime({ { "failing", 1, true } }));
    ZuvoErrorState *error = nullptr;
    ASSERT_TRUE(waitFor([&] { return (error = screen->body()->findChild<ZuvoErrorState *>()); }));
    media->slowSeasons.insert(QStringLiteral("failing"), 400);
    QTest::mouseClick(error->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(qobject_cast<EpisodesLoadingShimmer *>(screen->body()));
    EXPECT_TRUE(screen->body()->isVisible());
    ASSERT_TRUE(waitFor([&] { return screen->body()->findChild<ZuvoErrorState *>() != nullptr; }));
}

// Each row's player route against its own watch progress: the query and every field of the
// player's info; a row without a season list hands over only itself.
TEST_F(EpisodesScreenTest, TheOnlinePlayerGetsTheWholeInfo)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    struct Case
    {
        int row;
        std::optional<qint64> start; // ending at 130 s
    };
    const QList<Case> cases {
        { 0, std::nullopt }, // 0 s watched
        { 1, 75 }, // the middle
        { 2, 129 }, // past the ending's start: one second before it
        { 3, std::nullopt }, // nothing watched
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        playerExtra.reset();
        EpisodesItem *row = screen->rows().at(c.row);
        wait(row->onRowPlayTap());
        ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
        const QString id = QStringLiteral("a1-s2-e%1").arg(c.row + 1);
        EXPECT_EQ(currentQuery("episodeId"), id);
        EXPECT_EQ(
            currentQuery("title"), QStringLiteral("Sky Garden Season 2 Episode %1").arg(c.row + 1));
        EXPECT_EQ(currentQuery("startPositionSeconds"), c.start ? QString::number(*c.start) : "");
        const std::optional<HardSubPlayerInfo> info = lastPlayerInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->startPositionSeconds, c.start);
        EXPECT_TRUE(info->qualities.video720p.value_or("").endsWith(
            QStringLiteral("/media/a1-s2/e%1-720.mp4").arg(c.row + 1)));
        EXPECT_TRUE(
            info->jsonPlayer.value_or("").endsWith(QStringLiteral("/lists/%1.json").arg(id)))
            << info->jsonPlayer.value_or("").toStdString();
        ASSERT_EQ(info->segments.size(), 2);
        EXPECT_EQ(info->segments.at(1).type, EpisodeSegmentType::ending);
        EXPECT_EQ(info->segments.at(1).startTime, 130);
        EXPECT_EQ(info->startTime, QStringLiteral("0:25"));
        EXPECT_EQ(info->endTime, QStringLiteral("2:10"));
        EXPECT_EQ(info->animeTitle, QStringLiteral("Sky Garden"));
        ASSERT_EQ(info->episodes.size(), 11);
        EXPECT_EQ(info->episodes.at(10).episodeNumberEnd, 12);
        router->pop();
        ASSERT_TRUE(waitFor([&] { return screenOf<EpisodesScreen>(router) == screen; }));
    }

    playerExtra.reset();
    auto *lone
        = new EpisodesItem(screen->rows().at(1)->episode(), screen->anime(), {}, access(), screen);
    wait(lone->onRowPlayTap());
    ASSERT_TRUE(waitFor([&] { return lastPlayerInfo().has_value(); }));
    ASSERT_EQ(lastPlayerInfo()->episodes.size(), 1);
    EXPECT_EQ(lastPlayerInfo()->episodes.first().id, QStringLiteral("a1-s2-e2"));
}

// A link list leads the download tap to the download page; an episode without one plays but does
// not download, and one without any link does neither.
TEST_F(EpisodesScreenTest, WhatEachLinkAllows)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    const QString listLocation = router->currentLocation();

    wait(screen->rows().at(5)->onRowPlayTap()); // no link at all
    wait(screen->rows().at(5)->onDownloadTap());
    wait(screen->rows().at(4)->onDownloadTap()); // quality links only
    QCoreApplication::processEvents();
    EXPECT_EQ(router->currentLocation(), listLocation);

    wait(screen->rows().at(4)->onRowPlayTap());
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
    EXPECT_EQ(currentQuery("episodeId"), QStringLiteral("a1-s2-e5"));
    EXPECT_FALSE(lastPlayerInfo()->jsonPlayer);
    router->pop();
    ASSERT_TRUE(waitFor([&] { return screenOf<EpisodesScreen>(router) == screen; }));

    wait(screen->rows().first()->onDownloadTap());
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/download"); }))
        << router->currentLocation().toStdString();
    EXPECT_EQ(currentQuery("title"), QStringLiteral("Sky Garden Season 2 Episode 1"));
    EXPECT_TRUE(currentQuery("jsonPlayer").endsWith(u"/lists/a1-s2-e1.json"))
        << currentQuery("jsonPlayer").toStdString();
    EXPECT_TRUE(currentQuery("jsonPlayer").startsWith(u"https://"));
}

// The picker: dismissed changes nothing and its closing sends no silent reload; the selected
// season again reloads with the loading view; another season switches the list.
TEST_F(EpisodesScreenTest, SeasonPickerCases)
{
    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    ASSERT_EQ(screen->selectedSeason()->id, QStringLiteral("a1-s2"));
    ASSERT_EQ(episodeRequests().size(), 1);

    detach(screen->changeSeason(), "test picker");
    ZuvoBottomSheet *sheet = openSheet();
    ASSERT_TRUE(sheet);
    sheet->dismiss();
    ASSERT_TRUE(waitFor([&] { return sheet->isFinished(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(episodeRequests().size(), 1);
    EXPECT_EQ(screen->body(), screen->list());

    media->slowSeasons.insert(QStringLiteral("a1-s2"), 300);
    detach(screen->changeSeason(), "test picker");
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::mouseClick(child<QWidget>(sheet, "seasonLine1"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return screen->body() != screen->list(); }));
    EXPECT_TRUE(qobject_cast<EpisodesLoadingShimmer *>(screen->body()));
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    EXPECT_EQ(episodeRequests().size(), 2);

    detach(screen->changeSeason(), "test picker");
    sheet = openSheet();
    ASSERT_TRUE(sheet);
    QTest::mouseClick(child<QWidget>(sheet, "seasonLine0"), Qt::LeftButton);
    ASSERT_TRUE(waitFor(
        [&] { return listed(screen, 11) && screen->rows().first()->episode().id == u"a1-s1-e1"; }));
    EXPECT_EQ(episodeRequests().size(), 3);
    EXPECT_EQ(episodeRequests().last().query.queryItemValue("season"), QStringLiteral("a1-s1"));
    EXPECT_EQ(screen->selectedSeason()->id, QStringLiteral("a1-s1"));
    EXPECT_EQ(*screen->seasonButton()->config().text, QStringLiteral("Season 1"));
}

// Each line of the picker is written from the reading side, the check mark at the other end:
// in Persian the text stands at the right and the mark at the left, clear of each other.
TEST_F(EpisodesScreenTest, TheSeasonLinesReadFromTheLanguagesSide)
{
    for (const QString &language : { QStringLiteral("en"), QStringLiteral("fa") }) {
        SCOPED_TRACE(language.toStdString());
        const bool rtl = language == u"fa";
        // As the program sets it with the language: painters take the application's direction.
        QApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        EpisodesScreen *screen = open(sampleTitle(), language);
        ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
        QWidget *button = screen->seasonButton();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ZuvoBottomSheet *sheet = openSheet();
        ASSERT_TRUE(sheet);
        QWidget *selected = child<QWidget>(sheet, "seasonLine1");
        ASSERT_TRUE(selected);
        ASSERT_TRUE(waitFor([&] { return selected->isVisible() && selected->width() > 100; }));
        const QList<test::PaintedText> lines = test::paintedTextLines(selected);
        ASSERT_EQ(lines.size(), 1);
        const QRectF text = lines.first().box;
        // The text's start edge sits at the line's padding.
        if (rtl)
            EXPECT_NEAR(text.right(), selected->width() - 8, 2);
        else
            EXPECT_NEAR(text.left(), 8, 2);
        // The mark's 22 pixels sit at the far end.
        const QRectF mark(rtl ? 8 : selected->width() - 30, 0, 22, selected->height());
        EXPECT_FALSE(text.intersects(mark)) << text.left() << " " << text.right();
        sheet->dismiss();
        ASSERT_TRUE(waitFor([&] { return sheet->isFinished(); }));
        delete host;
        host = nullptr;
    }
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Back from the player: the rows stay in place while one silent request runs, and its answer
// brings the progress the viewer made meanwhile.
TEST_F(EpisodesScreenTest, ComingBackKeepsTheScrollAndUpdatesProgress)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    QScrollBar *bar = screen->list()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->maximum() > 300; })) << bar->maximum();
    bar->setValue(300);
    EXPECT_FALSE(screen->rows().at(3)->episode().watchProgress);

    wait(screen->rows().at(3)->onRowPlayTap());
    ASSERT_TRUE(waitFor([&] { return router->currentLocation().startsWith(u"/player"); }));
    const std::optional<QString> token = wait(auth->getAccessToken());
    ASSERT_TRUE(token);
    progress->received << fake::ProgressFakeState::Report { QStringLiteral("a1-s2-e4"),
        QJsonObject { { "position_seconds", 60 }, { "watch_delta_seconds", 60 } },
        "Bearer " + token->toUtf8(), {} };
    const qsizetype before = episodeRequests().size();
    router->pop();
    bool sawLoading = false;
    ASSERT_TRUE(waitFor([&] {
        sawLoading = sawLoading || screen->body() != screen->list();
        return screen->rows().size() == 11 && screen->rows().at(3)->episode().watchProgress;
    }));
    EXPECT_FALSE(sawLoading);
    EXPECT_EQ(episodeRequests().size(), before + 1);
    EXPECT_EQ(screen->rows().at(3)->episode().watchProgress->positionSeconds, 60);
    EXPECT_EQ(bar->value(), 300);
}

TEST_F(EpisodesScreenTest, TheScrollToEndButtonGoesWhenTheWholeListFits)
{
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle());
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    ZuvoContainedButton *button = screen->scrollToEndButton();
    ASSERT_TRUE(waitFor([&] { return button->isVisible(); }));

    // A taller window shows every row: a button with nowhere to go is not offered.
    screen->window()->resize(1200, 4000);
    QScrollBar *bar = screen->list()->verticalScrollBar();
    ASSERT_TRUE(waitFor([&] { return bar->maximum() == 0; })) << bar->maximum();
    EXPECT_TRUE(waitFor([&] { return !button->isVisible(); }));
}

TEST_F(EpisodesScreenTest, ACinemaTitleShowsOnlyItsKind)
{
    AnimeDetailModel film = anime({ { "a5-s1", 1, true } });
    film.mediaFormat = QStringLiteral("movie");
    film.title = QStringLiteral("Night Train");
    EpisodesScreen *screen = open(film);
    ASSERT_TRUE(waitFor([&] { return listed(screen, 1); }));
    EXPECT_EQ(screen->kindLabel(), QStringLiteral("Movie"));
    EXPECT_EQ(child<ZuvoText>(screen, "episodesKind")->text(), QStringLiteral("Movie"));
    EXPECT_EQ(screen->appBar()->config().subtitle, QStringLiteral("Movie"));
    EXPECT_FALSE(screen->countChip());
    EXPECT_FALSE(screen->seasonButton());
    // The film's own title "Ep. 1" is an episode label: the row shows the anime's title.
    EXPECT_EQ(EpisodesItem::getTitle(screen->rows().first()->episode(), film, false),
        QStringLiteral("Night Train"));
}

// One account's progress must not reach the next one through stored answers: signing out empties
// the response cache, so with the service gone the list fails instead of showing old progress.
TEST_F(EpisodesScreenTest, AnotherAccountNeverSeesTheFirstOnesProgress)
{
    // Lists that may be kept: without the purge the next account would be served this one.
    media->listMaxAge = 600;
    auto purging = std::make_shared<AuthManagerIMPL>(credentials,
        AuthManagerIMPL::Services {
            [g = gate] { return g; }, [store = cacheOptions.store] { return store; } });
    EpisodeDatasourceIMPL datasource(client, purging);
    auto signInWith = [&] {
        const auto [access, refresh] = session->issue();
        wait(purging->saveAuth(
            LoginModel { QStringLiteral("Welcome"), std::nullopt, access, refresh }));
    };
    signInWith();
    wait(datasource.sendWatchProgress(
        QStringLiteral("a1-s1-e4"), EpisodeProgressRequest { 60, 60 }));
    const QList<AnimeEpisodeModel> first = wait(datasource.episodes("a1-s1", "en", nullptr));
    ASSERT_EQ(first.size(), 11);
    ASSERT_TRUE(first.at(3).watchProgress);
    EXPECT_EQ(first.at(3).watchProgress->positionSeconds, 60);

    ASSERT_TRUE(wait(purging->logout()));
    signInWith();
    service.stop();
    std::optional<QList<AnimeEpisodeModel>> second;
    try {
        second = wait(datasource.episodes("a1-s1", "en", nullptr));
    } catch (const std::exception &) {
        // The network is down and nothing is stored: a failure is the right answer.
    }
    if (second) {
        ASSERT_EQ(second->size(), 11);
        EXPECT_FALSE(second->at(3).watchProgress);
    }
}

} // namespace zuvo::test

namespace zuvo::test {

struct ThumbnailLookCase
{
    const char *language;
    bool dark;
};

class EpisodeThumbnailLook : public EpisodesScreenTest,
                             public ::testing::WithParamInterface<ThumbnailLookCase>
{
};

INSTANTIATE_TEST_SUITE_P(Themes, EpisodeThumbnailLook,
    ::testing::Values(ThumbnailLookCase { "en", false }, ThumbnailLookCase { "fa", false },
        ThumbnailLookCase { "en", true }, ThumbnailLookCase { "fa", true }),
    [](const ::testing::TestParamInfo<ThumbnailLookCase> &info) {
        return std::string(info.param.language) + (info.param.dark ? "_Dark" : "_Light");
    });

// The picture lies inside the thumbnail's rounded frame: at its corners the row shows through,
// on rows with and without the viewer's progress.
TEST_P(EpisodeThumbnailLook, ThePictureStaysInsideTheRoundedCorners)
{
    const ThumbnailLookCase c = GetParam();
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle(), QString::fromLatin1(c.language), c.dark);
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    auto pictureOf = [](EpisodesItem *row) {
        QWidget *frame = child<QWidget>(row, "episodeThumbnail");
        return frame ? frame->findChild<ZuvoCachedNetworkImage *>() : nullptr;
    };
    // The first rows are in view at this height: their pictures come.
    for (EpisodesItem *row : screen->rows().mid(0, 3)) {
        ZuvoCachedNetworkImage *picture = pictureOf(row);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(waitFor([&] {
            return picture->phase() == ZuvoCachedNetworkImage::Phase::loaded
                && !picture->isShowingPlaceholder();
        })) << int(picture->phase());
    }
    QCoreApplication::processEvents();

    QWidget *window = screen->window();
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget *viewport = screen->list()->viewport();
    const QRect seen(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    QList<EpisodesItem *> shown;
    for (EpisodesItem *row : screen->rows())
        if (seen.contains(QRect(row->mapTo(window, QPoint(0, 0)), row->size()))
            && pictureOf(row)->phase() == ZuvoCachedNetworkImage::Phase::loaded)
            shown << row;
    ASSERT_TRUE(std::any_of(shown.begin(), shown.end(),
        [](EpisodesItem *row) { return row->episode().watchProgress.has_value(); }));
    ASSERT_TRUE(std::any_of(shown.begin(), shown.end(),
        [](EpisodesItem *row) { return !row->episode().watchProgress.has_value(); }));
    auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
            + std::abs(qBlue(a) - qBlue(b));
    };
    for (EpisodesItem *row : shown) {
        QWidget *frame = child<QWidget>(row, "episodeThumbnail");
        const QRect box(frame->mapTo(window, QPoint(0, 0)), frame->size());
        // The row's own ground, in its margin just above the thumbnail.
        const QRgb ground = painted.pixel(box.center().x(), box.top() - 4);
        ASSERT_GT(distance(painted.pixel(box.center()), ground), 60) << "the picture shows";
        for (const QPoint corner : { box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1),
                 box.bottomLeft() + QPoint(1, -1), box.bottomRight() + QPoint(-1, -1) })
            EXPECT_LE(distance(painted.pixel(corner), ground), 24)
                << row->episode().id.toStdString() << " at " << corner.x() << "," << corner.y()
                << ": " << QColor(painted.pixel(corner)).name().toStdString() << " over "
                << QColor(ground).name().toStdString();
    }
}

} // namespace zuvo::test

namespace zuvo::test {

// A half-watched episode's bar fills from where the line is read: the left half in English, the
// right half in Persian, in either theme.
TEST_P(EpisodeThumbnailLook, TheProgressBarFillsFromTheReadingStart)
{
    const ThumbnailLookCase c = GetParam();
    signIn();
    setPremium(true);
    EpisodesScreen *screen = open(sampleTitle(), QString::fromLatin1(c.language), c.dark);
    ASSERT_TRUE(waitFor([&] { return listed(screen, 11); }));
    EpisodesItem *half = nullptr;
    for (EpisodesItem *row : screen->rows())
        if (row->episode().watchProgress
            && qFuzzyCompare(row->episode().watchProgress->progressValue(), 0.5))
            half = row;
    ASSERT_TRUE(half);
    QCoreApplication::processEvents();

    QWidget *window = screen->window();
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QWidget *frame = child<QWidget>(half, "episodeThumbnail");
    ASSERT_TRUE(frame);
    const QRect box(frame->mapTo(window, QPoint(0, 0)), frame->size());
    // The middle of the 3-high bar at the frame's foot.
    const int y = box.bottom() - 1;
    auto filled = [&](qreal along) {
        const QRgb pixel = painted.pixel(box.left() + qRound(box.width() * along), y);
        return qRed(pixel) > 200 && qGreen(pixel) < 150;
    };
    const bool rtl = QLatin1String(c.language) == QLatin1String("fa");
    EXPECT_EQ(filled(0.25), !rtl);
    EXPECT_EQ(filled(0.75), rtl);
}

} // namespace zuvo::test
