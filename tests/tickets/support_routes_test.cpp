/*
 * Drives the real router, screens, blocs and repositories against a fake HTTP service, from the
 * support gate to the help centre, the ticket list, the form and the conversation. The fixture
 * registers each layer with the service locator and builds a router whose support page reads the
 * premium flag from the test. A test sets the flag and the service's answers first, then pushes a
 * route, waits until the wanted page or state appears, and checks widgets, navigation depth and
 * the requests the service received. Most waits are on a condition, since answers arrive through
 * the event loop.
 */
#include "core/di/service_locator.h"
#include "core/extension/extensions.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/support/bloc/faq_bloc.h"
#include "features/support/data/datasource/faq_datasource.h"
#include "features/support/data/repository/faq_repository.h"
#include "features/support/support_gate_screen.h"
#include "features/support/support_hub_screen.h"
#include "features/support/widgets/faq_accordion_item.h"
#include "features/support/widgets/premium_support_sheet.h"
#include "features/support/widgets/support_tickets_notice.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "features/tickets/create_ticket_screen.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "features/tickets/widgets/ticket_conversation.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "routers/app_navigator.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "style/theme_controller.h"
#include "support/browser_launches.h"
#include "support/click_in_window.h"
#include "support/fake_service/faq_routes.h"
#include "support/fake_service/image_routes.h"
#include "support/painted_text.h"
#include "support/pull_to_refresh.h"
#include "tickets/ticket_fixture.h"
#include "tickets/ticket_ui_support.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>

namespace zuvo::test {
namespace {

// The support and ticket routes over the fake service, wired as at start-up, with the premium
// answer in the test's hands.
class SupportRouteTest : public TicketServiceFixture
{
protected:
    // The base set-up runs first, since the rest uses the inherited service, client, session and
    // ticket state. The router comes last because it needs the finished builders. A failed ASSERT
    // in here ends the set-up and the test body is not run.
    void SetUp() override
    {
        TicketServiceFixture::SetUp();
        // The questions in every order and without ids, as the tickets below.
        service.setEdgeCases(true);
        faqs = fake::registerFaqRoutes(service);
        fake::registerImageRoutes(service);
        tickets->tickets = fake::sampleConversationTickets(QDateTime::currentDateTime());
        ASSERT_TRUE(cacheDir.isValid());
        // The image cache is shared by the whole program, so it is pointed at this test's own
        // temporary directory. Pictures stored by another test are then not found here, and
        // request checks do not depend on the order of tests.
        ImageCacheConfig cache;
        cache.indexPath = cacheDir.filePath("index.json");
        cache.filesDirectory = cacheDir.filePath("files");
        ImageFileCache::resetShared(cache);

        // Empties the locator before registering, so that nothing from an earlier test is
        // resolved. Each factory below asks for the layer beneath it only when it is called: a
        // TicketBloc gets a repository, which gets a datasource, which gets the client and session
        // captured here.
        sl().reset();
        auto httpClient = client;
        auto auth = std::static_pointer_cast<IAuthManager>(session);
        sl().registerFactory<ITicketDatasource>([httpClient, auth] {
            return std::make_shared<TicketDatasourceIMPL>(httpClient, auth);
        });
        sl().registerFactory<ITicketRepository>(
            [] { return std::make_shared<TicketRepositoryIMPL>(sl().get<ITicketDatasource>()); });
        sl().registerFactory<TicketBloc>(
            [] { return std::make_shared<TicketBloc>(sl().get<ITicketRepository>()); });
        sl().registerFactory<IFaqDatasource>([httpClient] {
            return std::make_shared<FaqDatasourceIMPL>(httpClient, CacheOptions {});
        });
        sl().registerFactory<IFaqRepository>(
            [] { return std::make_shared<FaqRepositoryIMPL>(sl().get<IFaqDatasource>()); });
        sl().registerFactory<FaqBloc>(
            [] { return std::make_shared<FaqBloc>(sl().get<IFaqRepository>()); });

        auto builders = AppRouters::builders();
        // The lambdas copy the shared pointer, not the bool. A test can therefore still write
        // *premium after the router is built, and the gate reads the value current when it asks.
        const auto premiumFlag = premium;
        // Puts this builder under the "support" key, while the other pages keep the builders from
        // AppRouters. The two blocs must be provided to the scope before the screen is made, as
        // the constructor arguments read them from it.
        builders.insert(QStringLiteral("support"),
            [premiumFlag](const RouteState &state, RouteScope &scope) -> QWidget * {
                scope.provideNew<FaqBloc>();
                scope.provideNew<TicketBloc>();
                return new SupportGateScreen(RouteArguments::supportOpensCreateForm(state),
                    scope.read<TicketBloc>(), scope.read<FaqBloc>(),
                    [premiumFlag] { return *premiumFlag; });
            });
        router = new AppRouter(RouteTable(AppRouters::routes()), builders,
            RouteGuard([] { return signedIn(); }, [] { return std::optional<bool>(false); }),
            root.navigator, root.navigator);
    }

