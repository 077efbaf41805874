// The detail page through the real route table against the fake service.
#include "anime_detail/anime_detail_page_fixture.h"
#include "core/desktop/selection_haptic.h"
#include "core/extension/extensions.h"
#include "core/utils/date_format.h"
#include "core/widgets/anime_episode_countdown_banner.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/anime_detail/widgets/anime_detail_hero.h"
#include "features/anime_detail/widgets/anime_detail_sheets.h"
#include "features/anime_detail/widgets/anime_detail_shimmer.h"
#include "features/episodes/widgets/episodes_loading_shimmer.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/data/datasource/search_datasource.h"
#include "features/search/data/repository/search_repository.h"
#include "features/search/genre_search_screen.h"
#include "l10n/app_localizations.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/theme_controller.h"
#include "support/counting_haptic.h"
#include "support/fake_service/search_routes.h"
#include "support/picture_edges.h"
#include "support/snack_recorder.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zuvo::test {

TEST_F(AnimeDetailPage, OneRequestOnOpenNoneOnResizeOrThemeOnePerLanguage)
{
    // A themed root of its own: the page alone, without the shell around it.
    QWidget root;
    // This local root hides the fixture's member of the same name, which stays empty here, so the
    // helpers that search the member cannot be used in this test.
    root.resize(1100, 800);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    ThemeController::install(&root)->set(true, QStringLiteral("en"));
    auto *screen = new AnimeDetailScreen(
        QStringLiteral("a2"), sl().get<AnimeDetailBloc>(), [] { return signedOut(); }, nullptr,
        nullptr, &root);
    layout->addWidget(screen);
    root.show();
    ASSERT_TRUE(waitFor([&] { return screen->body() == AnimeDetailScreen::Body::loaded; }));
    // The complete list is compared, so a second call made while opening would fail too.
    EXPECT_EQ(detailTargets(), QStringList { "anime/a2?lang=en" });
    root.resize(900, 700);
    ThemeController::of(&root)->set(false, QStringLiteral("en"));
    // Delivers the pending resize and theme events first; without this the count could be checked
    // before any repeated request had a chance to go out.
    QCoreApplication::processEvents();
    EXPECT_EQ(detailTargets().size(), 1);

    // A language switch keeps the record on screen until the new one arrives.
    bool placeholderSeen = false;
    ThemeController::of(&root)->setLanguage(QStringLiteral("fa"));
    ASSERT_TRUE(waitFor([&] {
        // The condition runs on each poll, so it also serves as a sampler: a placeholder seen at
        // any poll stays recorded after the new record has arrived.
        placeholderSeen |= screen->body() == AnimeDetailScreen::Body::placeholder;
        return screen->hero()
            && screen->hero()->record().description.contains(QStringLiteral("داستان"));
    }));
    EXPECT_FALSE(placeholderSeen);
    EXPECT_EQ(detailTargets(), (QStringList { "anime/a2?lang=en", "anime/a2?lang=fa" }));
    EXPECT_EQ(screen->shareLink().section(QLatin1Char('/'), 3), QStringLiteral("a/a2?lang=fa"));
    // Going back checks the text alone. Signed out, the kept English answer may serve here, so no
    // request count is expected.
    ThemeController::of(&root)->setLanguage(QStringLiteral("en"));
    ASSERT_TRUE(waitFor([&] {
        return screen->hero() && screen->hero()->record().description.startsWith(u"The full");
    }));
}

TEST_F(AnimeDetailPage, SignedOutHeartAndRatingOnlyAskToLogIn)
{
    AnimeDetailScreen *screen = standalone(QStringLiteral("a2"), false);
    // Opening the page has already sent requests, so only those after this index are judged.
    const int before = service.requests().size();
    for (QWidget *control : { static_cast<QWidget *>(screen->heartButton()),
             static_cast<QWidget *>(screen->ratingButton()) }) {
        // Both controls show the same text. Without hiding the first notice, the wait for the
        // second would be satisfied by the old one.
        if (ZuvoSnackBarHost *bar = ZuvoSnackBarHost::of(root.get()))
            bar->hideCurrent();
        click(control);
        ASSERT_TRUE(
            waitFor([&] { return snack() == QStringLiteral("Please log in to continue."); }));
    }
    // The login notice must replace the rating sheet, not appear on top of it.
    EXPECT_FALSE(root->findChild<UserRatingSheet *>());
    // The page's pictures may still be on their way under load; nothing else may reach the service.
    QStringList sent;
    const auto requests = service.requests();
    for (qsizetype i = before; i < requests.size(); ++i)
        if (!requests.at(i).path.startsWith(u"/images/"))
            sent << requests.at(i).path;
    EXPECT_TRUE(sent.isEmpty()) << sent.join(u' ').toStdString();
}

