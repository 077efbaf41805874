// Profile → Support and the ticket screens behind it in the composed client, by mouse and keys: the
// support entry while the ticket list waits or fails, the help centre's questions, a reply of
// several lines and the ticket form's category menu.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/di/service_locator.h"
#include "core/extension/extensions.h"
#include "core/network/http_client.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/support/support_gate_screen.h"
#include "features/support/support_hub_screen.h"
#include "features/support/widgets/faq_accordion_item.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/tickets/create_ticket_screen.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "features/tickets/widgets/ticket_category_picker.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "features/tickets/widgets/ticket_markdown_view.h"
#include "features/tickets/widgets/ticket_message_bubble.h"
#include "features/tickets/widgets/ticket_reply_composer.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/account/bloc/profile_bloc.h"
#include "style/app_gradient_colors.h"
#include "support/click_in_window.h"
#include "support/fake_service/faq_routes.h"
#include "support/fake_service/session_routes.h"
#include "support/fake_service/ticket_routes.h"
#include "support/wait.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Drives the support pages of a running client against a fake service whose ticket list can hang,
// fail or answer. Each test signs in and goes through the profile tab to the support gate, which
// shows a spinner while the list is awaited, its help centre after a failure, or gives way to the
// ticket list. The fixture holds the client and the steps the tests share; the tests steer the
// service before the step that meets the change, and poll for the outcome, since pages and answers
// arrive through the event loop.
const QString kSupportTicketsFailedFa = QString::fromUtf8("تیکت\u200Cهای شما بارگیری نشد.");

// The ticket list gives up after `limit` instead of a minute.
class SupportWalkListTimeOut : public HttpInterceptor
{
public:
    // The limit is set when the interceptor is made and holds for each list request it sees
    // afterwards.
    explicit SupportWalkListTimeOut(std::chrono::milliseconds limit)
        : m_limit(limit)
    { }
    QCoro::Task<RequestOutcome> onRequest(RequestOptions request) override
    {
        // The client names the path without the prefix the service sees in /api/v1/tickets. Method
        // and path must both match exactly, so creating a ticket or opening a single one keeps its
        // own time-out.
        if (request.method == "GET" && request.path == QLatin1String("tickets"))
            request.receiveTimeout = m_limit;
        co_return RequestOutcome { std::move(request), std::nullopt };
    }

private:
    std::chrono::milliseconds m_limit;
};

// gtest builds a new fixture for each test, so each starts with a newly composed client that is
// not signed in by the fixture.
class SupportWalk : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test's body, so the tests can take a
    // started client for granted.
    void SetUp() override { ASSERT_TRUE(client.start()); }

    // Looks at the page on top alone and gives null while there is no router, no page or a screen
    // of another type. Waits can therefore call it in the middle of a change of page.
    template <typename T> T *shown() const
    {
        RoutePage *page = client.router() ? client.router()->currentPage() : nullptr;
        return page ? qobject_cast<T *>(page->screen()) : nullptr;
    }

    // Gives the first visible match, passing over widgets of the same type or name on pages that
    // are hidden. Without a name, each child of type T is a candidate.
    template <typename T> static T *visibleChild(const QWidget *root, const QString &name = {})
    {
        for (T *w : root->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Signs in and waits for the account's profile, which tells whether it is premium.
    void signInAs(const QString &user, const QString &password)
    {
        ASSERT_NO_FATAL_FAILURE(signIn(client, user, password));
        // Registration is asked first, so the wait may begin before the bloc exists; the user is
        // filled in later still.
        ASSERT_TRUE(waitUntil([] {
            return sl().isRegistered<ProfileBloc>()
                && sl().get<ProfileBloc>()->state().user.has_value();
        }));
    }

    // The profile tab, then its Support row, each clicked where it is shown.
    void openSupport()
    {
        // The shell of the signed-in viewer may still replace the one signed in from.
        ASSERT_TRUE(waitUntil([&] {
            // The navigation is looked up again on each try, so no pointer to a replaced shell is
            // kept. The click comes last in the chain: it is sent once the item can receive it,
            // and a click that succeeds ends the wait.
            auto *side = visibleChild<SideNav>(client.window());
            return side && !side->items().isEmpty()
                && receivesClicksAtCentre(side->items().last())
                && clickAtCentre(side->items().last());
        }));
        ASSERT_TRUE(waitUntil([&] {
            QWidget *row = visibleChild<QWidget>(client.window(), QStringLiteral("profileSupport"));
            return row && receivesClicksAtCentre(row) && clickAtCentre(row);
        })) << client.location().toStdString();
        ASSERT_TRUE(waitUntil([&] { return shown<SupportGateScreen>() != nullptr; }))
            << client.location().toStdString();
    }

    // The support route after a premium viewer with tickets passed it.
    TicketsListScreen *openTicketsList()
    {
        openSupport();
        // gtest's ASSERT macros need a function returning void, so this one checks for the failure
        // itself and gives null. Callers assert on the pointer before using it.
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        TicketsListScreen *list = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            list = shown<TicketsListScreen>();
            return list && !list->items().isEmpty();
        })) << client.location().toStdString();
        return list;
    }

    // The gate's help centre, once it says that the ticket list failed: the notice, or null.
    static QWidget *ticketsNoticeOf(SupportGateScreen *gate)
    {
        QWidget *notice = nullptr;
        // The assignment inside the condition keeps the widget found by the look that succeeds. If
        // the wait runs out, the test is marked failed and null is returned for the caller to
        // assert on.
        EXPECT_TRUE(waitUntil([&] {
            return gate->isShowingHub()
                && (notice = visibleChild<QWidget>(gate, QStringLiteral("SupportTicketsNotice")));
        }));
        return notice;
    }

    // The ticket routes with sample tickets, laid over the program's, for calls to fail.
    std::shared_ptr<fake::TicketFakeState> ownTicketRoutes()
    {
        // The routes get a new session state instead of the one the service already holds. The
        // ticket state returned is shared with the routes, so a test can change the tickets or set
        // a failure between calls.
        auto tickets = fake::registerTicketRoutes(
            client.service(), std::make_shared<fake::SessionFakeState>());
        tickets->open = true;
        tickets->tickets = fake::sampleConversationTickets(QDateTime::currentDateTime());
        return tickets;
    }

    ComposedClient client;
};

