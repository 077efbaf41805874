// Home left alone: only the carousel's step and the countdowns' digits move there, and both paint
// themselves. An opacity effect left on anything renders its whole tree off screen at every
// repaint inside it.
#include "composed/composed_client.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "features/home/home_screen.h"
#include "my_app.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/carousel_slider/carousel_slider.h"
#include "support/wait.h"

#include <QGraphicsOpacityEffect>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

TEST(IdleHome, LeavesNoOpacityEffectOnAnythingThroughACarouselStepAndCountdownTicks)
{
    ComposedClient client;
    ASSERT_TRUE(client.start());
    HomeScreen *home = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        home = client.window()->findChild<HomeScreen *>();
        if (!home || home->body() != HomeScreen::Body::loaded)
            return false;
        for (auto *image : home->findChildren<ZuvoCachedNetworkImage *>())
            if (!image->visibleRegion().isEmpty()
                && (image->phase() != ZuvoCachedNetworkImage::Phase::loaded
                    || image->isShowingPlaceholder()))
                return false;
        return true;
    }));
    auto *carousel = home->findChild<ZuvoCarouselSlider *>();
    ASSERT_TRUE(carousel);
    const int index = carousel->index();
    QStringList carrying;
    QDeadlineTimer watch(int(ZuvoCarouselSlider::autoplayInterval.count()) + 1500);
    while (!watch.hasExpired()) {
        for (QWidget *widget : client.window()->findChildren<QWidget *>())
            if (qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect()))
                carrying << QString::fromLatin1(widget->metaObject()->className());
        QTest::qWait(15);
    }
    EXPECT_NE(carousel->index(), index);
    carrying.removeDuplicates();
    EXPECT_TRUE(carrying.isEmpty()) << carrying.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace zuvo::test
