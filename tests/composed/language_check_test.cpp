// The composed client in one language shows nothing of the other but what the service said: for
// every route a user reaches, with the language switched through the settings' language sheet
// while the screen is open (under the settings page), and with the screen opened after the
// switch, both ways; and every sheet a screen opens, before any switch and after one each way.
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "composed/language_check.h"
#include "core/di/service_locator.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "features/home/home_screen.h"
#include "features/home/widgets/home_section_widgets.h"
#include "routers/app_routers.h"
#include "share/account/bloc/profile_bloc.h"
#include "support/fake_service/ticket_routes.h"
#include "support/wait.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

void languageCollectNames(const QList<RouteDefinition> &routes, QStringList &out)
{
    for (const RouteDefinition &route : routes) {
        out << route.name;
        languageCollectNames(route.children, out);
    }
}

// Route names with the stops that bring them up.
QList<LanguageStop> languageStops()
{
    auto at = [](const char *route, const char *location) {
        const QString name = QString::fromLatin1(route);
        const QString where = QString::fromLatin1(location);
        return LanguageStop { name, where,
            [name, where](ComposedClient &c) { return languagePush(c, where, name); } };
    };
    auto tab = [](const char *label, int index) {
        return LanguageStop { QStringLiteral("mainWrapper"), QString::fromLatin1(label),
            [index](ComposedClient &c) { return languageTab(c, index); } };
    };
    const QString ticketId = fake::sampleConversationTickets(QDateTime::currentDateTime())
                                 .value(0)
                                 .value(QStringLiteral("id"))
                                 .toVariant()
                                 .toString();
    return {
        tab("home tab", 0),
        tab("search tab", 1),
        tab("favourites tab", 2),
        tab("profile tab", 3),
        at("animeDetail", "/mainWrapper/animeDetail?id=a3"),
        { QStringLiteral("animeEpisodes"), QStringLiteral("Watch Now of the detail page"),
            languageOpenEpisodes },
        // The player covers the whole window: the settings are out of reach while it plays.
        { QStringLiteral("player"), QStringLiteral("an episode of the list"), languageOpenPlayer,
            false },
        at("payment", "/mainWrapper/payment"),
        at("checkoutPayment",
            "/mainWrapper/checkoutPayment?status=success&order=8812&amount=490000&plan=Yearly"),
        at("checkoutPayment", "/mainWrapper/checkoutPayment?status=failed&order=8813"),
        at("airingSchedule", "/mainWrapper/airingSchedule"),
        { QStringLiteral("homeSectionList"), QStringLiteral("View all of a home row"),
            [](ComposedClient &c) {
                if (!languageTab(c, 0))
                    return false;
                auto *home = languageShown<HomeScreen>(c);
                HomeTextLink *link = nullptr;
                waitUntil([&] {
                    if (!home || !home->loadedList())
                        return false;
                    for (auto *row : home->findChildren<HomeAnimeHorizontalSection *>())
                        if (row->viewAllLink())
                            link = row->viewAllLink();
                    return link != nullptr;
                });
                if (!link)
                    return false;
                // Scrolled to by the list's scroll bar, as a user drags it.
                QScrollBar *bar = home->loadedList()->scrollView()->verticalScrollBar();
                for (int step = 0; step < 200 && !languageInView(link); ++step) {
                    bar->setValue(bar->value() + 40);
                    QTest::qWait(10);
                }
                languageSettle();
                clickAtCentre(link);
                return languageArrivedAt(c, QStringLiteral("homeSectionList"));
            } },
        at("genreSearch", "/mainWrapper/genreSearch?genreId=1&genreLabel=Action"),
        { QStringLiteral("profileDetails"), QStringLiteral("the profile's user card"),
            [](ComposedClient &c) {
                // What the profile tab's user card pushes: the shared holder's user, which the
                // tab loads.
                if (!languageTab(c, 3))
                    return false;
                const auto holder = sl().get<ProfileBloc>();
                if (!waitUntil([&] { return holder->state().user.has_value(); }))
                    return false;
                return languagePush(c, AppRouters::profileDetailsRouter().path,
                    QStringLiteral("profileDetails"), std::any(*holder->state().user));
            } },
        at("settings", "/mainWrapper/settings"),
        at("support", "/mainWrapper/support"),
        at("tickets", "/mainWrapper/tickets"),
        at("ticketsCreate", "/mainWrapper/tickets/create"),
        { QStringLiteral("ticketDetail"), QStringLiteral("a ticket of the list"),
            [ticketId](ComposedClient &c) {
                return languagePush(c, QStringLiteral("/mainWrapper/tickets/") + ticketId,
                    QStringLiteral("ticketDetail"));
            } },
        at("download", "/download?title=Sky&jsonPlayer="),
        at("downloadLocalAnime", "/downloadLocalAnime"),
        at("downloadLocalAnimeDetail", "/downloadLocalAnimeDetail?animeId=a3&title=Sky"),
    };
}