TEST_F(AnimeDetailPage, AddFillsTheHeartAndRemovalWaitsForConfirmation)
{
    // Two separate things are needed: this gives the client its token, while the flag passed to
    // standalone() only decides what the screen is told about the session.
    signIn();
    AnimeDetailScreen *screen = standalone(QStringLiteral("a2"), true);
    click(screen->heartButton());
    // Adding needs no confirmation, so one click is enough to change the icon. The icon's asset
    // name is what tells a filled heart from an empty one.
    ASSERT_TRUE(waitFor([&] {
        return screen->heartButton()->config().svgAsset
            == QStringLiteral("assets/icons/heart_bold.svg");
    }));
    // The favourites list hears of it.
    ASSERT_TRUE(waitFor([&] { return !favoriteRequests().isEmpty(); }));

    // Cancel, then dismissal: nothing is sent and the heart stays filled.
    click(screen->heartButton());
    click(sheetChild<ZuvoContainedButton>("confirmCancel"));
    click(screen->heartButton());
    ZuvoBottomSheet *sheet = sheetChild<ZuvoBottomSheet>();
    ASSERT_TRUE(sheet);
    // Closing the sheet without pressing either button has to count as a refusal, the same as
    // cancel.
    sheet->dismiss();
    QCoreApplication::processEvents();
    EXPECT_EQ(favoriteDeletes(), 0);
    EXPECT_EQ(
        screen->heartButton()->config().svgAsset, QStringLiteral("assets/icons/heart_bold.svg"));

    // Old sheets must be gone from the tree before the next click, or the search for the accept
    // button could find one that is just closing.
    waitFor([&] { return !root->findChild<ZuvoBottomSheet *>(); });
    click(screen->heartButton());
    click(sheetChild<ZuvoContainedButton>("confirmAccept"));
    // The count must be exactly one, which also shows that the two refused attempts did not send
    // anything late.
    ASSERT_TRUE(waitFor([&] {
        return favoriteDeletes() == 1
            && screen->heartButton()->config().svgAsset == QStringLiteral("assets/icons/heart.svg");
    }));
}

TEST_F(AnimeDetailPage, ANewScoreMovesTheHeroScoreAndTheCountdownRunsOn)
{
    // a3 airs with a countdown.
    signIn();
    AnimeDetailScreen *screen = standalone(QStringLiteral("a3"), true);
    AnimeEpisodeCountdownBanner *countdown = screen->countdownBanner();
    ASSERT_TRUE(countdown->isVisible());
    const QString before = screen->hero()->scoreText();
    // Let the count move away from the service's value.
    ASSERT_TRUE(waitFor(
        [&] {
            // The record keeps the total it arrived with while the banner counts down, so a
            // smaller remainder proves that at least one tick has passed. The time limit is longer
            // than usual because this waits on a running clock.
            return countdown->remainingSeconds()
                < countdownTotalSeconds(*screen->hero()->record().broadcast->countdown);
        },
        30000));
    // Kept for comparison after the rating. A banner started afresh from the record would show
    // more than this.
    const qint64 counted = countdown->remainingSeconds();

    click(screen->ratingButton());
    UserRatingSheet *sheet = sheetChild<UserRatingSheet>();
    ASSERT_TRUE(sheet);
    // Without a rating of one's own the sheet opens at 5 and offers no removal.
    EXPECT_EQ(sheet->score(), 5);
    EXPECT_FALSE(sheet->findChild<QWidget *>(QStringLiteral("ratingRemove")));
    // The right end of the track is 10.
    QTest::mouseClick(sheet->picker(), Qt::LeftButton, {},
        QPoint(sheet->picker()->width() - 2, sheet->picker()->trackArea().center().y()));
    EXPECT_EQ(sheet->score(), 10);
    click(sheet->findChild<ZuvoContainedButton *>(QStringLiteral("ratingSubmit")));
    // The button shows the viewer's own score and the hero the average, so both have to change
    // before the rating counts as done.
    ASSERT_TRUE(waitFor([&] {
        return screen->ratingButton()->labelText() == QStringLiteral("10") && screen->hero()
            && screen->hero()->scoreText() != before;
    }));
    // The longer score is placed again: it keeps its whole width beside " /10".
    auto *score = screen->hero()->findChild<QWidget *>(QStringLiteral("heroScore"));
    ASSERT_TRUE(score);
    // A width kept from the shorter text would cut the new one, so the label must grow to at least
    // its size hint.
    EXPECT_TRUE(waitFor([&] { return score->width() >= score->sizeHint().width(); }))
        << score->width() << " < " << score->sizeHint().width() << " for "
        << screen->hero()->scoreText().toStdString() << " after " << before.toStdString();
    // The replaced record did not restart the count.
    EXPECT_LE(countdown->remainingSeconds(), counted);
    // The same widget must still be there: a rebuilt banner could show a plausible count and still
    // have lost its running timer.
    EXPECT_EQ(screen->countdownBanner(), countdown);

    // Removal only after the second confirmation.
    click(screen->ratingButton());
    UserRatingSheet *again = sheetChild<UserRatingSheet>();
    ASSERT_TRUE(again);
    // Opened again, the sheet starts from the stored score and now has a remove button.
    EXPECT_EQ(again->score(), 10);
    click(again->findChild<ZuvoContainedButton *>(QStringLiteral("ratingRemove")));
    click(sheetChild<ZuvoContainedButton>("confirmAccept"));
    // With the rating gone, the button returns to its plain caption.
    ASSERT_TRUE(
        waitFor([&] { return screen->ratingButton()->labelText() == QStringLiteral("Rate"); }));
}

