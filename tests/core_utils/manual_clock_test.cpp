/*
 * Checks that a manually advanced clock fires repeating and single timers in due order, and that
 * stopping or destroying a timer silences it.
 */
#include "core/utils/clock.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;

TEST(ManualClock, FiresDueTimersInOrderAtTheirOwnTimes)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    QStringList fired;
    auto stamp = [&](const char *name) {
        return [&fired, &clock, start, name] {
            fired << QString::fromLatin1(name) + QLatin1Char('@')
                    + QString::number(start.msecsTo(clock.now()));
        };
    };
    auto tick = clock.createTimer(true, stamp("tick"));
    auto once = clock.createTimer(false, stamp("once"));
    auto stopped = clock.createTimer(false, stamp("stopped"));
    tick->start(1000ms);
    once->start(1500ms);
    stopped->start(500ms);
    stopped->stop();
    clock.advance(2999ms);
    // Each callback reads the clock as it fires, so the stamps show due times, not the 2999
    // reached at the end. The repeating timer's third turn, at 3000, is one millisecond short.
    EXPECT_EQ(fired, (QStringList { "tick@1000", "once@1500", "tick@2000" }));
    EXPECT_EQ(start.msecsTo(clock.now()), 2999);
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(tick->isActive());
    tick.reset(); // destroying a timer cancels it
    clock.advance(5s);
    EXPECT_EQ(fired.size(), 3);
}