TEST_F(SupportWalk, WhileTheTicketListWaitsTheSupportBarsBackControlLeaves)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    // Must come before support is opened: an answered list would let the gate leave its spinner.
    client.service().neverAnswer(QStringLiteral("/api/v1/tickets"));
    // Taken with the shell on top, so that leaving support can be checked to end at this very
    // depth.
    const int depth = client.navigator()->depth();
    ASSERT_NO_FATAL_FAILURE(openSupport());
    auto *gate = shown<SupportGateScreen>();
    ASSERT_TRUE(gate->isShowingSpinner());
    ZuvoAppBar *bar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bar = visibleChild<ZuvoAppBar>(gate)) != nullptr; }));
    EXPECT_EQ(bar->displayedTitle(), QString::fromUtf8("پشتیبانی"));
    ASSERT_TRUE(bar->config().titleGradient.has_value());
    // The gradients are compared by their colour stops, not by where they start and end.
    EXPECT_EQ(bar->config().titleGradient->stops(), AppGradientColors::blue().stops());
    ASSERT_NE(bar->backButton(), nullptr);
    ASSERT_TRUE(receivesClicksAtCentre(bar->backButton()));
    clickInWindow(bar->backButton());
    EXPECT_TRUE(waitUntil([&] {
        return client.routeName() == QLatin1String("mainWrapper")
            && client.navigator()->depth() == depth;
    })) << client.location().toStdString();
}

// A list that never answers ends with its time-out: the help centre says so, its questions and
// form still there.
TEST_F(SupportWalk, AListThatNeverAnswersIsSaidOnceItsTimeOutEnds)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    client.service().neverAnswer(QStringLiteral("/api/v1/tickets"));
    // The notice can appear only after these 1500 ms have passed, so the limit has to stay shorter
    // than the time waitUntil allows.
    sl().get<HttpClient>()->addInterceptor(std::make_shared<SupportWalkListTimeOut>(1500ms));
    ASSERT_NO_FATAL_FAILURE(openSupport());
    auto *gate = shown<SupportGateScreen>();
    QWidget *notice = ticketsNoticeOf(gate);
    ASSERT_NE(notice, nullptr);
    QStringList said;
    for (ZuvoText *text : notice->findChildren<ZuvoText *>())
        said << text->text();
    EXPECT_TRUE(said.contains(kSupportTicketsFailedFa)) << said.join(" | ").toStdString();
    SupportHubScreen *hub = gate->hub();
    // The questions do not come with the ticket list, so the notice being there does not mean that
    // they are.
    ASSERT_TRUE(waitUntil([&] { return !hub->entries().isEmpty(); }));
    EXPECT_TRUE(hub->createButton()->isVisible());
    EXPECT_EQ(client.routeName(), QLatin1String("support"));
}