// A score that grows wider ("7" to "7.4") is placed again beside " /10" after a rating.
TEST_F(AnimeDetailPage, AWiderScoreAfterARatingStaysClearOfTheScale)
{
    // a11's viewers average a whole 7; one rating of 10 makes it a fraction.
    signIn();
    AnimeDetailScreen *screen = standalone(QStringLiteral("a11"), true);
    // Read before the rating, because the wait below recognises the new average by its difference
    // from this text.
    const QString before = screen->hero()->scoreText();
    rate(screen, false);
    ASSERT_TRUE(waitFor([&] {
        return screen->ratingButton()->labelText() == QStringLiteral("10")
            && screen->hero()->scoreText() != before && sheetsClosed();
    }));
    const QString after = screen->hero()->scoreText();
    // A precondition for the rest: if the new score were no longer than the old one, the layout
    // checks would pass without testing anything.
    ASSERT_GT(after.size(), before.size()) << before.toStdString() << " -> " << after.toStdString();

    auto *score = screen->hero()->findChild<ZuvoText *>(QStringLiteral("heroScore"));
    ASSERT_TRUE(score);
    ZuvoText *scale = nullptr;
    // The scale has no object name, so it is found by its text, trimmed because it carries a
    // leading space.
    for (ZuvoText *text : score->parentWidget()->findChildren<ZuvoText *>())
        if (text->text().trimmed() == QStringLiteral("/10"))
            scale = text;
    ASSERT_TRUE(scale);
    // Both boxes are mapped to the window, as their own coordinates each start at zero and could
    // not be compared.
    const auto inWindow
        = [](const QWidget *w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); };
    // The width the new text needs in the label's own font, independent of what the layout has
    // given it.
    const int wanted = score->fontMetrics().horizontalAdvance(after);
    // Placed by the next layout pass, not at once.
    EXPECT_TRUE(waitFor([&] { return score->width() >= wanted; }))
        << after.toStdString() << ": " << score->width() << " < " << wanted;
    EXPECT_FALSE(inWindow(score).intersects(inWindow(scale)))
        << after.toStdString() << ": score " << inWindow(score).left() << ".."
        << inWindow(score).right() << ", scale from " << inWindow(scale).left();
    // Clear of the score is not enough: a scale pushed beyond the end of the line would also avoid
    // it, so it must lie within the parent's box.
    EXPECT_TRUE(inWindow(score->parentWidget()).contains(inWindow(scale)));
}

TEST_F(AnimeDetailPage, DeviationBannerMovesTheHeroContentDown)
{
    // a2 keeps its schedule; a17's episode is a day late, with a note.
    AnimeDetailScreen *plain = standalone(QStringLiteral("a2"), false);
    // A title that keeps its schedule has no banner object at all, so callers must expect null.
    EXPECT_FALSE(plain->deviationBanner());
    // Copied into a number because the next standalone() call destroys this first page.
    const int plainTop = plain->hero()->posterGeometry().top();
    // The poster starts at 64 without a banner.
    EXPECT_EQ(plainTop, 56 + 8);
    AnimeDetailScreen *delayed = standalone(QStringLiteral("a17"), false);
    ASSERT_TRUE(delayed->deviationBanner());
    EXPECT_EQ(delayed->deviationBanner()->statusText(), QStringLiteral("Delayed"));
    EXPECT_FALSE(delayed->deviationBanner()->noteText().isEmpty());
    // With the banner the top moves from 64 to 116.
    EXPECT_EQ(delayed->hero()->posterGeometry().top(), plainTop + 52);
}

