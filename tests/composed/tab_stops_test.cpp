// Tab stops only where a focus ring can be drawn: on controls, never on the lists around them.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "composed/language_check.h"
#include "core/extension/extensions.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "features/search/search_screen.h"
#include "features/settings/widgets/zuvo_flag_language.h"
#include "my_app.h"
#include "support/snack_recorder.h"
#include "support/wait.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Presses Tab from the focus widget on (the window's first when none), calling `visit` with each
// widget it stops on, until the cycle comes back or `presses` are used.
void walkTabStops(QWidget *start, int presses, const std::function<void(QWidget *)> &visit)
{
    QWidget *first = nullptr;
    for (int i = 0; i < presses; ++i) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : start, Qt::Key_Tab);
        QTest::qWait(50);
        QWidget *now = QApplication::focusWidget();
        if (!now)
            continue;
        if (now == first)
            break;
        if (!first)
            first = now;
        visit(now);
    }
}

// The widgets Tab visits from the focus widget on, each named by its class.
QStringList tabStopsFrom(QWidget *start, int presses)
{
    QStringList stops;
    walkTabStops(start, presses, [&](QWidget *now) {
        QString name = QString::fromLatin1(now->metaObject()->className());
        if (qobject_cast<QAbstractScrollArea *>(now))
            name.prepend(QLatin1String("area:"));
        stops << name;
    });
    return stops;
}

// Presses Tab until the widget named `name` holds the focus: that widget, or null after `presses`.
QWidget *tabUntil(QWidget *start, const QString &name, int presses)
{
    for (int press = 0; press < presses; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : start, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus && focus->objectName() == name)
            return focus;
    }
    return nullptr;
}

// The shell's tab at `index` chosen by a click on its side item, once its screen shows.
template <typename Screen> bool openTab(ComposedClient &client, int index)
{
    auto *side = client.window()->findChild<SideNav *>();
    if (!side || side->items().size() <= index || !clickAtCentre(side->items().at(index)))
        return false;
    return waitUntil([&] {
        const QList<Screen *> screens = client.window()->findChildren<Screen *>();
        return std::any_of(
            screens.cbegin(), screens.cend(), [](const Screen *s) { return s->isVisible(); });
    });
}

// The client started on its shell, in the active window: keys go to the active window, and with
// no window manager nothing activates it.
bool activateForKeys(ComposedClient &client)
{
    QWidget *window = client.window()->window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

bool startForKeys(ComposedClient &client)
{
    return client.start()
        && waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); })
        && activateForKeys(client);
}

bool anAreaAmong(const QStringList &stops)
{
    return std::any_of(stops.cbegin(), stops.cend(),
        [](const QString &stop) { return stop.startsWith(QLatin1String("area:")); });
}

TEST(TabStops, HomeAndTheDetailPageStopOnlyOnControls)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    languageSettle();
    const QStringList home = tabStopsFrom(client.window(), 20);
    EXPECT_FALSE(anAreaAmong(home)) << home.join(QLatin1String(", ")).toStdString();
    EXPECT_TRUE(home.contains(QLatin1String("zuvo::HomeTextLink")))
        << home.join(QLatin1String(", ")).toStdString();

    ASSERT_TRUE(languagePush(
        client, QStringLiteral("/mainWrapper/animeDetail?id=a3"), QStringLiteral("animeDetail")));
    languageSettle();
    const QStringList detail = tabStopsFrom(client.window(), 20);
    EXPECT_FALSE(anAreaAmong(detail)) << detail.join(QLatin1String(", ")).toStdString();
    EXPECT_FALSE(detail.isEmpty());
}

// Whether the window shows that `stop` holds the focus: what lies around it changes when the
// focus leaves it. The focus comes back without a Tab, so the list does not move.
bool showsFocus(QWidget *stop)
{
    QWidget *window = stop->window();
    const QRect around = QRect(stop->mapTo(window, QPoint(0, 0)), stop->size())
                             .adjusted(-16, -16, 16, 16)
                             .intersected(window->rect());
    const QImage focused = window->grab(around).toImage();
    stop->clearFocus();
    QCoreApplication::processEvents();
    const QImage plain = window->grab(around).toImage();
    stop->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    return focused != plain;
}

// The stops Tab visits from the focus on that show no sign of the focus, named by screen, class
// and name.
QStringList unseenStops(QWidget *start, const QString &screen, int presses)
{
    QStringList unseen;
    walkTabStops(start, presses, [&](QWidget *now) {
        // A page with no control keeps the focus it was given; that is no stop.
        if (!(now->focusPolicy() & Qt::TabFocus))
            return;
        if (!showsFocus(now))
            unseen << QStringLiteral("%1: %2 %3")
                          .arg(screen, QString::fromLatin1(now->metaObject()->className()),
                              now->accessibleName().isEmpty() ? now->objectName()
                                                              : now->accessibleName());
    });
    return unseen;
}

// A screen the route table opens at `location`, once it has settled: unseenStops there, named by
// its route; a failure when it does not open.
QStringList unseenStopsAt(
    ComposedClient &client, const QString &location, const QString &route, int presses)
{
    if (!languagePush(client, location, route)) {
        ADD_FAILURE() << location.toStdString() << " did not open";
        return {};
    }
    languageSettle();
    return unseenStops(client.window(), route, presses);
}

