/*
 * Exercises the download platform service from both ends of its method channel. NativeSide answers
 * what the service sends out, while callApp() delivers calls in the other direction, as the
 * platform would. Both go through the one Messenger instance, so a handler registered in a test
 * affects every later user of the channel until it is replaced or removed. Signals from the
 * service arrive on a later turn of the event loop, which is why the tests process events before
 * they count them.
 */
#include "engine/channels.h"
#include "share/download_manager/platform/download_platform_service.h"
#include "support/wait.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace zuvo;
using zuvo::test::wait;

namespace {

const QString kChannel = QStringLiteral("zuvo/download_platform");

// Plays the native side: records the calls and answers them from a table.
class NativeSide
{
public:
    NativeSide()
    {
        // The handler captures this object while the messenger outlives it, so the destructor has
        // to take the handler out again. The last tests also rely on that: they expect no native
        // side to answer.
        Messenger::instance().setMethodHandler(kChannel, [this](QString method, QVariant args) {
            calls.append({ method, args });
            // A method missing from the table yields an invalid QVariant, which stands for a null
            // answer.
            return answer(replies.value(method));
        });
    }
    ~NativeSide() { Messenger::instance().setMethodHandler(kChannel, nullptr); }

    // The reply is taken by value, so the coroutine's frame owns it and does not depend on the
    // table or on the handler's captures.
    static QCoro::Task<QVariant> answer(QVariant reply) { co_return reply; }

