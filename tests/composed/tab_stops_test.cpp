// Tab stops only where a focus ring can be drawn: on controls, never on the lists around them.
#include "composed/composed_client.h"
#include "composed/language_check.h"
#include "support/wait.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// The widgets Tab visits from the focus widget on, each named by its class, until the cycle
// comes back or `presses` are used.
QStringList tabStopsFrom(QWidget *start, int presses)
{
    QStringList stops;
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
        QString name = QString::fromLatin1(now->metaObject()->className());
        if (qobject_cast<QAbstractScrollArea *>(now))
            name.prepend(QLatin1String("area:"));
        stops << name;
    }
    return stops;
}

bool anAreaAmong(const QStringList &stops)
{
    return std::any_of(stops.cbegin(), stops.cend(),
        [](const QString &stop) { return stop.startsWith(QLatin1String("area:")); });
}

TEST(TabStops, HomeAndTheDetailPageStopOnlyOnControls)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    // Keys go to the active window: with no window manager nothing activates it.
    QWidget *window = client.window()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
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

} // namespace
} // namespace zuvo::test
