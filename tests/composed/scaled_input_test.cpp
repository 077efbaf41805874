// Clicks and drags through the X server inside areas that drag with the mouse, at the scale
// factor the test process runs at (ctest runs these at 1, 1.5 and 2): a quick click acts once on
// the control under it, and a drag still scrolls the area.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "core/behavior/app_scroll_behavior.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_item_setting.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "routers/app_navigator.h"
#include "routers/app_routers.h"
#include "support/click_in_window.h"
#include "support/wait.h"
#include "support/x_pointer.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// A draggable list holding the three kinds of control a click must reach, taller than its window.
class ScaledClickArea : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X display";
        AppScrollBehavior::install();
        area = std::make_unique<QScrollArea>();
        area->setWidgetResizable(true);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        row = new ZuvoItemSetting(QStringLiteral("assets/icons/setting.svg"),
            QStringLiteral("Settings"), nullptr, [this] { ++rowTaps; });
        column->addWidget(row);
        ZuvoContainedButtonConfig config;
        config.text = QStringLiteral("Watch Now");
        config.onPressed = [this] { ++containedPresses; };
        contained = new ZuvoContainedButton(config);
        column->addWidget(contained);
        push = new QPushButton(QStringLiteral("Push"));
        QObject::connect(push, &QPushButton::clicked, [this] { ++pushClicks; });
        column->addWidget(push);
        column->addSpacing(1500);
        area->setWidget(page);
        area->setGeometry(40, 40, 420, 360);
        area->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
        ASSERT_TRUE(QScroller::hasScroller(area->viewport()));
    }

    void TearDown() override { area.reset(); }

    // Nothing held back by the scroller is still to come.
    void settle()
    {
        QTest::qWait(400);
        ASSERT_TRUE(waitUntil([this] {
            return QScroller::scroller(area->viewport())->state() == QScroller::Inactive;
        }));
    }

    std::unique_ptr<QScrollArea> area;
    ZuvoItemSetting *row = nullptr;
    ZuvoContainedButton *contained = nullptr;
    QPushButton *push = nullptr;
    int rowTaps = 0;
    int containedPresses = 0;
    int pushClicks = 0;
};

TEST_F(ScaledClickArea, AQuickClickActsOnceOnEachControl)
{
    const qreal scale = area->windowHandle()->devicePixelRatio();
    struct Case
    {
        const char *name;
        QWidget *control;
        int *count;
    };
    const Case cases[] = {
        { "setting row", row, &rowTaps },
        { "contained button", contained, &containedPresses },
        { "push button", push, &pushClicks },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
        ASSERT_TRUE(xClick(c.control));
        EXPECT_TRUE(waitUntil([&] { return *c.count >= 1; }));
        ASSERT_NO_FATAL_FAILURE(settle());
        EXPECT_EQ(*c.count, 1);
    }
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

TEST_F(ScaledClickArea, ADragScrollsAndClicksNothing)
{
    // Started on the push button, up by two hundred logical pixels.
    const QPoint from = push->mapTo(area->viewport(), push->rect().center());
    ASSERT_TRUE(xDrag(area->viewport(), from, QPoint(0, -200)));
    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_GT(area->verticalScrollBar()->value(), 100);
    EXPECT_EQ(pushClicks, 0);
    EXPECT_FALSE(push->isDown());
    EXPECT_EQ(rowTaps, 0);
    EXPECT_EQ(containedPresses, 0);
}

template <typename T> T *scaledVisibleChild(const QWidget *root, const QString &name = {})
{
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisible())
            return w;
    return nullptr;
}

// Profile's rows, clicked through the X server on the composed client: each opens its page once.
TEST(ScaledProfileRows, AQuickClickOpensEachRowsPageOnce)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X display";
    ComposedClient client;
    ASSERT_TRUE(client.start());
    ASSERT_NO_FATAL_FAILURE(signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    struct Case
    {
        const char *row;
        QString route; // in the location it opens
    };
    const Case cases[] = {
        { "profileBuySubscription", AppRouters::paymentRouter().name },
        // Support opens the ticket list of a premium account.
        { "profileSupport", QStringLiteral("tickets") },
        { "profileSettings", AppRouters::settingsRouter().name },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // The profile tab, then the row, each where it is shown.
        ASSERT_TRUE(waitUntil([&] {
            auto *side = scaledVisibleChild<SideNav>(client.window());
            return side && !side->items().isEmpty() && receivesClicksAtCentre(side->items().last())
                && xClick(side->items().last());
        }));
        QWidget *row = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            row = scaledVisibleChild<QWidget>(client.window(), QString::fromLatin1(c.row));
            return row && receivesClicksAtCentre(row);
        }));
        QTest::qWait(400);
        ASSERT_EQ(client.navigator()->depth(), 1);
        ASSERT_TRUE(xClick(row));
        EXPECT_TRUE(waitUntil([&] { return client.navigator()->depth() > 1; }));
        QTest::qWait(400);
        EXPECT_EQ(client.navigator()->depth(), 2) << client.location().toStdString();
        EXPECT_TRUE(client.location().contains(c.route)) << client.location().toStdString();
        client.navigator()->popBypassingGuard();
        ASSERT_TRUE(waitUntil([&] { return client.navigator()->depth() == 1; }));
    }
}

} // namespace
} // namespace zuvo::test