TEST_F(AnimeDetailPage, ThePosterHasSmoothRoundedCorners)
{
    AnimeDetailScreen *screen = standalone(QStringLiteral("a2"), false);
    auto *poster = screen->hero()->findChild<ZuvoCachedNetworkImage *>(QStringLiteral("heroPoster"));
    ASSERT_TRUE(poster);
    // Until the real picture is drawn, the corners measured would be those of the placeholder.
    ASSERT_TRUE(waitFor([&] {
        return poster->phase() == ZuvoCachedNetworkImage::Phase::loaded
            && !poster->isShowingPlaceholder();
    }));
    const int radius = int(animeDetailHeroPosterRadius);
    // Two opposite corners are measured, which touches all four edges of the picture.
    for (Qt::Corner corner : { Qt::TopLeftCorner, Qt::BottomRightCorner }) {
        const CornerLook look = cornerOf(poster, radius, corner);
        EXPECT_EQ(look.cornerAlpha, 0) << corner;
        EXPECT_EQ(look.centreAlpha, 255) << corner;
        // A hard cut gives only fully clear and fully solid pixels. A smooth curve has partly
        // clear ones along it, and their number grows with the radius, hence the limit of half the
        // radius.
        EXPECT_GE(look.partial, radius / 2) << corner;
    }
}

TEST_F(AnimeDetailPage, APlaceholderThatDoesNotScrollAndWhoseBackArrowPops)
{
    // The answer is held back, so the placeholder stays up for as long as the test needs it.
    detail->faults["detail"].stall = true;
    router = openApp(QStringLiteral("en"));
    wait(router->push(animeDetailLocation(QStringLiteral("a2"))));
    AnimeDetailLoadingShimmer *shimmer = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (shimmer = host->findChild<AnimeDetailLoadingShimmer *>()) != nullptr
            && shimmer->isVisible();
    }));
    // The placeholder must contain no scroll area, so there is nothing for a wheel or a drag to
    // move.
    EXPECT_TRUE(shimmer->findChildren<QScrollArea *>().isEmpty());
    click(shimmer->backButton());
    // Leaving must work while the detail call is still waiting for its answer.
    ASSERT_TRUE(waitFor([&] { return !host->findChild<AnimeDetailScreen *>(); }));
}

// Built by the route before it has its window, the placeholder still takes the hero height of
// the window it opens in, so the loaded page replaces it without a jump.
TEST_F(AnimeDetailPage, ThePlaceholderIsSizedForTheWindowItOpensIn)
{
    // A title each: a signed-out answer is kept and would come back at once.
    for (const auto &[id, size] :
        { std::pair { "a2", QSize(1280, 720) }, std::pair { "a4", QSize(1920, 1080) } }) {
        // Long enough to measure the placeholder, yet the record still arrives for the second half
        // of the check.
        detail->faults["detail"].delayMs = 800;
        router = openApp(QStringLiteral("en"), size);
        wait(router->push(animeDetailLocation(QString::fromLatin1(id))));
        AnimeDetailLoadingShimmer *shimmer = nullptr;
        ASSERT_TRUE(waitFor([&] {
            return (shimmer = host->findChild<AnimeDetailLoadingShimmer *>()) != nullptr
                && shimmer->isVisible();
        }));
        QCoreApplication::processEvents();
        // Computed from the height of the window being opened. A placeholder that used some
        // default height would differ from it.
        const int heroHeight
            = int(AnimeDetailHero::heightFor(FormFactoryType::desktop, size.height()));
        EXPECT_EQ(shimmer->hero()->height(), heroHeight) << size.height();
        EXPECT_EQ(shimmer->hero()->width(), size.width());
        // The action row begins exactly where the hero ends.
        EXPECT_EQ(shimmer->actionRow()->y(), heroHeight);
        EXPECT_EQ(shimmer->poster()->y(), 56 + 8);
        AnimeDetailScreen *screen = screenOf<AnimeDetailScreen>(router);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitFor([&] { return screen->body() == AnimeDetailScreen::Body::loaded; }));
        // The loaded page is held to the same height and poster position as the placeholder, and
        // this equality is what prevents the jump.
        EXPECT_EQ(screen->hero()->height(), heroHeight);
        EXPECT_EQ(screen->hero()->posterGeometry().top(), 56 + 8);
        // The first window has to go before the second turn, or the search for the placeholder
        // might find the old one. The pointer is cleared so that nothing uses the deleted window.
        delete host;
        host = nullptr;
    }
}

