// A web address the system does not open is told in a notice that names it for the user to open
// by hand: checkout, a community channel, the update's download page. A link the client refuses
// because it is no web address (a ticket's file link) is said to be one, and not named.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/di/service_locator.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/payment/presentation/pages/payment_page.h"
#include "features/payment/presentation/widgets/payment_review_modal.h"
#include "features/payment/presentation/widgets/premium_hero_card.h"
#include "features/profile/profile_screen.h"
#include "features/tickets/ticket_detail_screen.h"
#include "features/tickets/tickets_list_screen.h"
#include "features/tickets/widgets/ticket_list_item.h"
#include "features/tickets/widgets/ticket_markdown_view.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/app_update/widgets/app_update_content.h"
#include "share/app_update/widgets/open_app_update_page.h"
#include "support/click_in_window.h"
#include "support/fake_service/version_routes.h"
#include "support/snack_recorder.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

const QString kLinkNotOpenedFa
    = QString::fromUtf8("لینک باز نشد. می\u200Cتوانید خودتان آن را باز کنید: ");

// The Persian notice for an address, the address kept left to right.
QString linkNotOpenedFa(const QString &address)
{
    return kLinkNotOpenedFa + QChar(0x2066) + address + QChar(0x2069);
}

const QString kLinkNotWebAddressFa = QString::fromUtf8("لینک باز نشد: این لینک آدرس وب نیست.");

using LinkNoticeRecorder = SnackRecorder;

class LinkNotOpened : public ::testing::Test
{
protected:
    template <typename T> T *shownRoute() const
    {
        RoutePage *page = client->router() ? client->router()->currentPage() : nullptr;
        return page ? qobject_cast<T *>(page->screen()) : nullptr;
    }

    template <typename T> T *visibleOnWindow(const QString &name = {}) const
    {
        for (T *w : client->window()->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // The profile tab, by its place in the side navigation.
    void openProfileTab()
    {
        ASSERT_TRUE(waitUntil([&] {
            auto *side = visibleOnWindow<SideNav>();
            return side && side->items().size() > profileTabIndex
                && receivesClicksAtCentre(side->items().at(profileTabIndex))
                && clickAtCentre(side->items().at(profileTabIndex));
        }));
        ASSERT_TRUE(waitUntil([&] { return visibleOnWindow<ProfileScreen>() != nullptr; }));
    }

    // Clicks a profile tab row or link where it is shown, turning the wheel until it is.
    void clickOnProfileTab(const QString &name)
    {
        ASSERT_TRUE(waitUntil([&] {
            QWidget *target = visibleOnWindow<QWidget>(name);
            if (!target)
                return false;
            if (!receivesClicksAtCentre(target)) {
                wheelInWindow(visibleOnWindow<ProfileScreen>(), std::nullopt, -120);
                return false;
            }
            return clickAtCentre(target);
        })) << name.toStdString();
    }

    // The part of the widget the window shows, in the window's coordinates.
    QRect shownInWindow(QWidget *w) const
    {
        return w->visibleRegion().boundingRect().translated(w->mapTo(client->window(), QPoint()));
    }

    // The notice up lies over no control the page offers, the named ones among them: the user
    // puts it away by a click, and the page's controls are measured against where it lay.
    void expectTheNoticeCoveredNoControl(const QStringList &named)
    {
        ZuvoSnackBarView *notice = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (notice = visibleOnWindow<ZuvoSnackBarView>()); }));
        waitForAStillPage();
        const QRect covered = shownInWindow(notice);
        ASSERT_TRUE(clickAtCentre(notice));
        ASSERT_TRUE(waitUntil([&] { return !visibleOnWindow<ZuvoSnackBarView>(); }));
        QStringList under;
        for (QWidget *control : ControlWalk(*client).pressables())
            if (shownInWindow(control).intersects(covered))
                under << ControlWalk::keyOf(control);
        EXPECT_TRUE(under.isEmpty()) << under.join(QStringLiteral(", ")).toStdString();
        for (const QString &name : named) {
            QWidget *control = visibleOnWindow<QWidget>(name);
            ASSERT_NE(control, nullptr) << name.toStdString();
            EXPECT_FALSE(shownInWindow(control).intersects(covered)) << name.toStdString();
        }
    }

    std::unique_ptr<ComposedClient> client;
    LinkNoticeRecorder notices;
};