// Routes this check does not open, each with its reason.
QHash<QString, QString> languageSkippedRoutes()
{
    return {
        { QStringLiteral("/"),
            QStringLiteral("the splash hands over by itself at start-up: checked by the start "
                           "with a language stored before it") },
        { QStringLiteral("login"), QStringLiteral("checked by the guest's test below") },
        { QStringLiteral("forceUpdate"), QStringLiteral("checked by the guest's test below") },
        { QStringLiteral("profileCompletion"),
            QStringLiteral("only an account with an incomplete profile lands there, and the guard "
                           "keeps it there: checked opened in each language below") },
    };
}

// A sheet, dialog or menu of a route, opened by its control (matched by object name, else by
// class name) on the page the stop of that label brings up.
struct LanguageSheet
{
    const char *stop;
    const char *control;
    // The class of the panel it shows inside the page, for one that is no modal or window.
    const char *shows = nullptr;
};

const QList<LanguageSheet> &languageSheets()
{
    static const QList<LanguageSheet> sheets = {
        { "search tab", "searchFilterButton" },
        { "/mainWrapper/animeDetail?id=a3", "detailShare" },
        { "/mainWrapper/settings", "languageRow" },
        { "/mainWrapper/settings", "qualityRow" },
        { "/mainWrapper/settings", "serverRow" },
        { "Watch Now of the detail page", "episodesSeason" },
        { "an episode of the list", "settings", "zuvo::PlayerModal" },
        { "an episode of the list", "speed", "zuvo::PlayerModal" },
        { "the profile's user card", "profileChangePassword" },
        { "the profile's user card", "profileAvatar" },
        { "the profile's user card", "profileAvatarBadge" },
        { "a ticket of the list", "zuvo::TicketTextAction" },
    };
    return sheets;
}

TEST(LanguageCheckRoutes, EveryRouteOfTheTableIsCheckedOrSkippedWithAReason)
{
    QStringList names;
    languageCollectNames(AppRouters::routes(), names);
    QSet<QString> stopped;
    for (const LanguageStop &stop : languageStops())
        stopped.insert(stop.route);
    const QHash<QString, QString> skipped = languageSkippedRoutes();
    for (const QString &name : names)
        EXPECT_TRUE(stopped.contains(name) != skipped.contains(name)) << name.toStdString();
    for (const QString &name : stopped)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

TEST_F(LanguageCheck, EveryScreenOfTheSignedInClientShowsOnlyItsLanguage)
{
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    for (const LanguageStop &stop : languageStops()) {
        checkStop(stop);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(LanguageCheck, EverySheetShowsOnlyItsLanguageBeforeAndAfterASwitch)
{
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    const QList<LanguageStop> stops = languageStops();
    // As started (Persian), then after a switch each way.
    for (const char *to : { "", "en", "fa" }) {
        if (*to) {
            backToShell();
            if (HasFatalFailure())
                return;
            switchTo(QString::fromLatin1(to), QStringLiteral("the shell"));
            if (HasFatalFailure())
                return;
        }
        for (const LanguageSheet &sheet : languageSheets()) {
            const auto stop = std::find_if(stops.cbegin(), stops.cend(),
                [&](const LanguageStop &s) { return s.label == QLatin1String(sheet.stop); });
            ASSERT_NE(stop, stops.cend()) << sheet.stop;
            checkSheet(*stop, sheet.control, sheet.shows);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(LanguageCheck, TheGuestsScreensShowOnlyTheirLanguage)
{
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    const QList<LanguageStop> stops {
        { QStringLiteral("login"), QStringLiteral("sign-in"),
            [](ComposedClient &c) {
                return languagePush(c, QStringLiteral("/login"), QStringLiteral("login"));
            } },
        { QStringLiteral("forceUpdate"), QStringLiteral("required update"),
            [](ComposedClient &c) {
                return languagePush(
                    c, QStringLiteral("/forceUpdate"), QStringLiteral("forceUpdate"));
            } },
        { QStringLiteral("mainWrapper"), QStringLiteral("guest's profile tab"),
            [](ComposedClient &c) { return languageTab(c, 3); } },
    };
    for (const LanguageStop &stop : stops) {
        checkStop(stop);
        if (HasFatalFailure())
            return;
    }
}

// An account with an incomplete profile lands on its completion step in the language chosen
// before the sign-in; the guard keeps the settings out of reach until it is done.
class LanguageCheckCompletion : public LanguageCheck,
                                public ::testing::WithParamInterface<const char *>
{
};

TEST_P(LanguageCheckCompletion, TheProfileCompletionStepShowsOnlyItsLanguage)
{
    const QString code = QString::fromLatin1(GetParam());
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    switchTo(code, QStringLiteral("the guest's shell"));
    if (HasFatalFailure())
        return;
    signIn(client, QStringLiteral("newcomer"), QStringLiteral("Welcome1!"),
        QStringLiteral("profileCompletion"));
    if (HasFatalFailure())
        return;
    languageSettle();
    expectNoForeignTexts(QStringLiteral("profile completion, opened after the switch"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageCheckCompletion, ::testing::Values("en", "fa"));

} // namespace
} // namespace zuvo::test