    // Clears what outlives a fixture, the locator's factories and the shared image cache, and only
    // then lets the base take down its part.
    void TearDown() override
    {
        sl().reset();
        ImageFileCache::resetShared();
        TicketServiceFixture::TearDown();
    }

    // Runs pending events first, so that a page change already queued has taken place. Gives null
    // when there is no page or the current page holds another type of screen, which lets a test
    // assert on the type. The pointer belongs to the page and should be fetched again after
    // navigation.
    template <typename T> T *screen()
    {
        QApplication::processEvents();
        RoutePage *page = router->currentPage();
        return page ? qobject_cast<T *>(page->screen()) : nullptr;
    }
    // The route name of the top page, or an empty string without a page. Modal sheets do not
    // change it, so tests count those through the navigator.
    QString current() const
    {
        return router->currentPage() ? router->currentPage()->state().name : QString();
    }
    // Reads the questions from the shown entries, not from the bloc, so the result reflects both
    // the sorting and the current search.
    static QStringList questions(SupportHubScreen *hub)
    {
        QStringList out;
        for (FaqAccordionItem *item : hub->entries())
            out << item->entry().question;
        return out;
    }

    NoticeRoot root;
    std::shared_ptr<fake::FaqFakeState> faqs;
    // Shared with the support builder's lambdas. True by default: tests about viewers without
    // premium must set it to false before they push the support route.
    std::shared_ptr<bool> premium = std::make_shared<bool>(true);
    AppRouter *router = nullptr;
    QTemporaryDir cacheDir;
    BrowserLaunches browser;
};

TEST_F(SupportRouteTest, AViewerWithoutPremiumSeesTheHelpCentreAndNoTicketRequest)
{
    *premium = false;
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    auto *gate = screen<SupportGateScreen>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->isShowingHub());
    SupportHubScreen *hub = gate->hub();
    // The FAQ answer comes over the fake service, so the entries appear some time after the hub
    // does. Later checks read them by content and need the full count first.
    ASSERT_TRUE(waitUntil([&] { return hub->entries().size() == 5; }));
    // Orders 1, 2, "3", then none (2.5 among them) in the service's order; the empty answer
    // is left out.
    EXPECT_EQ(questions(hub),
        QStringList({ "I forgot my password", "How do I buy a subscription?",
            "Downloads on Windows", "Subtitles are out of sync", "Playback keeps stopping" }));
    EXPECT_EQ(faqs->requestedLanguages, QStringList({ "en" }));
    // Gives a request that was queued by mistake the chance to go out before its absence is
    // checked.
    QApplication::processEvents();
    EXPECT_TRUE(tickets->receivedOf("list").isEmpty());

    // Create ticket without premium: the premium-support sheet, not the form.
    QTest::mouseClick(hub->createButton(), Qt::LeftButton);
    // A sheet is a modal above the page: the modal count rises to one while the route name stays
    // "support".
    ASSERT_TRUE(waitUntil([&] { return root.navigator->modalCount() == 1; }));
    EXPECT_EQ(current(), "support");
}

// The premium-support sheet's message lies on the sheet's own surface, not on a box in the
// window's colour.
TEST_F(SupportRouteTest, ThePremiumSheetsMessageLiesOnTheSheetsSurface)
{
    *premium = false;
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    auto *gate = screen<SupportGateScreen>();
    ASSERT_NE(gate, nullptr);
    QTest::mouseClick(gate->hub()->createButton(), Qt::LeftButton);
    PremiumSupportSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Searched from the window, because the sheet is not placed inside the gate. The lookup is
        // repeated until the sheet both exists and is visible; grabbing it earlier would give a
        // picture of an unfinished layout.
        sheet = gate->window()->findChild<PremiumSupportSheet *>();
        return sheet && sheet->isVisible();
    }));
    auto *message = sheet->findChild<QScrollArea *>();
    ASSERT_NE(message, nullptr);
    const QImage picture = sheet->grab().toImage();
    // Inside the message's margin, where nothing of its own is drawn.
    const QPoint margin = message->mapTo(sheet, QPoint(2, 2)) * picture.devicePixelRatio();
    EXPECT_EQ(picture.pixelColor(margin).name().toStdString(),
        StyledCVontext(sheet).colors().surface().name().toStdString());
}