    QList<std::pair<QString, QVariant>> calls;
    QHash<QString, QVariant> replies;
};

// Blocks until the service has answered. An error raised by its handler comes out of this call as
// a ChannelError.
QVariant callApp(const QString &method, const QVariant &argument)
{
    return wait(Messenger::instance().invokeAppMethod(kChannel, method, argument));
}

TEST(DownloadPlatformService, NativeCallsArePublishedAndActionsAcknowledged)
{
    // Declared before the service and so destroyed after it, which keeps the channel answered for
    // the service's whole life.
    NativeSide native;
    DownloadPlatformService service;
    QSignalSpy actions(&service, &DownloadPlatformService::actionReceived);
    QSignalSpy interruptions(&service, &DownloadPlatformService::interrupted);

    // Each row gives one incoming call and all that may follow from it. For example, "pauseAll" as
    // a downloadAction leads to one signal and one acknowledgement carrying the same action.
    // Interruption names match by exact case, so "QuotaExhausted" is dropped, and a known
    // interruption is published without an acknowledgement.
    struct Case
    {
        const char *method;
        QVariant argument;
        QStringList actions;
        QList<BackgroundLeaseFailure> interruptions;
        QVariantList acks;
    };
    const Case cases[] = {
        { "downloadAction", "pauseAll", { "pauseAll" }, {},
            { QVariantMap { { "action", "pauseAll" } } } },
        { "downloadAction", {}, {}, {}, {} },
        { "downloadAction", "", {}, {}, {} },
        { "downloadInterrupted", "quotaExhausted", {}, { BackgroundLeaseFailure::quotaExhausted },
            {} },
        { "downloadInterrupted", "QuotaExhausted", {}, {}, {} },
        { "downloadInterrupted", {}, {}, {}, {} },
        { "somethingElse", "pauseAll", {}, {}, {} },
    };
    for (const Case &c : cases) {
        actions.clear();
        interruptions.clear();
        native.calls.clear();
        // The caller gets a null answer in every row, even for a method the service does not know,
        // so ignored input is not reported as an error.
        EXPECT_EQ(callApp(c.method, c.argument), QVariant()) << c.method;
        EXPECT_TRUE(actions.isEmpty()) << "listeners run on a later turn";
        QCoreApplication::processEvents();
        QStringList seenActions;
        for (const auto &args : actions)
            seenActions << args.at(0).toString();
        EXPECT_EQ(seenActions, c.actions) << c.method << c.argument.toString().toStdString();
        QList<BackgroundLeaseFailure> seenInterruptions;
        for (const auto &args : interruptions)
            seenInterruptions << args.at(0).value<BackgroundLeaseFailure>();
        EXPECT_EQ(seenInterruptions, c.interruptions) << c.method;
        QVariantList acks;
        for (const auto &[method, args] : native.calls) {
            EXPECT_EQ(method, "ackDownloadAction");
            acks << args;
        }
        EXPECT_EQ(acks, c.acks) << c.method;
    }

    for (const char *method : { "downloadAction", "downloadInterrupted" }) {
        try {
            // A number is refused with an error, whereas a missing argument in the table above is
            // silently ignored.
            callApp(method, 7);
            ADD_FAILURE() << method << " must refuse a number";
        } catch (const ChannelError &error) {
            EXPECT_EQ(error.code, "bad_argument");
        }
    }
    QCoreApplication::processEvents();
    // The spy was last cleared for the final row, which published nothing, so an entry here could
    // only come from the refused numbers.
    EXPECT_TRUE(actions.isEmpty());
}

TEST(DownloadPlatformService, WriterCallsGoToTheNativeSide)
{
    NativeSide native;
    DownloadPlatformService service;
    // The table has no entry for openWriter yet, so the native side answers null and the service
    // falls back to the id it was given.
    EXPECT_EQ(wait(service.openWriter("/d/a.mp4.download", "session-1")), "session-1")
        << "an empty answer makes the id the handle";
    native.replies.insert("openWriter", "h7");
    EXPECT_EQ(wait(service.openWriter("/d/a.mp4.download", "session-1")), "h7");
    wait(service.write(QByteArray("abc"), "h7", 4096));
    wait(service.flush("h7"));
    // The destination comes first and the temporary source last, the reverse of their order in the
    // expected map below. Swapping them would commit in the wrong direction.
    wait(service.atomicCommit("/d/a.mp4", "h7", "/d/a.mp4.download"));
    wait(service.close("h7"));

    // The whole list is compared, so an additional, missing or reordered call fails the test. The
    // two openWriter entries are equal because only the reply differed.
    const QList<std::pair<QString, QVariant>> expected {
        { "openWriter",
            QVariantMap { { "taskId", "session-1" }, { "path", "/d/a.mp4.download" } } },
        { "openWriter",
            QVariantMap { { "taskId", "session-1" }, { "path", "/d/a.mp4.download" } } },
        { "writeWriter",
            QVariantMap {
                { "handle", "h7" }, { "offset", qint64(4096) }, { "bytes", QByteArray("abc") } } },
        { "flushWriter", QVariantMap { { "handle", "h7" } } },
        { "commitWriter",
            QVariantMap { { "handle", "h7" }, { "sourcePath", "/d/a.mp4.download" },
                { "destinationPath", "/d/a.mp4" } } },
        { "closeWriter", QVariantMap { { "handle", "h7" } } },
    };
    EXPECT_EQ(native.calls, expected);
}

TEST(DownloadPlatformService, WithoutANativeSideWriterCallsFailAndTheRestIsAnsweredLocally)
{
    DownloadPlatformService service;
    try {
        wait(service.flush("h1"));
        ADD_FAILURE() << "no plug-in answers the channel";
    } catch (const ChannelError &error) {
        EXPECT_EQ(error.code, "missing_plugin");
    }
    EXPECT_THROW(wait(service.openWriter("/d/a", "t1")), ChannelError);

    try {
        // This refusal has its own exception type, distinct from the ChannelError of a channel
        // nobody answers.
        wait(service.writeAt("/d/a", 0, QByteArray("x")));
        ADD_FAILURE() << "random-access writing is refused";
    } catch (const UnsupportedOperationError &error) {
        EXPECT_STREQ(error.what(), "Random-access writer is Android-only");
    }
    struct Case
    {
        const char *name;
        QVariant answer;
        QVariant expected;
    };
    // With no handler on the channel, these values can only come from the service itself. The
    // calls run while the table is being built, so an exception in one of them ends the test
    // before any row is compared.
    const Case cases[] = {
        { "preallocate", wait(service.preallocate("/d/a", 1024)), false },
        { "validateMedia", wait(service.validateMedia("/d/a")), true },
        { "hasNotificationPermission", wait(service.hasNotificationPermission()), true },
        { "requestNotificationPermission", wait(service.requestNotificationPermission(true)),
            "granted" },
        { "ensureStarted", wait(service.ensureStarted("Downloading", "Zuvo")), true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.name;
    EXPECT_NO_THROW(wait(service.syncFile("/d/a")));
    EXPECT_NO_THROW(wait(service.sync(true, false, { DownloadNotificationTask {} }, "t", "T")));
    EXPECT_NO_THROW(wait(service.stopForeground()));
    EXPECT_NO_THROW(wait(service.showCompleted(DownloadNotificationTask {})));
    EXPECT_EQ(service.capabilities(), DownloadPlatformCapabilities {});
    // Comparing with a default object would still pass if the defaults changed, so these two flags
    // are also checked by themselves.
    EXPECT_FALSE(service.capabilities().preallocatedRandomAccessWriter);
    EXPECT_FALSE(service.capabilities().mediaValidation);
}

TEST(DownloadPlatformService, ANewServiceTakesOverTheChannel)
{
    auto first = std::make_unique<DownloadPlatformService>();
    // Both services are alive when the call arrives. The one built last holds the channel, and the
    // first hears nothing.
    DownloadPlatformService second;
    QSignalSpy firstActions(first.get(), &DownloadPlatformService::actionReceived);
    QSignalSpy secondActions(&second, &DownloadPlatformService::actionReceived);
    callApp("downloadAction", "resumeAll");
    QCoreApplication::processEvents();
    EXPECT_EQ(firstActions.count(), 0);
    EXPECT_EQ(secondActions.count(), 1);
}

} // namespace