// A rating or its removal changes the hero's score and the rating button where they are: the
// page is not built again, the viewer stays where they scrolled, and the deviation banner's
// scrolling note runs on. A language switch builds the page again at the same place.
TEST_F(AnimeDetailPage, RatingAndLanguageKeepTheViewersPlace)
{
    signIn();
    // a17 is delayed with a note; a short window makes the page scroll.
    AnimeDetailScreen *screen = standalone(QStringLiteral("a17"), true, { 1100, 520 });
    // A guarded pointer becomes null when the view is deleted. A plain one could equal a new view
    // placed at the same address and hide a rebuild.
    QPointer<QScrollArea> scroll = qobject_cast<QScrollArea *>(screen->bodyView());
    ASSERT_TRUE(scroll);
    // One wheel notch needs room to move, so the page must be clearly taller than the window
    // first.
    ASSERT_TRUE(waitFor([&] { return scroll->verticalScrollBar()->maximum() > 120; }))
        << scroll->verticalScrollBar()->maximum();
    wheel(scroll, 1);
    const int offset = scroll->verticalScrollBar()->value();
    // An offset of zero would make the later checks pointless, since a page thrown back to the top
    // would match it.
    ASSERT_GT(offset, 0);
    AnimeBroadcastDeviationBanner *banner = screen->deviationBanner();
    ASSERT_TRUE(banner);
    const QString before = screen->hero()->scoreText();

    rate(screen, false);
    ASSERT_TRUE(waitFor([&] {
        return screen->ratingButton() && screen->ratingButton()->labelText() == u"10"
            && screen->hero()->scoreText() != before && sheetsClosed();
    }));
    // Must hold before the scroll position is read again, because after a rebuild the old pointer
    // would be null.
    ASSERT_EQ(screen->bodyView(), scroll.data()) << "the page was built again";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), offset);
    EXPECT_EQ(screen->deviationBanner(), banner);

    rate(screen, true);
    // Waits for the rating call to finish too, so the checks below see the final state and not one
    // in between.
    ASSERT_TRUE(waitFor([&] {
        return screen->ratingButton()->labelText() == u"Rate" && sheetsClosed()
            && !screen->state().loadingRating;
    }));
    ASSERT_EQ(screen->bodyView(), scroll.data()) << "the page was built again";
    EXPECT_EQ(scroll->verticalScrollBar()->value(), offset);
    EXPECT_EQ(screen->deviationBanner(), banner);

    ThemeController::of(root.get())->setLanguage(QStringLiteral("fa"));
    ASSERT_TRUE(waitFor([&] {
        return screen->hero() && screen->hero()->record().description.contains(u"داستان");
    }));
    // The language switch makes a new view, so it is fetched from the screen again and the old
    // pointer is left alone.
    auto *rebuilt = qobject_cast<QScrollArea *>(screen->bodyView());
    ASSERT_TRUE(rebuilt);

    // A new view can scroll only once its contents have been laid out, so the old offset may be
    // restored a little later.
    EXPECT_TRUE(waitFor([&] { return rebuilt->verticalScrollBar()->value() == offset; }))
        << rebuilt->verticalScrollBar()->value();
}