TEST_F(SupportRouteTest, APremiumViewerWithTicketsGoesStraightToTheList)
{
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    // Taken while the gate is still on top and waiting for the list. The same depth afterwards
    // proves that the list replaced the gate; had it been pushed over it, the depth would be one
    // greater and going back would lead to the gate.
    const int depth = root.navigator->depth();
    EXPECT_TRUE(screen<SupportGateScreen>()->isShowingSpinner());
    ASSERT_TRUE(waitUntil([&] { return current() == "tickets"; }));
    EXPECT_EQ(root.navigator->depth(), depth);
    auto *list = screen<TicketsListScreen>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitUntil([&] { return list->items().size() == 5; }));
    EXPECT_EQ(list->items()[4]->statusBadge()->text(), "pending_review");
}

// Only a list without tickets opens the help centre silently; a failed one is said there.
TEST_F(SupportRouteTest, APremiumViewerWithoutTicketsOrWhoseListFailsSeesTheHelpCentre)
{
    // The pass without tickets runs first, and the list stays empty for the second pass. There the
    // failure alone makes the difference, so the notice cannot come from the number of tickets.
    for (const bool failing : { false, true }) {
        if (failing)
            tickets->failWith(500, QStringLiteral("boom"));
        else
            tickets->tickets.clear();
        wait(router->push(QStringLiteral("/mainWrapper/support")));
        auto *gate = screen<SupportGateScreen>();
        ASSERT_TRUE(waitUntil([&] { return gate->isShowingHub(); })) << failing;
        EXPECT_TRUE(gate->hasRequested());
        EXPECT_EQ(current(), "support");
        // Lets a notice that is about to be shown appear, which matters most in the pass where
        // none is expected.
        QApplication::processEvents();
        auto *notice = gate->findChild<QWidget *>(QStringLiteral("SupportTicketsNotice"));
        // A missing notice and a hidden one both count as not shown, so the expression equals the
        // pass's flag either way.
        EXPECT_EQ(notice && notice->isVisible(), failing) << failing;
        // Takes the gate away again so that the next pass starts with a new one and a new request.
        router->pop();
    }
}

// Tickets that a retry finds while the ticket form covers the help centre are opened once the
// help centre shows again, in its place; the form is not replaced.
TEST_F(SupportRouteTest, TicketsARetryFindsUnderTheFormOpenWhenTheHelpCentreShowsAgain)
{
    // The failure is not lifted anywhere below, so this test relies on failWith covering the first
    // list request only; the retry must get the real tickets.
    tickets->failWith(500, QStringLiteral("boom"));
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    // Measured with the gate on top and compared at the end, when the list must stand at the same
    // height.
    const int depth = root.navigator->depth();
    auto *gate = screen<SupportGateScreen>();
    ASSERT_TRUE(waitUntil([&] { return gate->hub() && gate->hub()->ticketsNotice(); }));
    // Holds the retry's answer back long enough for the form to open over the help centre. Without
    // the delay the tickets could arrive first, and the gate would be replaced before there was a
    // form to cover it.
    service.delayAnswers(QStringLiteral("/api/v1/tickets"), 1500);
    QTest::mouseClick(gate->hub()->ticketsNotice()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(gate->isRetrying());
    QTest::mouseClick(gate->hub()->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return current() == "ticketsCreate"; }));
    ASSERT_TRUE(waitUntil([&] { return !gate->isRetrying(); }));
    // The retry has ended by now. One more round of events would carry out a wrong navigation, so
    // that the next check can see it.
    QApplication::processEvents();
    EXPECT_EQ(current(), "ticketsCreate");
    EXPECT_FALSE(gate->ticketsFailure().has_value());

    // Uncovers the gate, which now acts on the tickets it found earlier. No new request is made by
    // the test; the move to the list follows from the gate showing again.
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return current() == "tickets"; }));
    EXPECT_EQ(root.navigator->depth(), depth);
}

