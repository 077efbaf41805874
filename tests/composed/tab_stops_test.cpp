// Tab stops only where a focus ring can be drawn: on controls, never on the lists around them.
#include "composed/composed_client.h"
#include "composed/control_walk.h"
#include "composed/language_check.h"
#include "core/extension/extensions.h"
#include "features/main_wrapper/main_wrapper_screen.h"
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

// The client started on its shell, in the active window: keys go to the active window, and with
// no window manager nothing activates it.
bool startForKeys(ComposedClient &client)
{
    if (!client.start()
        || !waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }))
        return false;
    QWidget *window = client.window()->window();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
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
        if (!showsFocus(now))
            unseen << QStringLiteral("%1: %2 %3")
                          .arg(screen, QString::fromLatin1(now->metaObject()->className()),
                              now->accessibleName().isEmpty() ? now->objectName()
                                                              : now->accessibleName());
    });
    return unseen;
}

TEST(TabStops, EveryStopShowsThatItHoldsTheFocus)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    languageSettle();
    QStringList unseen = unseenStops(client.window(), QStringLiteral("home"), 24);

    auto *side = client.window()->findChild<SideNav *>();
    ASSERT_TRUE(side && side->items().size() > 1);
    clickAtCentre(side->items().at(1));
    languageSettle();
    unseen << unseenStops(client.window(), QStringLiteral("search"), 24);

    ASSERT_TRUE(languagePush(
        client, QStringLiteral("/mainWrapper/animeDetail?id=a3"), QStringLiteral("animeDetail")));
    languageSettle();
    unseen << unseenStops(client.window(), QStringLiteral("detail"), 24);

    ASSERT_TRUE(languagePush(client, QStringLiteral("/login"), QStringLiteral("login")));
    languageSettle();
    unseen << unseenStops(client.window(), QStringLiteral("sign-in"), 24);
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(QLatin1String(", ")).toStdString();
}

// The rating button answers Return as it answers a click: signed out, it asks to log in.
TEST(TabStops, TheRatingButtonTakesReturnAsAClick)
{
    ComposedClient client;
    ASSERT_TRUE(startForKeys(client));
    ASSERT_TRUE(languagePush(
        client, QStringLiteral("/mainWrapper/animeDetail?id=a3"), QStringLiteral("animeDetail")));
    languageSettle();
    QWidget *rating = nullptr;
    for (int press = 0; press < 24 && !rating; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : client.window(), Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (focus && focus->objectName() == QLatin1String("animeDetailRatingButton"))
            rating = focus;
    }
    ASSERT_TRUE(rating) << "Tab never reached the rating button";
    SnackRecorder snacks;
    QTest::keyClick(rating, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !snacks.messages.isEmpty(); }));
    EXPECT_EQ(
        snacks.messages, QStringList { StyledCVontext(rating).texts().detailLoginToContinue() });
}

} // namespace
} // namespace zuvo::test
