/*
 * Checks the live test of whether a username is free, over a web socket served by the fake
 * service. UsernameAvailabilityClient owns the socket: it opens it on demand, shares it between
 * checks, retries once and reports answers through a signal. UsernameAvailabilityController sits
 * above it, delays typed input, matches answers to the current name and keeps one status. The
 * fixture redirects the service origin for each test, while the shared socket state both scripts
 * the service's behaviour and records what reached it.
 */
#include "core/auth/username_availability_client.h"
#include "core/auth/username_availability_controller.h"
#include "core/network/service_origin.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/username_socket.h"
#include "support/wait.h"

#include "build_config.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuvo;
using namespace std::chrono_literals;
using Status = UsernameCheckStatus;

namespace {

class UsernameSocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        socket = fake::registerUsernameSocket(service);
        setServiceOriginOverride(service.origin());
    }
    void TearDown() override { setServiceOriginOverride(std::nullopt); }

    // The answer deadline is the real one unless a test waits for it to pass: a short one fails
    // real answers on a loaded machine.
    std::unique_ptr<UsernameAvailabilityController> controller(
        std::optional<QString> current = std::nullopt, bool force = false,
        std::chrono::milliseconds answerTimeout
        = UsernameAvailabilityController::defaultAnswerTimeout)
    {
        // The 30 ms debounce keeps the tests quick; the wait counts from the last input.
        auto c = std::make_unique<UsernameAvailabilityController>(
            current, force, nullptr, 30ms, answerTimeout);
        // The callback captures the raw pointer because c itself is moved out on return, while the
        // object stays at the same address. It also writes to the fixture, so a controller must
        // not outlive the test. Controllers of one test share the statuses list.
        c->setChangeCallback([this, raw = c.get()] { statuses.append(raw->status()); });
        return c;
    }

    // A hang detector, not a timing check: generous for a loaded machine.
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        // qWaitFor keeps the event loop running, which the sockets and timers need in order to
        // make progress; a plain sleep would block them.
        return QTest::qWaitFor(condition, ms);
    }

    fake::FakeService service;
    std::shared_ptr<fake::UsernameSocketState> socket;
    QList<Status> statuses;
};

// Lists the names in order of arrival, which may differ from the order in which the checks were
// sent.
QStringList names(const QSignalSpy &spy)
{
    QStringList out;
    for (const auto &args : spy)
        out.append(args.at(0).value<UsernameAvailabilityResult>().username);
    return out;
}

} // namespace

TEST(UsernameAvailabilityResult, ReadsTolerantly)
{
    // Numbers are accepted as text for the name and the code, but the flag has to be a real
    // boolean, so "true" as text reads as not available.
    const auto r = UsernameAvailabilityResult::fromJson(
        Json::parse(R"({"username": 12, "available": "true", "code": 7})"));
    EXPECT_EQ(r.username, "12");
    EXPECT_FALSE(r.available);
    EXPECT_EQ(r.code, QStringLiteral("7"));
    const auto taken = UsernameAvailabilityResult::fromJson(
        Json::parse(R"({"available": false, "code": "username_taken"})"));
    EXPECT_EQ(taken.username, "");
    EXPECT_TRUE(taken.isTaken());
    EXPECT_FALSE(taken.isInvalid());
    const QUrl base(QStringLiteral(ZUVO_BASE_DOMAIN));
    // The socket scheme follows the base address: https leads to wss, anything else to ws.
    const QString scheme = base.scheme() == "https" ? "wss" : "ws";
    EXPECT_EQ(UsernameAvailabilityClient::socketUrl().toString(),
        scheme + "://" + base.host() + "/ws/username-availability/");
}