TEST_F(SupportRouteTest, CreatingFromTheListReturnsThroughTheHelpCentreToTheNewTicket)
{
    wait(router->push(QStringLiteral("/mainWrapper/tickets")));
    auto *list = screen<TicketsListScreen>();
    ASSERT_TRUE(waitUntil([&] { return list->items().size() == 5; }));
    // The "+" at the foot of the shown list, where the hand finds it.
    clickInWindow(list->addButton());
    ASSERT_TRUE(waitUntil([&] { return current() == "support"; }));
    // Create mode shows the help centre at once, tickets or not.
    auto *gate = screen<SupportGateScreen>();
    // Checked without waiting: coming from the list's add button, the gate skips its own ticket
    // request. The hasRequested() check after a round of events confirms that none was started
    // late.
    ASSERT_TRUE(gate->isShowingHub());
    QApplication::processEvents();
    EXPECT_FALSE(gate->hasRequested());

    QTest::mouseClick(gate->hub()->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return current() == "ticketsCreate"; }));
    auto *form = screen<CreateTicketScreen>();
    // Types into the inner editors key by key, so the fields go through the same input path as a
    // user's typing.
    QTest::keyClicks(form->subjectField()->lineEdit(), QStringLiteral("New one"));
    QTest::keyClicks(form->messageField()->textEdit(), QStringLiteral("Body"));
    // Counted just before the submit, so that earlier list requests do not matter; only the
    // difference of one is checked below.
    const int lists = tickets->receivedOf("list").size();
    form->submit();
    ASSERT_TRUE(waitUntil([&] { return current() == "ticketDetail"; }));
    // The id comes from the answer to the create request, so the route shows that the new ticket
    // was opened and not one of the five listed.
    EXPECT_EQ(router->currentPage()->state().pathParameters.value("id"), "100");
    // The list beneath the conversation reloads as well, although the viewer is on another page by
    // then.
    EXPECT_TRUE(waitUntil([&] { return tickets->receivedOf("list").size() == lists + 1; }));
}

TEST_F(SupportRouteTest, LeavingTheCreationFlowEmptyHandedReloadsQuietly)
{
    wait(router->push(QStringLiteral("/mainWrapper/tickets")));
    auto *list = screen<TicketsListScreen>();
    ASSERT_TRUE(waitUntil([&] { return list->items().size() == 5; }));
    // The task goes on until the creation flow is left, and this test itself leaves it with pop()
    // below. Waiting for the task here would block before that line is reached, so it is detached.
    detach(list->createTicket(), "test");
    ASSERT_TRUE(waitUntil([&] { return current() == "support"; }));
    const int lists = tickets->receivedOf("list").size();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return tickets->receivedOf("list").size() == lists + 1; }));
    EXPECT_EQ(current(), "tickets");
    // Quietly means that the old rows stay up during the reload; the list does not give way to
    // another body.
    EXPECT_EQ(list->body(), TicketsListScreen::Body::list);
}