// A failed list is said; the notice's retry takes a viewer with tickets to their list in place of
// the support route, and drops the notice for one without.
TEST_F(SupportWalk, AFailedListIsSaidAndItsRetryFindsTheTickets)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    auto tickets = ownTicketRoutes();
    // Copied before the loop, since the first round empties the service's list and the second
    // needs the tickets back.
    const QList<QJsonObject> sample = tickets->tickets;
    for (const bool hasTickets : { false, true }) {
        SCOPED_TRACE(hasTickets ? "with tickets" : "without tickets");
        tickets->tickets = hasTickets ? sample : QList<QJsonObject>();
        // Nothing lifts the failure before the retry, which is expected to succeed: the round
        // relies on the gate's first call using it up. That is why it is set again in each round.
        tickets->failWith(500, QStringLiteral("boom"));
        const int depth = client.navigator()->depth();
        ASSERT_NO_FATAL_FAILURE(openSupport());
        auto *gate = shown<SupportGateScreen>();
        QWidget *notice = ticketsNoticeOf(gate);
        ASSERT_NE(notice, nullptr);
        auto *retry = notice->findChild<ZuvoContainedButton *>();
        ASSERT_NE(retry, nullptr);
        ASSERT_TRUE(receivesClicksAtCentre(retry));
        // Counted just before the click, so the increase belongs to the retry: if one list call
        // had come in, the wait below is for two.
        const qsizetype lists = tickets->receivedOf(QStringLiteral("list")).size();
        clickInWindow(retry);
        if (hasTickets) {
            ASSERT_TRUE(waitUntil([&] {
                auto *list = shown<TicketsListScreen>();
                return list && list->items().size() == sample.size();
            })) << client.location().toStdString();
            // The list took the gate's place instead of going on top of it: from a shell at depth
            // 1 this is 2, not 3.
            EXPECT_EQ(client.navigator()->depth(), depth + 1);
        } else {
            ASSERT_TRUE(waitUntil([&] {
                return tickets->receivedOf(QStringLiteral("list")).size() == lists + 1
                    && !visibleChild<QWidget>(gate, QStringLiteral("SupportTicketsNotice"));
            }));
            // With no tickets the same gate stays on top, now without its notice.
            EXPECT_EQ(shown<SupportGateScreen>(), gate);
        }
        // One pop has to reach the shell in both rounds, as openSupport starts from its side
        // navigation.
        client.router()->pop();
        ASSERT_TRUE(waitUntil([&] { return client.navigator()->depth() == depth; }));
    }
}

// An entry with the id "3" and the fourth entry, which has none, are two entries: a click opens
// only the one clicked.
TEST_F(SupportWalk, AnIdAndAPositionThatReadAlikeOpenOneEntry)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("freeview"), QStringLiteral("FreeView1!")));
    auto faqs = fake::registerFaqRoutes(client.service());
    QJsonArray entries;
    // This entry stands at index 0 with the id "3". The three added below have no id, and the last
    // of them stands at index 3, so an id and a position both read as 3.
    entries.append(QJsonObject { { "id", "3" }, { "question", "Numbered three" },
        { "answer", "The entry whose id is three." }, { "order", 1 } });
    for (const char *question : { "Second", "Third", "Fourth without an id" })
        entries.append(QJsonObject { { "question", question },
            { "answer", QStringLiteral("About the %1 entry.").arg(QLatin1String(question)) } });
    // Both languages get the same entries, so the outcome does not depend on which one the client
    // asks for.
    faqs->answers.insert(QStringLiteral("fa"), entries);
    faqs->answers.insert(QStringLiteral("en"), entries);
    ASSERT_NO_FATAL_FAILURE(openSupport());
    SupportHubScreen *hub = shown<SupportGateScreen>()->hub();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(waitUntil([&] { return hub->entries().size() == 4; }));

    // The entry without an id is opened first, then the one with the id. If both counted as open,
    // the joined text would hold two questions and differ from the clicked one.
    for (const int clicked : { 3, 0 }) {
        SCOPED_TRACE(clicked);
        FaqAccordionItem *item = hub->entries()[clicked];
        ASSERT_TRUE(waitUntil([&] { return receivesClicksAtCentre(item); }));
        // Aimed at the header, as the centre of the whole item may fall on the answer once it is
        // open.
        clickInWindow(item, item->headerRect().center());
        ASSERT_TRUE(waitUntil([&] { return item->isOpen(); }));
        QStringList open;
        for (FaqAccordionItem *entry : hub->entries())
            if (entry->isOpen())
                open << entry->entry().question;
        EXPECT_EQ(open.join(" | ").toStdString(), item->entry().question.toStdString());
    }
}