TEST_F(UsernameSocketTest, OneSocketServesManyChecksAndIgnoresNonJsonFrames)
{
    socket->noiseBeforeAnswers = true;
    // The key is lower case although "SlowName" is sent, because the service answers about the
    // lower-case name. The delay of 250 ms puts this answer behind the two asked for later.
    socket->answerDelayMs["slowname"] = 250;
    UsernameAvailabilityClient client;
    qRegisterMetaType<UsernameAvailabilityResult>();
    QSignalSpy results(&client, &UsernameAvailabilityClient::resultReceived);

    test::wait(client.check(QStringLiteral("  SlowName ")));
    test::wait(client.check(QStringLiteral("quick")));
    test::wait(client.check(QStringLiteral("admin")));
    test::wait(client.check(QStringLiteral("   "))); // nothing to send
    ASSERT_TRUE(waitFor([&] { return results.size() >= 3; }));
    // Leaves time for a surplus result to show up, for instance from one of the noise frames; the
    // exact list below would then fail.
    QTest::qWait(100);

    EXPECT_EQ(socket->handshakes, 1);
    EXPECT_EQ(socket->received, (QStringList { "SlowName", "quick", "admin" }));
    // Answers come in their own order; names tell them apart.
    EXPECT_EQ(names(results), (QStringList { "quick", "admin", "slowname" }));
    EXPECT_TRUE(results.at(1).at(0).value<UsernameAvailabilityResult>().isTaken());
    EXPECT_TRUE(results.at(2).at(0).value<UsernameAvailabilityResult>().available);
}

TEST_F(UsernameSocketTest, ReopensAfterTheServiceClosedTheSocket)
{
    socket->closeAfterAnswers = 1;
    UsernameAvailabilityClient client;
    QSignalSpy results(&client, &UsernameAvailabilityClient::resultReceived);
    test::wait(client.check(QStringLiteral("first")));
    // Waits for the closing as well as the answer. A second check sent before the client has
    // noticed the closing would not test reopening.
    ASSERT_TRUE(waitFor([&] { return results.size() == 1 && !client.isOpen(); }));
    test::wait(client.check(QStringLiteral("second")));
    ASSERT_TRUE(waitFor([&] { return results.size() == 2; }));
    EXPECT_EQ(socket->handshakes, 2);
    EXPECT_EQ(names(results), (QStringList { "first", "second" }));
}

TEST_F(UsernameSocketTest, RetriesOnceOverAFreshSocketAndNeverTwice)
{
    UsernameAvailabilityClient client;
    socket->refuseHandshakes = 1;
    test::wait(client.check(QStringLiteral("abc")));
    ASSERT_TRUE(waitFor([&] { return socket->received.size() == 1; }));
    // The refused opening and its retry make two attempts, of which one became a handshake, and
    // the name was sent just once.
    EXPECT_EQ(socket->attempts, 2);
    EXPECT_EQ(socket->handshakes, 1);
    EXPECT_EQ(socket->received, QStringList { "abc" });

    UsernameAvailabilityClient refused;
    // More refusals than the client may use up. It stops after two further attempts and throws; as
    // the counters run on through the test, the total is 2 + 2 = 4.
    socket->refuseHandshakes = 5;
    EXPECT_ANY_THROW(test::wait(refused.check(QStringLiteral("def"))));
    QTest::qWait(100);
    EXPECT_EQ(socket->attempts, 4);
    EXPECT_EQ(socket->received, QStringList { "abc" });
}

TEST_F(UsernameSocketTest, ConcurrentChecksShareOneOpening)
{
    UsernameAvailabilityClient client;
    // Both tasks are started before either is awaited, so the second check meets an opening that
    // is still under way and has to join it.
    auto a = client.check(QStringLiteral("one"));
    auto b = client.check(QStringLiteral("two"));
    test::wait(std::move(a));
    test::wait(std::move(b));
    ASSERT_TRUE(waitFor([&] { return socket->received.size() == 2; }));
    EXPECT_EQ(socket->handshakes, 1);
    EXPECT_EQ(socket->attempts, 1);
}

TEST_F(UsernameSocketTest, DebounceSendsOnlyTheLastInput)
{
    auto c = controller();
    c->onUsernameChanged("abc");
    // No event loop runs between the two calls, so the timer of the first cannot fire before the
    // second replaces it. The status is already checking before anything has been sent.
    c->onUsernameChanged("abcd ");
    EXPECT_EQ(c->status(), Status::checking);
    ASSERT_TRUE(waitFor([&] { return c->status() == Status::available; }));
    EXPECT_EQ(socket->received, QStringList { "abcd" });
    EXPECT_TRUE(c->canUseUsername("abcd"));
    // The comparison ignores case, and the name handed back is the lower-case one.
    EXPECT_EQ(c->submitUsername("ABCD"), "abcd");
}