// Where the synopsis or the title is cut, it ends with an ellipsis.
TEST_F(AnimeDetailPage, CutTitleAndSynopsisEndWithAnEllipsis)
{
    std::optional<QJsonObject> record
        = fake::sampleAnimeDetail(QStringLiteral("a2"), QStringLiteral("en"), QString());
    // The sample is optional and is dereferenced right after this, so an unknown title must stop
    // the test here.
    ASSERT_TRUE(record);
    (*record)["id"] = QStringLiteral("long");
    (*record)["title"] = QStringLiteral("A title far too long for two lines ").repeated(8);
    (*record)["description"] = QStringLiteral("A synopsis that goes on and on. ").repeated(120);
    // The repeated texts have 280 and 3840 characters, well beyond two and six lines at the window
    // width used here.
    detail->extraDetails.insert(QStringLiteral("long"), *record);
    AnimeDetailScreen *screen = standalone(QStringLiteral("long"), false, { 1000, 800 });
    struct Case
    {
        const char *name;
        int lines;
    };
    for (const Case c : { Case { "heroTitle", 2 }, Case { "detailDescription", 6 } }) {
        // The widget is looked up by name first and cast afterwards, so a missing widget and one
        // of the wrong type both end as null in the assertion below.
        auto *text = qobject_cast<ElidedTextLabel *>(
            screen->findChild<QWidget *>(QString::fromLatin1(c.name)));
        ASSERT_TRUE(text) << c.name;
        const QStringList lines = text->lines();
        // Exactly the full number of lines is required: with fewer lines the text would have
        // fitted and nothing would have been cut.
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        // U+2026 is the single ellipsis character; three typed dots would not match.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    }
}

// A failed favourite or rating call says so every time, also when the same error repeats; the
// heart stays empty.
TEST_F(AnimeDetailPage, EveryFailedFavouriteOrRatingCallShowsItsMessage)
{
    signIn();
    AnimeDetailScreen *screen = standalone(QStringLiteral("a2"), true);
    // Collects the notices in the order they appear, so a repeated text counts again even if the
    // first notice has already gone.
    zuvo::test::SnackRecorder recorder;
    QStringList &shown = recorder.messages;

    detail->faults["add"].errorStatus = 500;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        click(screen->heartButton());
        // If a notice appeared only when the error changed, the count would stay at 1 on the
        // second attempt and this wait would run out.
        ASSERT_TRUE(waitFor([&] { return shown.size() == attempt; })) << attempt;
        // The next click must not fall into a call that is still running.
        ASSERT_TRUE(waitFor([&] { return !screen->state().loadingFavorite; }));
        EXPECT_EQ(
            screen->heartButton()->config().svgAsset, QStringLiteral("assets/icons/heart.svg"));
    }
    EXPECT_EQ(shown.at(1), shown.at(0));
    EXPECT_FALSE(shown.at(0).isEmpty());

    detail->faults["rate"].errorStatus = 500;
    // The recorder is not emptied between the two loops, so the count goes on from 3 and the
    // rating messages sit at indexes 2 and 3.
    for (int attempt = 3; attempt <= 4; ++attempt) {
        rate(screen, false);
        ASSERT_TRUE(waitFor([&] { return shown.size() == attempt; })) << attempt;
        // The sheet also has to be closed before the next round, as the helper takes whichever
        // rating sheet is visible.
        ASSERT_TRUE(waitFor([&] { return !screen->state().loadingRating && sheetsClosed(); }));
        // A failed rating must leave the button without a score.
        EXPECT_EQ(screen->ratingButton()->labelText(), QStringLiteral("Rate"));
    }
    EXPECT_EQ(shown.at(3), shown.at(2));
}

TEST_F(AnimeDetailPage, CopyLinkPutsTheShareLinkOnTheClipboardAndCloses)
{
    AnimeDetailScreen *screen = standalone(QStringLiteral("a2"), false);
    // A known text replaces whatever earlier tests left behind, so a link found later must come
    // from this click.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click(screen->shareButton());
    QWidget *copy = sheetChild<QWidget>("copyRow");
    ASSERT_TRUE(copy);
    click(copy);
    // Read without waiting, so the copy has to happen within the click itself.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), screen->shareLink());
    EXPECT_TRUE(screen->shareLink().endsWith(QStringLiteral("/a/a2?lang=en")));
    ASSERT_TRUE(waitFor([&] { return snack() == QStringLiteral("Link copied"); }));
    // The sheet closes on its own after the copy; no further click is made.
    ASSERT_TRUE(waitFor([&] {
        const QList<ZuvoBottomSheet *> sheets = root->findChildren<ZuvoBottomSheet *>();
        return std::none_of(sheets.begin(), sheets.end(),
            [](const ZuvoBottomSheet *sheet) { return sheet->isVisible(); });
    }));
}

TEST_F(AnimeDetailPage, RetryOnTheErrorViewLoadsAgain)
{
    // Set before the screen exists, since loading starts without any action from the test.
    detail->faults["detail"].errorStatus = 500;
    AnimeDetailScreen *screen = new AnimeDetailScreen(
        QStringLiteral("a2"), sl().get<AnimeDetailBloc>(), [] { return signedOut(); }, nullptr,
        nullptr);
    // The screen itself serves as the root here, because standalone() waits for a loaded page and
    // would report a failure. Storing it in the member hands its deletion to the fixture.
    root.reset(screen);
    ThemeController::install(screen)->set(true, QStringLiteral("en"));
    screen->resize(1100, 800);
    screen->show();
    ASSERT_TRUE(waitFor([&] { return screen->body() == AnimeDetailScreen::Body::error; }));
    // How many tries come before the error view is left open, so the retry is measured against
    // this number.
    const int asked = detailTargets().size();
    EXPECT_GE(asked, 1);
    auto *error = qobject_cast<ZuvoErrorState *>(screen->bodyView());
    ASSERT_TRUE(error && error->retryButton());

    // The service has to be healthy again before the click, or the retry would end in the same
    // error view.
    detail->faults.remove("detail");
    click(error->retryButton());
    ASSERT_TRUE(waitFor([&] { return screen->body() == AnimeDetailScreen::Body::loaded; }));
    // One press gives exactly one further call.
    EXPECT_EQ(detailTargets().size(), asked + 1);
    EXPECT_EQ(detailTargets().last(), QStringLiteral("anime/a2?lang=en"));
}