// Lines typed with Shift+Enter reach the conversation as lines, and the emptied field is one line
// high again.
TEST_F(SupportWalk, AReplysLineBreaksShowAndTheEmptiedFieldShrinksBack)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    TicketsListScreen *list = openTicketsList();
    ASSERT_NE(list, nullptr);
    TicketListItem *open = list->items().first();
    ASSERT_TRUE(receivesClicksAtCentre(open));
    clickInWindow(open);
    TicketDetailScreen *detail = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        detail = shown<TicketDetailScreen>();
        return detail && detail->composer() && detail->composer()->isVisible();
    }));
    TicketReplyComposer *composer = detail->composer();
    ZuvoTextField *field = composer->messageField();
    // Measured while the field is empty; both the growth and the return to one line are judged
    // against it.
    const int oneLine = field->height();
    const int bubbles = detail->messageColumn()->findChildren<TicketMessageBubble *>().size();

    // The window the user types into is the active one.
    field->window()->activateWindow();
    // With no active window QApplication::focusWidget() gives null, and the loop below would never
    // see the editor focused.
    ASSERT_TRUE(QTest::qWaitForWindowActive(field->window()));
    // A page that still loads or moves may take the click for itself: click until it lands.
    waitForAStillPage();
    // A click is not taken as success: the lambda returns false after it, and the next look checks
    // whether the focus arrived.
    ASSERT_TRUE(waitUntil([&] {
        if (QApplication::focusWidget() == field->editor())
            return true;
        if (receivesClicksAtCentre(field->editor()))
            clickInWindow(field->editor());
        return false;
    }));
    const QStringList lines { QStringLiteral("first line"), QStringLiteral("second line"),
        QStringLiteral("third line") };
    for (int i = 0; i < lines.size(); ++i) {
        // Breaks go between the lines, so three lines take two of them and the reply has no empty
        // line at its end.
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(QApplication::focusWidget(), lines[i]);
    }
    ASSERT_TRUE(waitUntil([&] { return field->height() > oneLine; }));

    ASSERT_TRUE(receivesClicksAtCentre(composer->sendButton()));
    clickInWindow(composer->sendButton());
    TicketMessageBubble *reply = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto shownBubbles = detail->messageColumn()->findChildren<TicketMessageBubble *>();
        // The reply is known by the count: with four bubbles before sending, the wait goes on
        // until there are five, and until the field is empty too.
        if (shownBubbles.size() <= bubbles)
            return false;
        reply = shownBubbles.last();
        return field->text().isEmpty();
    }));
    EXPECT_TRUE(waitUntil([&] { return field->height() == oneLine; }))
        << field->height() << " against " << oneLine;

    // The message is one paragraph of three lines, each as typed.
    TicketMarkdownView *view = reply->textView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    // Only the first block is read. Had the breaks split the message into paragraphs, this block
    // would hold "first line" alone and the comparison would fail.
    const QTextBlock block = view->document()->begin();
    QTextLayout *layout = block.layout();
    ASSERT_NE(layout, nullptr);
    QStringList shownLines;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // Start and length count within the block: "first line" has ten characters and a separator
        // follows, so the second line starts at 11. Trimming drops a separator the range may
        // include.
        shownLines << block.text().mid(line.textStart(), line.textLength()).trimmed();
    }
    EXPECT_EQ(shownLines.join(" | ").toStdString(), lines.join(" | ").toStdString());
}

// The ticket form's category menu is written in the theme's body text, as the form is.
TEST_F(SupportWalk, TheCategoryMenuUsesTheBodyTextStyle)
{
    ASSERT_NO_FATAL_FAILURE(signInAs(QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    TicketsListScreen *list = openTicketsList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(clickAtCentre(list->addButton()));
    SupportGateScreen *gate = nullptr;
    // The list's add button leads to the support gate again, not straight to the form. The hub may
    // still be null when the gate appears, so both are awaited together.
    ASSERT_TRUE(waitUntil([&] { return (gate = shown<SupportGateScreen>()) && gate->hub(); }));
    ASSERT_TRUE(waitUntil([&] { return receivesClicksAtCentre(gate->hub()->createButton()); }));
    clickInWindow(gate->hub()->createButton());
    CreateTicketScreen *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        form = shown<CreateTicketScreen>();
        return form && receivesClicksAtCentre(form->categoryPicker());
    }));
    clickInWindow(form->categoryPicker());
    QMenu *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The menu is a popup window, not a screen of the router, so the application is asked for
        // it.
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }));
    const ZuvoTextStyle body = StyledCVontext(form).textStyle().body();
    EXPECT_EQ(menu->font().pixelSize(), body.pixelSize);
    // A body style without a weight counts as normal, so the menu must then have QFont::Normal.
    EXPECT_EQ(menu->font().weight(), QFont::Weight(body.weight.value_or(QFont::Normal)));
    // The family is compared with the picker the menu opens from, while size and weight come from
    // the theme.
    EXPECT_EQ(menu->font().family(), form->categoryPicker()->font().family());
    // An open popup takes the application's mouse and key input, so it is closed before the client
    // goes down.
    menu->close();
}

} // namespace
} // namespace zuvo::test