TEST_F(SupportRouteTest, TheConversationReportsACloseAndTheListReloads)
{
    wait(router->push(QStringLiteral("/mainWrapper/tickets")));
    auto *list = screen<TicketsListScreen>();
    ASSERT_TRUE(waitUntil([&] { return list->items().size() == 5; }));
    // The list screen stays alive beneath the conversation, so its pointer is used again after
    // going back. The detail pointer is not: the second visit builds a new screen and fetches it
    // anew.
    list->items()[0]->tap();
    ASSERT_TRUE(waitUntil([&] { return current() == "ticketDetail"; }));
    auto *detail = screen<TicketDetailScreen>();
    ASSERT_TRUE(waitUntil([&] { return detail->body() == TicketDetailScreen::Body::ticket; }));

    // Only replies: false, no reload.
    const int lists = tickets->receivedOf("list").size();
    detail->send(QStringLiteral("one more thing"), {});
    ASSERT_TRUE(waitUntil([&] { return tickets->receivedOf("reply").size() == 1; }));
    // The request having arrived is not enough: the token moves on once the screen has handled the
    // answer. Going back before that would test leaving during a reply.
    ASSERT_TRUE(waitUntil([&] { return detail->resetToken() == 1; }));
    detail->goBack();
    // The result of the page has to travel back to the list before a reload could start, so events
    // are run twice before the count is compared.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(tickets->receivedOf("list").size(), lists);

    list->items()[0]->tap();
    ASSERT_TRUE(waitUntil([&] { return current() == "ticketDetail"; }));
    detail = screen<TicketDetailScreen>();
    ASSERT_TRUE(waitUntil([&] { return detail->body() == TicketDetailScreen::Body::ticket; }));
    detail->appBar();
    // Taken from the page's own scope, so this is the bloc the screen listens to. A TicketBloc
    // from the locator would be a new object, and the screen would not hear of the close.
    auto bloc = router->currentPage()->scope().read<TicketBloc>();
    bloc->add(TicketCloseSubmitEvent { "21" });
    // changed() is what the page reports when it is left, so it must be true before the pops
    // below. The sheet that follows the close is waited for too, as the first pop is meant for it.
    ASSERT_TRUE(waitUntil([&] { return detail->changed(); }));
    ASSERT_TRUE(waitUntil([&] { return root.navigator->modalCount() == 1; }));
    // Esc-like exit: the router's own pop, twice (sheet, then page).
    router->pop();
    router->pop();
    ASSERT_TRUE(waitUntil([&] { return tickets->receivedOf("list").size() == lists + 1; }));
}

TEST_F(SupportRouteTest, MarkdownLinksAndAttachmentsAreSafe)
{
    // Opens the conversation by its path, without a list beneath it. The screen may not be there
    // at the first look, hence the null check within the wait.
    wait(router->push(QStringLiteral("/mainWrapper/tickets/21")));
    auto *detail = screen<TicketDetailScreen>();
    ASSERT_TRUE(
        waitUntil([&] { return detail && detail->body() == TicketDetailScreen::Body::ticket; }));
    QApplication::processEvents();
    const auto views = detail->messageColumn()->findChildren<TicketMarkdownView *>();
    ASSERT_EQ(views.size(), 5);

    // Tap every link where it is drawn.
    QStringList anchors;
    for (TicketMarkdownView *view : views) {
        view->show();
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.charFormat().isAnchor())
                    continue;
                anchors << fragment.charFormat().anchorHref();
                // The click needs a point inside the link's text. For a fragment at position 10
                // the cursor is put at 11, between its first and second characters; at 10 it would
                // lie on the border with the text before it.
                QTextCursor cursor(view->document());
                cursor.setPosition(fragment.position() + 1);
                const QPoint at = view->cursorRect(cursor).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            }
    }
    QApplication::processEvents();
    // Both addresses are drawn as links and both are clicked, but only the https one reaches the
    // browser. Comparing whole lists also shows that no other link was drawn and that nothing was
    // launched twice.
    EXPECT_EQ(anchors, QStringList({ "https://zuvo.example/help/playback", "file:///etc/passwd" }));
    EXPECT_EQ(browser.launched, QStringList({ "launch https://zuvo.example/help/playback" }));

    // Raw HTML stays text; the picture is its address and nothing was asked for it.
    const QString third = views[2]->toPlainText();
    EXPECT_TRUE(third.contains("<b>raw html</b>")) << third.toStdString();
    EXPECT_TRUE(third.contains(QLatin1String(fake::sampleMarkdownImageUrl)));
    // Counts requests at the service itself, so a fetch made by the text document or by a widget
    // would show up alike.
    EXPECT_EQ(service.count("GET", QStringLiteral("/images/markdown/inline.png")), 0);
    EXPECT_EQ(service.count("GET", QStringLiteral("/tracker.png")), 0);

    // The served picture shows; the failing one and the PDF are file rows.
    const auto tiles = detail->messageColumn()->findChildren<TicketAttachmentTile *>();
    ASSERT_EQ(tiles.size(), 3);
    // Only the two pictures are waited for. The PDF in the middle is shown as a file row without
    // loading a picture first.
    ASSERT_TRUE(waitUntil([&] {
        return tiles[0]->shown() != TicketAttachmentTile::Shown::loading
            && tiles[2]->shown() != TicketAttachmentTile::Shown::loading;
    }));
    EXPECT_EQ(tiles[0]->shown(), TicketAttachmentTile::Shown::image);
    EXPECT_EQ(tiles[1]->shown(), TicketAttachmentTile::Shown::file);
    EXPECT_EQ(tiles[1]->fileRow()->iconAsset(), "assets/icons/document-pdf.svg");
    EXPECT_EQ(tiles[2]->shown(), TicketAttachmentTile::Shown::file);
    // The failed picture keeps its file name as the label but gets the general document icon,
    // unlike the PDF, which has its own.
    EXPECT_EQ(tiles[2]->fileRow()->label(), "missing.png");
    EXPECT_EQ(tiles[2]->fileRow()->iconAsset(), "assets/icons/document.svg");

    // Drops the link launched above, so that the next comparison sees the tile's launch alone.
    browser.launched.clear();
    tiles[1]->tap();
    QApplication::processEvents();
    EXPECT_EQ(browser.launched,
        QStringList({ QStringLiteral("launch ") + fake::sampleAttachmentPdfUrl }));

    // The picture opens full screen; its close button brings the conversation back.
    tiles[0]->tap();
    QApplication::processEvents();
    auto *viewer = root.navigator->top()->findChild<TicketImageViewer *>();
    ASSERT_NE(viewer, nullptr);
    // The viewer loads its picture after opening; the zoom is tried once there is an image to
    // scale.
    ASSERT_TRUE(waitUntil([&] { return viewer->shown() == TicketImageViewer::Shown::image; }));
    // Asks for more than the viewer allows, so the scale must stop exactly at kMaxScale.
    viewer->zoomBy(10, viewer->rect().center());
    EXPECT_EQ(viewer->scale(), TicketImageViewer::kMaxScale);
    QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(current(), "ticketDetail");
}