// The address stays up ten seconds to be read: meanwhile the page's controls stay in reach, Log
// Out under the community links among them.
TEST_F(LinkNotOpened, TheNoticeCoversNoControlAtTheProfilesFoot)
{
    client = std::make_unique<ComposedClient>();
    ASSERT_TRUE(client->start());
    ASSERT_NO_FATAL_FAILURE(signIn(*client, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    client->refuseLaunches();
    ASSERT_NO_FATAL_FAILURE(openProfileTab());
    const QString link = QStringLiteral("communityLink0");
    const QString logOut = QStringLiteral("profileLogOut");
    // The page's foot in view, as the user brings it by the wheel.
    ASSERT_TRUE(waitUntil([&] {
        QWidget *a = visibleOnWindow<QWidget>(link);
        QWidget *b = visibleOnWindow<QWidget>(logOut);
        if (a && b && receivesClicksAtCentre(a) && receivesClicksAtCentre(b))
            return true;
        wheelInWindow(visibleOnWindow<ProfileScreen>(), std::nullopt, -120);
        return false;
    }));
    waitForAStillPage();
    ASSERT_TRUE(clickAtCentre(visibleOnWindow<QWidget>(link)));
    ASSERT_TRUE(waitUntil([&] { return !notices.messages.isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(expectTheNoticeCoveredNoControl({ link, logOut }));
}

TEST_F(LinkNotOpened, ACommunityChannelTheSystemDoesNotOpenIsNamed)
{
    client = std::make_unique<ComposedClient>();
    ASSERT_TRUE(client->start());
    ASSERT_TRUE(waitUntil([&] { return client->routeName() == QLatin1String("mainWrapper"); }));
    client->refuseLaunches();
    ASSERT_NO_FATAL_FAILURE(openProfileTab());
    ASSERT_NO_FATAL_FAILURE(clickOnProfileTab(QStringLiteral("communityLink0")));

    const QString address = ProfileScreen::communityLinks().at(0).url;
    ASSERT_TRUE(waitUntil([&] { return !notices.messages.isEmpty(); }));
    EXPECT_EQ(client->launched(), QStringList { QStringLiteral("launch ") + address });
    EXPECT_EQ(notices.messages, QStringList { linkNotOpenedFa(address) });
}

// The sheet closes as it does when the browser opens, and the page beneath says what happened.
TEST_F(LinkNotOpened, ACheckoutTheSystemDoesNotOpenIsNamedOnThePlansPage)
{
    client = std::make_unique<ComposedClient>();
    ASSERT_TRUE(client->start());
    ASSERT_NO_FATAL_FAILURE(signIn(*client, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    client->refuseLaunches();
    ASSERT_NO_FATAL_FAILURE(openProfileTab());
    ASSERT_NO_FATAL_FAILURE(clickOnProfileTab(QStringLiteral("profileBuySubscription")));
    PaymentPage *plans = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        plans = shownRoute<PaymentPage>();
        return plans && plans->hero() && receivesClicksAtCentre(plans->hero()->startButton());
    })) << client->location().toStdString();
    ASSERT_TRUE(clickAtCentre(plans->hero()->startButton()));
    PaymentReviewModal *review = nullptr;
    // The button may lie below the sheet's first height: the wheel brings it up.
    ASSERT_TRUE(waitUntil([&] {
        waitForAStillPage();
        review = visibleOnWindow<PaymentReviewModal>();
        if (!review)
            return false;
        if (receivesClicksAtCentre(review->continueButton()))
            return true;
        wheelInWindow(review, std::nullopt, -120);
        return false;
    }));
    ASSERT_TRUE(clickAtCentre(review->continueButton()));

    ASSERT_TRUE(waitUntil([&] { return !notices.messages.isEmpty(); }));
    ASSERT_EQ(client->launched().size(), 1);
    const QString address = client->launched().first().mid(QStringLiteral("launch ").size());
    EXPECT_TRUE(address.contains(QStringLiteral("plan="))) << address.toStdString();
    EXPECT_EQ(notices.messages, QStringList { linkNotOpenedFa(address) });
    EXPECT_TRUE(waitUntil([&] { return client->navigator()->modalCount() == 0; }));
    EXPECT_EQ(shownRoute<PaymentPage>(), plans);
    // The plans' buttons stay in reach while the address is up.
    ASSERT_NO_FATAL_FAILURE(expectTheNoticeCoveredNoControl({}));
}

// The client keeps a ticket's local file link from the system, and says why without inviting the
// user to open it by hand.
TEST_F(LinkNotOpened, ATicketsFileLinkIsRefusedAsNoWebAddressWithoutNamingIt)
{
    client = std::make_unique<ComposedClient>(ComposedClient::EdgeCases {});
    ASSERT_TRUE(client->start());
    ASSERT_NO_FATAL_FAILURE(signIn(*client, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    // Support takes a premium viewer to the tickets once the account's profile says so; on a
    // busy machine the profile can come after the click.
    ASSERT_TRUE(waitUntil([] {
        return sl().isRegistered<ProfileBloc>()
            && sl().get<ProfileBloc>()->state().user.has_value();
    }));
    ASSERT_NO_FATAL_FAILURE(openProfileTab());
    ASSERT_NO_FATAL_FAILURE(clickOnProfileTab(QStringLiteral("profileSupport")));
    TicketListItem *item = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        auto *list = shownRoute<TicketsListScreen>();
        if (!list)
            return false;
        for (TicketListItem *candidate : list->items())
            if (candidate->ticket().subject == QLatin1String("Playback stops on episode 3"))
                item = candidate;
        if (!item)
            return false;
        if (receivesClicksAtCentre(item))
            return true;
        // Below the list's fold, or under a notice that goes by itself.
        wheelInWindow(list, std::nullopt, -120);
        return false;
    })) << client->location().toStdString();
    clickInWindow(item);

    const QString address = QStringLiteral("file:///etc/passwd");
    // The link as the message draws it: the view and the point of its text.
    TicketMarkdownView *view = nullptr;
    QPoint at;
    ASSERT_TRUE(waitUntil([&] {
        auto *detail = shownRoute<TicketDetailScreen>();
        if (!detail || detail->body() != TicketDetailScreen::Body::ticket)
            return false;
        for (auto *candidate : detail->messageColumn()->findChildren<TicketMarkdownView *>())
            for (QTextBlock b = candidate->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().anchorHref() == address) {
                        QTextCursor cursor(candidate->document());
                        cursor.setPosition(it.fragment().position() + 1);
                        view = candidate;
                        at = candidate->cursorRect(cursor).center();
                    }
        if (!view || !view->isVisible())
            return false;
        const QWidget *hit = view->window()->childAt(pointInWindow(view->viewport(), at));
        if (hit != view->viewport()) {
            // Towards the link: up when it lies above the list's view, down otherwise.
            QWidget *shownPart = detail->messageScroll()->viewport();
            const bool above = view->viewport()->mapTo(shownPart, at).y() < 0;
            wheelInWindow(shownPart, std::nullopt, above ? 120 : -120);
            return false;
        }
        return true;
    }));
    waitForAStillPage();
    clickInWindow(view->viewport(), at);

    ASSERT_TRUE(waitUntil([&] { return !notices.messages.isEmpty(); }));
    EXPECT_TRUE(client->launched().isEmpty()) << client->launched().join(' ').toStdString();
    EXPECT_EQ(notices.messages, QStringList { kLinkNotWebAddressFa });
    EXPECT_FALSE(notices.messages.value(0).contains(QStringLiteral("passwd")));
}

// The download button of an offered update, on the forced update page and on the optional update's
// sheet: the page or sheet stays, with the notice over it.
TEST_F(LinkNotOpened, TheUpdatesDownloadPageTheSystemDoesNotOpenIsNamed)
{
    using Fixture = fake::VersionFakeState::Fixture;
    for (const Fixture fixture : { Fixture::forced, Fixture::flexible }) {
        SCOPED_TRACE(fixture == Fixture::forced ? "forced" : "flexible");
        notices.messages.clear();
        client = std::make_unique<ComposedClient>();
        fake::registerVersionRoutes(client->service())->fixture = fixture;
        ASSERT_TRUE(client->start());
        client->refuseLaunches();
        AppUpdateContent *update = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            update = visibleOnWindow<AppUpdateContent>();
            return update && receivesClicksAtCentre(update->downloadButton());
        })) << client->location().toStdString();
        waitForAStillPage();
        const QString shownRoute = client->routeName();
        const int modals = client->navigator()->modalCount();
        ASSERT_TRUE(clickAtCentre(update->downloadButton()));

        ASSERT_TRUE(waitUntil([&] { return !notices.messages.isEmpty(); }));
        const QString address = appUpdatePageAddress();
        EXPECT_EQ(client->launched(), QStringList { QStringLiteral("launch ") + address });
        EXPECT_EQ(notices.messages, QStringList { linkNotOpenedFa(address) });
        auto *notice = visibleOnWindow<ZuvoSnackBarView>();
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(receivesClicksAtCentre(notice));
        EXPECT_EQ(visibleOnWindow<AppUpdateContent>(), update);
        EXPECT_EQ(client->routeName(), shownRoute);
        EXPECT_EQ(client->navigator()->modalCount(), modals);

        // The notice lies over the foot of the page, the sheet's close button among it: a click
        // puts it away, and the click goes no further.
        ASSERT_TRUE(clickAtCentre(notice));
        ASSERT_TRUE(waitUntil([&] { return !visibleOnWindow<ZuvoSnackBarView>(); }));
        EXPECT_EQ(client->launched().size(), 1);
        EXPECT_EQ(client->navigator()->modalCount(), modals);
        if (ZuvoContainedButton *close = update->closeButton()) {
            ASSERT_TRUE(receivesClicksAtCentre(close));
            ASSERT_TRUE(clickAtCentre(close));
            EXPECT_TRUE(waitUntil([&] { return client->navigator()->modalCount() == 0; }));
        }
        client.reset();
    }
}

} // namespace
} // namespace zuvo::test