TEST_F(AnimeDetailPage, AGenreChipOpensThatGenresResults)
{
    std::shared_ptr<fake::SearchFakeState> search = fake::registerSearchRoutes(service, catalogue);
    ServiceLocator *locator = &sl();
    // The genre results screen gets its bloc from the locator. This one is built over the same
    // client, so its search shows up in the fake service's log.
    locator->registerFactory<SearchBloc>([this] {
        return std::make_shared<SearchBloc>(std::make_shared<SearchRepositoryIMPL>(
            std::make_shared<SearchDatasourceIMPL>(client, cacheOptions)));
    });
    root = std::make_unique<QWidget>();
    root->resize(1100, 800);
    auto *layout = new QVBoxLayout(root.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ThemeController::install(root.get())->set(true, QStringLiteral("en"));
    auto *navigator = new AppNavigator(root.get());
    layout->addWidget(navigator);
    // The page is opened through the real routes here because a chip leads to another screen,
    // which a page standing alone has no router to open.
    router = new AppRouter(RouteTable(AppRouters::routes()), AppRouters::builders(),
        RouteGuard([] { return signedOut(); }, [] { return std::optional<bool>(); }), navigator,
        navigator);
    root->show();
    wait(router->push(animeDetailLocation(QStringLiteral("a2"))));
    auto *screen = screenOf<AnimeDetailScreen>(router);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return screen->body() == AnimeDetailScreen::Body::loaded; }));
    const QList<AnimeGenre> genres = screen->hero()->record().genres;
    // Guards the later calls to last(), which must not be made on an empty list.
    ASSERT_FALSE(genres.isEmpty());
    auto *row = screen->findChild<QWidget *>(QStringLiteral("detailGenres"));
    ASSERT_TRUE(row);
    const QList<ZuvoContainedButton *> chips = row->findChildren<ZuvoContainedButton *>();
    // One chip for each genre; given that, the last chip and the last genre can be compared.
    ASSERT_EQ(chips.size(), genres.size());
    // The chip of the last genre, whatever its place in the row.
    if (auto *scroll = screen->findChild<QScrollArea *>())
        scroll->ensureWidgetVisible(chips.last());
    click(chips.last());

    GenreSearchScreen *results = nullptr;
    ASSERT_TRUE(
        waitFor([&] { return (results = screenOf<GenreSearchScreen>(router)) != nullptr; }));
    // Both id and label must travel with the navigation: the id for the search, the label for
    // display.
    EXPECT_EQ(results->genreId(), genres.last().id);
    EXPECT_EQ(results->genreLabel().value_or(QString()), genres.last().label);
    // The results come from a search filtered by that genre.
    ASSERT_TRUE(waitFor([&] {
        // The target is decoded first, since a genre id may be escaped in the query and would then
        // not be found as plain text.
        for (const fake::FakeRequest &request : service.requests())
            if (request.path == u"/api/v1/search"
                && QUrl::fromPercentEncoding(request.target).contains(genres.last().id))
                return true;
        return false;
    }));
}

TEST(AnimeDetailTables, InfoChipsFollowALiveThemeSwitch)
{
    QWidget root;
    root.resize(600, 200);
    auto *layout = new QVBoxLayout(&root);
    ThemeController *theme = ThemeController::install(&root);
    theme->set(false, QStringLiteral("en"));
    auto *grid = new AnimeDetailInfoGrid(
        { { QStringLiteral("Episodes"), QStringLiteral("assets/icons/play.svg"),
            QStringLiteral("12") } },
        &root);
    layout->addWidget(grid);
    root.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid->chips().size(), 1);
    QWidget *chip = grid->chips().first();
    // Inside the outline, beside the value.
    auto fill = [chip] {
        // Five pixels in from the right edge at half height shows the plain fill. The colour is
        // read from a fresh picture of the chip, so it reflects what is really painted.
        return chip->grab().toImage().pixelColor(chip->width() - 5, chip->height() / 2);
    };
    const QColor light = fill();
    EXPECT_EQ(light, StyledCVontext(chip).colors().surface());
    theme->set(true, QStringLiteral("en"));
    QCoreApplication::processEvents();
    // Checked before the comparison with the palette: a chip that kept its light colour is caught
    // here even if the palette it reports were stale too.
    EXPECT_NE(fill(), light);
    EXPECT_EQ(fill(), StyledCVontext(chip).colors().surface());
}