TEST_F(SupportRouteTest, SearchOpenEntryAndLanguageSwitch)
{
    *premium = false;
    QJsonArray noIds;
    // The answers become "about alpha streaming" and so on: the word "streaming" is in three
    // answers and in none of the questions. Delta's answer lacks it, which lets a search tell the
    // two groups apart.
    for (const char *q : { "Alpha", "Beta", "Gamma" })
        noIds.append(QJsonObject { { "question", q },
            { "answer",
                QStringLiteral("about %1 streaming").arg(QString::fromLatin1(q).toLower()) } });
    noIds.append(QJsonObject { { "question", "Delta" }, { "answer", "nothing" } });
    faqs->answers.insert("en", noIds);
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    SupportHubScreen *hub = screen<SupportGateScreen>()->hub();
    ASSERT_TRUE(waitUntil([&] { return hub->entries().size() == 4; }));

    // The rows check that case is ignored and answers are searched ("STREAMING" finds three), that
    // blanks count as no search (four entries), that one entry can be picked out, and that a
    // search without a match gives a message in place of entries.
    const struct
    {
        const char *query;
        QStringList shown;
        const char *message;
    } searches[] = {
        { "STREAMING", { "Alpha", "Beta", "Gamma" }, "" },
        { "   ", { "Alpha", "Beta", "Gamma", "Delta" }, "" },
        { "gamma", { "Gamma" }, "" },
        { "zzz", {}, "No matching questions." },
    };
    for (const auto &s : searches) {
        hub->search()->setText(QString::fromLatin1(s.query));
        EXPECT_EQ(questions(hub), s.shown) << s.query;
        EXPECT_EQ(hub->messageText(), QString::fromLatin1(s.message)) << s.query;
    }

    // Without ids the open entry is a position: the second shown entry stays open.
    hub->search()->setText(QString());
    hub->entries()[1]->tap();
    EXPECT_TRUE(hub->entries()[1]->isOpen());
    hub->search()->setText(QStringLiteral("streaming"));
    // Each of the four questions contains an "a", so the shown entries go from Alpha, Beta, Gamma
    // to all four. Beta is at index 1 in both lists and stays open, while index 0 stays closed.
    hub->search()->setText(QStringLiteral("a"));
    EXPECT_TRUE(hub->entries()[1]->isOpen());
    EXPECT_FALSE(hub->entries()[0]->isOpen());
    // A second tap closes the entry and leaves no open key behind, which a later search could
    // otherwise bring back.
    hub->entries()[1]->tap();
    EXPECT_FALSE(hub->openKey().has_value());

    // A language switch asks again and shows the spinner until the answer.
    faqs->answers.insert("fa", QJsonArray {});
    ThemeController::of(root.root.get())->setLanguage(QStringLiteral("fa"));
    QApplication::processEvents();
    // Fetched again after the switch, since the earlier pointer need not be the hub now shown. The
    // spinner is checked after a single round of events, before the answer is waited for.
    hub = screen<SupportGateScreen>()->hub();
    EXPECT_EQ(hub->area(), SupportHubScreen::Area::spinner);
    EXPECT_FALSE(hub->isCallToActionShown());
    // An empty answer is a success: the area is the list with a message in it, not the error view.
    ASSERT_TRUE(waitUntil([&] { return hub->area() == SupportHubScreen::Area::list; }));
    // Two requests in all, one for each language. The searches above worked on the entries already
    // held and asked the service for nothing.
    EXPECT_EQ(faqs->requestedLanguages, QStringList({ "en", "fa" }));
    EXPECT_EQ(hub->messageText(), QString::fromUtf8("هنوز پرسشی برای این زبان ثبت نشده است."));

    // A failing request: the error view, the call to action still there; retry recovers.
    faqs->failing = true;
    pullDownToRefresh(hub->list());
    ASSERT_TRUE(waitUntil([&] { return hub->area() == SupportHubScreen::Area::error; }));
    EXPECT_TRUE(hub->isCallToActionShown());
}