TEST_F(UsernameSocketTest, CurrentUsernameIsAvailableWithoutAsking)
{
    auto c = controller(QStringLiteral("Ali"));
    c->onUsernameChanged(" ali ");
    EXPECT_EQ(c->status(), Status::available);
    EXPECT_TRUE(c->canUseUsername(" ali "));
    EXPECT_EQ(c->submitUsername(" ali "), "ali");
    // Longer than the 30 ms debounce, so a check scheduled by mistake would have reached the
    // socket by now.
    QTest::qWait(100);
    EXPECT_EQ(socket->attempts, 0);

    // With force set, the user's own name goes to the service like any other and cannot be used
    // until the answer is in; the service reports it as taken.
    auto forced = controller(QStringLiteral("Ali"), true);
    forced->onUsernameChanged(" ali ");
    EXPECT_EQ(forced->status(), Status::checking);
    EXPECT_FALSE(forced->canUseUsername("ali"));
    ASSERT_TRUE(waitFor([&] { return forced->status() != Status::checking; }));
    EXPECT_EQ(forced->status(), Status::taken);
}

TEST_F(UsernameSocketTest, RefusalsByCode)
{
    socket->taken.insert("abc");
    socket->refusalCodes["xyz"] = "reserved";
    struct Case
    {
        const char *input;
        Status expected;
    };
    const Case cases[] = {
        { "ABC", Status::taken }, // the service answers about "abc"
        { "xyz", Status::invalid }, // any other code
        { "a!", Status::invalid },
        { "free_name", Status::available },
    };
    for (const auto &c : cases) {
        // A new controller for each row, so no status from the previous name can satisfy the wait.
        auto ctl = controller();
        ctl->onUsernameChanged(c.input);
        ASSERT_TRUE(waitFor([&] { return ctl->status() != Status::checking; })) << c.input;
        EXPECT_EQ(ctl->status(), c.expected) << c.input;
    }
}

TEST_F(UsernameSocketTest, LateAnswersForAChangedOrClearedFieldAreIgnored)
{
    socket->answerDelayMs["slow"] = 250;
    auto c = controller();
    c->onUsernameChanged("slow");
    // The name must have reached the service before the field is cleared; otherwise the debounce
    // would just cancel it and no late answer would exist.
    ASSERT_TRUE(waitFor([&] { return socket->received.size() == 1; }));
    c->onUsernameChanged("");
    EXPECT_EQ(c->status(), Status::idle);
    // 400 ms outlasts the 250 ms delay, so the answer does arrive while the field is empty, and
    // the status must not move.
    QTest::qWait(400);
    EXPECT_EQ(c->status(), Status::idle);
    EXPECT_FALSE(c->canUseUsername(""));

    c->onUsernameChanged("slow");
    ASSERT_TRUE(waitFor([&] { return socket->received.size() == 2; }));
    c->onUsernameChanged("admin");
    ASSERT_TRUE(waitFor([&] { return c->status() != Status::checking; }));
    // The two answers differ, admin being taken and slow available, so a late one applied to the
    // wrong name would show up in the status.
    EXPECT_EQ(c->status(), Status::taken);
    QTest::qWait(300); // the answer about "slow" arrives meanwhile
    EXPECT_EQ(c->status(), Status::taken);
}

TEST_F(UsernameSocketTest, SilenceAndFailureEndInIdle)
{
    socket->silent.insert("quiet");
    // The service receives this name but never answers, so the deadline itself has to pass; 400 ms
    // replaces the default to keep that short.
    auto c = controller(std::nullopt, false, 400ms);
    c->onUsernameChanged("quiet");
    ASSERT_TRUE(waitFor([&] { return c->status() == Status::idle; }));
    EXPECT_EQ(socket->received, QStringList { "quiet" });
    EXPECT_EQ(statuses, (QList { Status::checking, Status::idle }));

    // Two refusals cover the first attempt and its one retry, so the check fails for good and the
    // controller returns to idle.
    socket->refuseHandshakes = 2;
    auto failing = controller(std::nullopt, false, 400ms);
    // The first controller wrote to the same list, so it is emptied before the count to two
    // starts.
    statuses.clear();
    failing->onUsernameChanged("nobody");
    ASSERT_TRUE(waitFor([&] { return statuses.size() == 2; }));
    EXPECT_EQ(statuses, (QList { Status::checking, Status::idle }));
    // Awaited so that disposal has finished before the controller is destroyed at the end of the
    // test.
    test::wait(failing->dispose());
}
