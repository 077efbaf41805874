// The player's side of the volume plug-in: what it asks on the channel and which events it takes.
#include "engine/channels.h"
#include "features/player/bloc/channel_system_volume.h"
#include "support/wait.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// Plays the plug-in's side of the channel: it notes each method asked, answers reads from a level
// the test can change, and keeps the arguments of writes.
class VolumeChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Messenger::instance().setMethodHandler(QString::fromLatin1(ChannelSystemVolume::channel),
            [this](QString method, QVariant arguments) {
                return answer(this, std::move(method), std::move(arguments));
            });
    }
    void TearDown() override
    {
        Messenger::instance().setMethodHandler(
            QString::fromLatin1(ChannelSystemVolume::channel), MethodHandler());
    }

    static QCoro::Task<QVariant> answer(VolumeChannelTest *self, QString method, QVariant arguments)
    {
        self->calls << method;
        if (method == QLatin1String("getVolume"))
            co_return self->level;
        if (method == QLatin1String("setVolume"))
            self->written << arguments.toMap();
        // Any other method, listen among them, gets an empty answer, which is enough for a
        // subscription to go through.
        co_return QVariant();
    }

    // Takes the channel as a parameter so that a test can also send events on a channel the volume
    // must ignore.
    static void publish(const char *channel, double value)
    {
        Messenger::instance().publishEvent(QString::fromLatin1(channel), QVariant(value));
    }

    QVariant level = 0.5;
    QStringList calls;
    QList<QVariantMap> written;
};

} // namespace

TEST_F(VolumeChannelTest, ReadsSetsWithoutTheSystemOverlayAndFollowsOnlyItsStream)
{
    ChannelSystemVolume volume;
    ASSERT_TRUE(ChannelSystemVolume::present());
    EXPECT_DOUBLE_EQ(test::wait(volume.read()), 0.5);
    level = QVariant(); // a missing answer reads as silence
    EXPECT_DOUBLE_EQ(test::wait(volume.read()), 0.0);

    test::wait(volume.set(0.47));
    ASSERT_EQ(written.size(), 1);
    EXPECT_DOUBLE_EQ(written[0].value(QStringLiteral("volume")).toDouble(), 0.47);
    EXPECT_FALSE(written[0].value(QStringLiteral("showSystemUI")).toBool());

    QList<double> levels;
    ASSERT_TRUE(volume.subscribe([&levels](double v) { levels << v; }));
    // The listen request goes out asynchronously. Publishing waits for it, so the first event
    // cannot be sent before the subscription has reached the plug-in's side.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.contains(QStringLiteral("listen")); }, 30000));
    publish(ChannelSystemVolume::eventChannel, 0.55);
    publish("zuvo/other/events", 0.9);
    EXPECT_EQ(levels, QList<double>({ 0.55 }));
}

TEST_F(VolumeChannelTest, WithoutThePlugInItIsAbsentAndCannotListen)
{
    // Removes the handler early. The framework calls TearDown again after the test, which is
    // harmless because it just sets an empty handler a second time.
    TearDown();
    ChannelSystemVolume volume;
    EXPECT_FALSE(ChannelSystemVolume::present());
    EXPECT_FALSE(volume.subscribe([](double) {}));
    // No handler is an error, unlike an empty answer from a present one, which reads as 0.0.
    EXPECT_THROW(test::wait(volume.read()), ChannelError);
}