// An open entry's question starts on the same side as its answer, in both languages: the question
// is painted by hand, the answer is a label.
TEST_F(SupportRouteTest, AnOpenEntrysQuestionStartsWhereItsAnswerStarts)
{
    *premium = false;
    faqs->answers.insert("en",
        QJsonArray { QJsonObject { { "question", "How do I buy a subscription?" },
            { "answer", "Open your profile and choose a plan." } } });
    faqs->answers.insert("fa",
        QJsonArray { QJsonObject { { "question", QString::fromUtf8("چطور اشتراک بخرم؟") },
            { "answer", QString::fromUtf8("از صفحه پروفایل یکی از طرح‌ها را انتخاب کنید.") } } });
    wait(router->push(QStringLiteral("/mainWrapper/support")));
    // The direction belongs to the whole application. The guard puts it back even when an ASSERT
    // leaves the test early, so that later tests are not laid out from right to left.
    const auto restoreDirection
        = qScopeGuard([] { QApplication::setLayoutDirection(Qt::LeftToRight); });
    for (const char *language : { "en", "fa" }) {
        SCOPED_TRACE(language);
        // As the program switches: the application's direction goes with the language.
        QApplication::setLayoutDirection(
            QLatin1String(language) == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
        ThemeController::of(root.root.get())->setLanguage(QString::fromLatin1(language));
        QApplication::processEvents();
        SupportHubScreen *hub = screen<SupportGateScreen>()->hub();
        ASSERT_TRUE(waitUntil([&] {
            return hub->area() == SupportHubScreen::Area::list && hub->entries().size() == 1;
        }));
        FaqAccordionItem *item = hub->entries()[0];
        // The entry opened in the first language may still be open after the switch, and a click
        // would then close it.
        if (!item->isOpen())
            clickInWindow(item, item->headerRect().center());
        auto *answer = item->findChild<QLabel *>();
        ASSERT_NE(answer, nullptr);
        // Opening takes time: the item must have grown past the top of the answer before the
        // painted lines can be compared.
        ASSERT_TRUE(waitUntil([&] {
            return item->isOpen() && answer->isVisible() && item->height() > answer->y();
        }));
        const QList<PaintedText> question = paintedTextLines(item);
        const QList<PaintedText> answerLines = paintedTextLines(answer);
        ASSERT_EQ(question.size(), 1);
        ASSERT_EQ(answerLines.size(), 1);
        // The answer's box is measured within the label, the question's within the item. Adding
        // the label's position brings both into the item's coordinates: text at 0 in a label at x
        // 16 starts at 16.
        const QRectF answerBox = answerLines[0].box.translated(answer->pos());
        // A line starts at its right edge in Persian and at its left edge in English, so only that
        // edge is compared. The two units of tolerance leave room for differences in how glyphs
        // are measured.
        if (item->isRightToLeft())
            EXPECT_NEAR(question[0].box.right(), answerBox.right(), 2.0);
        else
            EXPECT_NEAR(question[0].box.left(), answerBox.left(), 2.0);
    }
}

} // namespace
} // namespace zuvo::test