TEST(AnimeDetailTables, HeroSizing)
{
    struct Case
    {
        FormFactoryType form;
        qreal window;
        qreal height;
    };
    // On the desktop a plain share of 450 in 1000 would give 225 for a window of 500 and 540 for
    // one of 1200; the expected 320 and 480 show a lower and an upper limit. The tablet stops
    // earlier, at 460 for the same 1200.
    for (const Case &c :
        { Case { FormFactoryType::desktop, 1000, 450 }, Case { FormFactoryType::desktop, 500, 320 },
            Case { FormFactoryType::desktop, 1200, 480 },
            Case { FormFactoryType::mobile, 400, 280 },
            Case { FormFactoryType::tablet, 1200, 460 } })
        EXPECT_DOUBLE_EQ(AnimeDetailHero::heightFor(c.form, c.window), c.height) << c.window;
    EXPECT_DOUBLE_EQ(AnimeDetailHero::_posterMaxWidth(FormFactoryType::desktop, 1000), 220);
    // The poster keeps a ratio of two to three. A width of 220 wants a height of 330, which fits
    // into 400.
    EXPECT_EQ(AnimeDetailHero::posterSize(220, 400), QSizeF(220, 330));
    // Here 330 does not fit into 300, so the height is the limit and the width shrinks to 200.
    EXPECT_EQ(AnimeDetailHero::posterSize(220, 300), QSizeF(200, 300));
}

TEST(AnimeDetailTables, BackdropAndScore)
{
    AnimeDetailModel record;
    record.coverImage = QStringLiteral("cover");
    // Blanks alone count as no picture, so the cover is used instead of an address that cannot
    // load.
    record.coverImageHorizontal = QStringLiteral("   ");
    EXPECT_EQ(AnimeDetailHero::_backdropUrl(record), QStringLiteral("cover"));
    record.coverImageHorizontal = QStringLiteral("wide");
    EXPECT_EQ(AnimeDetailHero::_backdropUrl(record), QStringLiteral("wide"));
    struct Case
    {
        std::optional<double> average;
        std::optional<double> external;
        const char *shown;
    };
    // The viewers' average goes before the external score, and a tilde stands for neither. A whole
    // number drops its decimals, but that is decided before rounding: 8.0 shows as "8", while 7.96
    // is no whole number and shows as "8.0".
    for (const Case &c : { Case { std::nullopt, std::nullopt, "~" }, Case { 8.0, 6.0, "8" },
             Case { std::nullopt, 7.5, "7.5" }, Case { 7.96, std::nullopt, "8.0" } }) {
        record.userScoreAvg = c.average;
        record.externalScore = c.external;
        EXPECT_EQ(AnimeDetailHero::_formatScore(record), QString::fromLatin1(c.shown));
    }
}

TEST(AnimeDetailTables, ScheduleLabelTranslatesOnlyExactEnglishWeekdays)
{
    const AppLocalizations &fa = AppLocalizations::persian();
    EXPECT_EQ(localizedWeekdayName(fa, QStringLiteral("Friday")), weekdayName(fa, 5));
    // The match is case-sensitive, and a name that is not recognised comes back unchanged instead
    // of empty.
    EXPECT_EQ(localizedWeekdayName(fa, QStringLiteral("friday")), QStringLiteral("friday"));
    AnimeDetailModel record;
    record.broadcast = BroadcastModel {};
    record.airingDay = QStringLiteral("Friday");
    // The day alone is not enough: a title that is not airing gets no label, and only the flag set
    // next makes one appear.
    EXPECT_FALSE(animeDetailScheduleLabel(record, fa));
    record.isAiring = true;
    EXPECT_EQ(animeDetailScheduleLabel(record, fa), weekdayName(fa, 5));
}

TEST(AnimeDetailTables, EpisodePlaceholderHasNineEntriesAndNoChipsForCinema)
{
    for (bool chips : { true, false }) {
        EpisodesLoadingShimmer shimmer(8, chips);
        // The argument of 8 yields nine entries.
        EXPECT_EQ(shimmer.entries().size(), 9);
        // Only direct children are counted, so widgets nested inside a chip or title do not
        // disturb the result: three with the chips, one without.
        EXPECT_EQ(shimmer.header()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(),
            chips ? 3 : 1);
    }
}

} // namespace zuvo::test