TEST(TabStops, EveryStopShowsThatItHoldsTheFocus)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    languageSettle();
    QStringList unseen = unseenStops(client.window(), QStringLiteral("home"), 24);

    ASSERT_TRUE(openTab<SearchScreen>(client, 1));
    languageSettle();
    unseen << unseenStops(client.window(), QStringLiteral("search"), 24);

    unseen << unseenStopsAt(client, QStringLiteral("/mainWrapper/animeDetail?id=a3"),
        QStringLiteral("animeDetail"), 24);
    unseen << unseenStopsAt(client, QStringLiteral("/login"), QStringLiteral("login"), 24);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QLatin1String(", ")).toStdString();
}

// Signed in: the profile tab, settings, plans, support, the episode list and the offline library.
TEST(TabStops, EveryStopOfTheAccountsScreensShowsThatItHoldsTheFocus)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    languageSettle();
    ASSERT_TRUE(activateForKeys(client));
    ASSERT_TRUE(openTab<ProfileScreen>(client, 3));
    languageSettle();
    QStringList unseen = unseenStops(client.window(), QStringLiteral("profile"), 30);
    const struct
    {
        const char *location;
        const char *route;
    } screens[] = {
        { "/mainWrapper/settings", "settings" },
        { "/mainWrapper/payment", "payment" },
        { "/mainWrapper/support", "support" },
        { "/downloadLocalAnime", "downloadLocalAnime" },
    };
    for (const auto &screen : screens)
        unseen << unseenStopsAt(
            client, QString::fromLatin1(screen.location), QString::fromLatin1(screen.route), 30);
    ASSERT_TRUE(languageOpenEpisodes(client));
    languageSettle();
    unseen << unseenStops(client.window(), QStringLiteral("episodes"), 30);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QLatin1String(", ")).toStdString();
}

// Settings opened, then Tab to the language row and Return on it.
void pressLanguageRowByKeys(ComposedClient &client)
{
    ASSERT_TRUE(
        languagePush(client, QStringLiteral("/mainWrapper/settings"), QStringLiteral("settings")));
    languageSettle();
    QWidget *row = tabUntil(client.window(), QStringLiteral("languageRow"), 12);
    ASSERT_TRUE(row) << "Tab never reached the language row";
    QTest::keyClick(row, Qt::Key_Return);
}

// A setting row that does something is reached by Tab and pressed by Return: the language row
// opens its sheet.
TEST(TabStops, TheLanguageRowIsReachedByTabAndOpensItsSheetOnReturn)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    ASSERT_NO_FATAL_FAILURE(pressLanguageRowByKeys(client));
    EXPECT_TRUE(waitUntil([&] {
        auto *tile = client.window()->findChild<ZuvoFlagLanguage *>(QStringLiteral("language_en"));
        return tile && tile->isVisible();
    }));
}

// In the open language sheet Tab goes round its tiles only, never to the page behind the veil,
// and Return on English switches the interface to it.
TEST(TabStops, TabStaysInTheLanguageSheetAndReturnChoosesALanguage)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    ASSERT_NO_FATAL_FAILURE(pressLanguageRowByKeys(client));
    ZuvoBottomSheet *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = client.window()->findChild<ZuvoBottomSheet *>();
        return sheet && sheet->isVisible();
    }));
    languageSettle();
    QWidget *english = nullptr;
    for (int press = 0; press < 8; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : sheet, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && sheet->isAncestorOf(focus))
            << "Tab left the sheet for " << (focus ? focus->metaObject()->className() : "nothing");
        if (focus->objectName() == QLatin1String("language_en"))
            english = focus;
    }
    ASSERT_TRUE(english) << "Tab never reached English";
    english->setFocus(Qt::TabFocusReason);
    QTest::keyClick(english, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return client.root()->language() == QLatin1String("en"); }));
}

// Return on an episode row reached by Tab plays that episode, as a tap on it does.
TEST(TabStops, ReturnOnAnEpisodeRowPlaysIt)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    ASSERT_TRUE(languageOpenEpisodes(client));
    languageSettle();
    QWidget *row = tabUntil(client.window(), QStringLiteral("episodeRow"), 24);
    ASSERT_TRUE(row) << "Tab never reached an episode row";
    QTest::keyClick(row, Qt::Key_Return);
    EXPECT_TRUE(languageArrivedAt(client, QStringLiteral("player")));
}

// Return on a community link reached by Tab hands its address to the browser, as a tap does.
TEST(TabStops, ReturnOnACommunityLinkOpensIt)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    ASSERT_TRUE(openTab<ProfileScreen>(client, 3));
    languageSettle();
    QWidget *link = tabUntil(client.window(), QStringLiteral("communityLink0"), 24);
    ASSERT_TRUE(link) << "Tab never reached a community link";
    QTest::keyClick(link, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return client.launched().size() == 1; }));
}

// The rating button answers Return as it answers a click: signed out, it asks to log in.
TEST(TabStops, TheRatingButtonTakesReturnAsAClick)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    ASSERT_TRUE(languagePush(
        client, QStringLiteral("/mainWrapper/animeDetail?id=a3"), QStringLiteral("animeDetail")));
    languageSettle();
    QWidget *rating = tabUntil(client.window(), QStringLiteral("animeDetailRatingButton"), 24);
    ASSERT_TRUE(rating) << "Tab never reached the rating button";
    SnackRecorder snacks;
    QTest::keyClick(rating, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !snacks.messages.isEmpty(); }));
    EXPECT_EQ(
        snacks.messages, QStringList { StyledCVontext(rating).texts().detailLoginToContinue() });
}

} // namespace
} // namespace zuvo::test
