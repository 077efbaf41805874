/*
 * Checks what becomes of a session when the service refuses requests, by driving the client
 * against a fake service. A test usually signs in, makes the fake expire, rotate or revoke tokens,
 * sends one or more requests, and then compares their outcomes with the number of refresh calls,
 * the stored login, the sign-out count and the pending notice. A successful refresh leads to a
 * retry, a refused one ends the session, and a transient failure leaves the session as it was. The
 * fake, the client, the auth object and the gate belong to the fixture, so tests that loop over
 * cases must reset whatever the previous round left behind.
 */
#include "session_fixture.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <vector>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// QCoro tasks start running when they are created, so awaiting them one after another does not put
// the requests in sequence. Each is wrapped by capture first, which turns a failure into an
// Outcome, so one failed request does not end the loop before the others are collected. Outcomes
// keep the order of the tasks. The vector is taken by value so that the coroutine owns the tasks
// while it is suspended.
QCoro::Task<QList<Outcome>> runAll(std::vector<QCoro::Task<HttpResponse>> tasks)
{
    std::vector<QCoro::Task<Outcome>> captured;
    for (auto &task : tasks)
        captured.push_back(capture(std::move(task)));
    QList<Outcome> outcomes;
    for (auto &task : captured)
        outcomes.append(co_await std::move(task));
    co_return outcomes;
}

} // namespace

class ErrorInterceptorTest : public SessionTest
{
protected:
    // The tasks are all created before test::wait is entered, so the requests overlap instead of
    // following one another.
    QList<Outcome> concurrentSecureGets(int count, const QString &query = {})
    {
        std::vector<QCoro::Task<HttpResponse>> tasks;
        for (int i = 0; i < count; ++i)
            tasks.push_back(secureGet(query));
        return test::wait(runAll(std::move(tasks)));
    }

    // Expects no sign-out to have been counted, so a test that signed out earlier must set
    // auth->logouts back to 0 first. Comparing the refresh token shows that the stored record is
    // the one from the given sign-in.
    void expectSignedIn(const LoginModel &session)
    {
        EXPECT_TRUE(test::wait(auth->hasLogin()));
        EXPECT_TRUE(auth->loginNotifier()->value());
        EXPECT_EQ(auth->logouts, 0);
        const std::optional<LoginModel> stored = test::wait(auth->getUserAuth());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->refresh, session.refresh);
    }

    // The caller has to see both the logout exception and the cancel kind. A failed assertion
    // leaves only this helper, and the test goes on.
    void expectSessionExpired(const Outcome &outcome)
    {
        ASSERT_TRUE(outcome.error);
        ASSERT_TRUE(outcome.error->error);
        EXPECT_EQ(*outcome.error->error, ZuvoException::logout());
        EXPECT_EQ(outcome.error->kind, TransportErrorKind::cancel);
    }
};

TEST_F(ErrorInterceptorTest, HundredRequestsMeetingAnExpiredTokenShareOneRefresh)
{
    const LoginModel session = signIn();
    // From here the stored access token is refused while the refresh token is still accepted.
    fake->expireAccess();

    const QList<Outcome> outcomes = concurrentSecureGets(100);

    // The first refusal starts the refresh and the other 99 requests have to wait for its result.
    // A second refresh would show up here as 2.
    EXPECT_EQ(refreshCalls(), 1);
    for (const Outcome &outcome : outcomes) {
        ASSERT_TRUE(outcome.response) << outcome.error->what();
        EXPECT_TRUE(json::toVariant(outcome.response->json()).toMap().value("ok").toBool());
    }
    // Each request went out once with the old token and once more with the new one.
    EXPECT_EQ(service.count("GET", "/api/v1/diag/secure"), 200);
    const std::optional<LoginModel> stored = test::wait(auth->getUserAuth());
    ASSERT_TRUE(stored);
    // Both tokens must differ from the first pair, and the fake must know the new access token,
    // which shows that the refreshed pair was stored and not merely used for the retries.
    EXPECT_NE(stored->access, session.access);
    EXPECT_NE(stored->refresh, session.refresh);
    EXPECT_TRUE(fake->validAccess.contains(stored->access));
    EXPECT_EQ(auth->logouts, 0);
}

TEST_F(ErrorInterceptorTest, RefreshThatFailsTransientlyKeepsTheSession)
{
    struct Case
    {
        const char *name;
        // Either an HTTP status, such as 503, or one of the fake's special values for stalling or
        // dropping the refresh.
        int failure;
        const char *english;
        // The network layer sends a request again once when the connection closes unanswered.
        int attempts;
    };
    const Case cases[] = {
        { "server error", 503, "Server error", 1 },
        { "time-out", fake::SessionFakeState::stallRefresh, "Connection timed out", 1 },
        { "dropped connection", fake::SessionFakeState::dropRefresh, "Connection failed", 2 },
    };
    // The stalled refresh ends when the client gives up on it, so a short limit keeps that case
    // from holding up the test.
    buildClient(std::chrono::milliseconds(800));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected attempts are per case, so refresh calls recorded in earlier rounds must not
        // be counted.
        service.clearRequests();
        const LoginModel session = signIn();
        fake->expireAccess();
        fake->refreshFailure = c.failure;

        const QList<Outcome> outcomes = concurrentSecureGets(5);

        EXPECT_EQ(refreshCalls(), c.attempts);
        for (const Outcome &outcome : outcomes) {
            ASSERT_TRUE(outcome.error);
            ASSERT_TRUE(outcome.error->error);
            // The waiting requests report why the refresh failed, not the refusal that made them
            // ask for it.
            EXPECT_EQ(outcome.error->error->error, QString::fromLatin1(c.english));
        }
        // The stored refresh token must be unchanged, so that a later request can try again with
        // it.
        expectSignedIn(session);
        EXPECT_FALSE(auth->loginNotifier()->endedByServiceNoticePending());
        fake->refreshFailure.reset();
    }
}

TEST_F(ErrorInterceptorTest, RefusedRefreshSignsOutOnceAndFailsEveryWaitingRequest)
{
    signIn();
    fake->expireAccess();
    // The fake now expects a different refresh token from the one the client stored, so the
    // refresh is refused.
    fake->currentRefresh = QStringLiteral("rotated-elsewhere");
    // The spies are made after the sign-in, so its own change from false to true is not counted.
    QSignalSpy notifier(auth->loginNotifier(), &LoginNotifier::changed);
    QSignalSpy ended(auth->loginNotifier(), &LoginNotifier::endedByService);
    // The gate and the premium flag are filled first, so that finding them empty at the end shows
    // the sign-out cleared them.
    gate->setValue(true);
    boxes.box(HiveBoxNames::premiumStatusKey).put(0, true);

    const QList<Outcome> outcomes = concurrentSecureGets(10);

    EXPECT_EQ(refreshCalls(), 1);
    for (const Outcome &outcome : outcomes)
        expectSessionExpired(outcome);
    // Ten requests fail together, yet there is one sign-out and one change signal; reacting per
    // request would give ten.
    EXPECT_EQ(auth->logouts, 1);
    EXPECT_EQ(notifier.count(), 1);
    EXPECT_FALSE(auth->loginNotifier()->value());
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    // The user is owed one notice, taken once.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(auth->loginNotifier()->takeEndedByServiceNotice());
    EXPECT_FALSE(auth->loginNotifier()->takeEndedByServiceNotice());
    EXPECT_FALSE(gate->value().has_value());
    EXPECT_TRUE(boxes.box(HiveBoxNames::premiumStatusKey).isEmpty());
    // The file stays, holding no record.
    EXPECT_TRUE(QFile::exists(credentials->filePath()));
    EXPECT_TRUE(credentials->readAll().isEmpty());
}

TEST_F(ErrorInterceptorTest, NoStoredRefreshTokenSignsOutWithoutAskingTheService)
{
    const auto [access, refresh] = fake->issue();
    // A record whose refresh token is gone reads as signed out; the request still carries the
    // access token it was sent with.
    credentials->write(QStringLiteral("user_auth"),
        QString::fromLatin1(R"({"message":null,"message_fa":null,"access":"%1","refresh":""})")
            .arg(access));
    fake->expireAccess();
    RequestOptions options;
    options.headers.set("Authorization", "Bearer " + access.toUtf8());

    const Outcome outcome = run(client->get(QStringLiteral("diag/secure"), options));

    expectSessionExpired(outcome);
    // With no refresh token there is nothing to send, so the session ends without a call.
    EXPECT_EQ(refreshCalls(), 0);
    EXPECT_EQ(auth->logouts, 1);
    EXPECT_FALSE(credentials->read(QStringLiteral("user_auth")).has_value());
}

TEST_F(ErrorInterceptorTest, RetriedRequestRefusedAgainSignsOut)
{
    signIn();
    fake->expireAccess();
    // The refresh itself succeeds, but the service refuses the tokens it hands out, so the retried
    // requests are refused too.
    fake->refreshIssuesDeadTokens = true;

    const QList<Outcome> outcomes = concurrentSecureGets(3);

    // A retry that is refused must not start another refresh, or the two would go round without
    // end.
    EXPECT_EQ(refreshCalls(), 1);
    for (const Outcome &outcome : outcomes)
        expectSessionExpired(outcome);
    EXPECT_EQ(auth->logouts, 1);
    EXPECT_FALSE(test::wait(auth->hasLogin()));
    EXPECT_TRUE(auth->loginNotifier()->endedByServiceNoticePending());
}

TEST_F(ErrorInterceptorTest, RetriedRequestFailingOtherwiseKeepsItsOwnErrorAndTheSession)
{
    signIn();
    fake->expireAccess();

    // The first attempt is refused for its expired token; after the refresh the retry is accepted
    // and answers 404. That error goes to the caller and says nothing about the session.
    const Outcome outcome = run(secureGet(QStringLiteral("?then=404")));

    ASSERT_TRUE(outcome.error);
    ASSERT_TRUE(outcome.error->error);
    EXPECT_EQ(outcome.error->error->error, "Not found.");
    EXPECT_EQ(outcome.error->response->statusCode, 404);
    EXPECT_EQ(refreshCalls(), 1);
    EXPECT_EQ(auth->logouts, 0);
    EXPECT_TRUE(test::wait(auth->hasLogin()));
}

TEST_F(ErrorInterceptorTest, SessionFailuresByPathAndCode)
{
    struct Case
    {
        const char *name;
        QString path;
        // Sent as the HTTP status text beside the 401. The last case leaves it empty, and its
        // expired token is then not acted upon.
        QString reason;
        QString code;
        // False in all six rows: none of these refusals may lead to a refresh.
        bool expectRefresh;
        bool expectSignOut;
        // When true, the caller gets the logout exception; otherwise the service's own "Refused."
        // reaches it.
        bool expectSessionExpired;
        // Noted as ended by the service, for the user to be told.
        bool expectNotice;
    };
    // The rows differ by path as well as by code. A revoked session is ignored on the
    // one-time-code path, while an inactive user is signed out even on a sign-in path.
    const Case cases[] = {
        { "revoked", "diag/sessionfail", "Unauthorized", "session_revoked", false, true, true,
            true },
        { "revoked on a one-time-code path", "auth/otp/verify", "Unauthorized", "session_revoked",
            false, false, false, false },
        // The request's own error tells why.
        { "inactive", "diag/sessionfail", "Unauthorized", "user_inactive", false, true, false,
            false },
        { "inactive on a sign-in path", "auth/login", "Unauthorized", "user_inactive", false, true,
            false, false },
        { "expired token on a sign-in path", "auth/login", "Unauthorized", "token_not_valid", false,
            false, false, false },
        { "expired token without the status text", "diag/sessionfail", "", "token_not_valid", false,
            false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.clearRequests();
        signIn();
        // An earlier round may have signed out, and the count expected below is for this case
        // alone.
        auth->logouts = 0;
        // The case is captured by copy, because the route stays with the service after the local
        // array is gone.
        service.route("*", QStringLiteral("/api/v1/") + c.path, [c](const fake::FakeRequest &) {
            return fake::FakeResponse::error(401, c.reason.toUtf8(),
                QJsonObject { { "detail", "Refused." }, { "code", c.code } });
        });
        RequestOptions options;
        options.headers.set(
            "Authorization", "Bearer " + test::wait(auth->getAccessToken()).value().toUtf8());

        const Outcome outcome = run(client->post(c.path, QVariant(QVariantMap {}), options));
        // The sign-out of an inactive user is not awaited by the request.
        QCoreApplication::processEvents();

        ASSERT_TRUE(outcome.error);
        ASSERT_TRUE(outcome.error->error);
        if (c.expectSessionExpired)
            EXPECT_EQ(*outcome.error->error, ZuvoException::logout());
        else
            EXPECT_EQ(outcome.error->error->error, "Refused.");
        EXPECT_EQ(refreshCalls(), c.expectRefresh ? 1 : 0);
        EXPECT_EQ(auth->logouts, c.expectSignOut ? 1 : 0);
        // Still being signed in is the exact opposite of an expected sign-out, so one flag covers
        // both checks.
        EXPECT_EQ(test::wait(auth->hasLogin()), !c.expectSignOut);
        EXPECT_EQ(auth->loginNotifier()->endedByServiceNoticePending(), c.expectNotice);
    }
}

TEST_F(ErrorInterceptorTest, LateRevocationOfAnEndedSessionLeavesTheNewOneAlone)
{
    const LoginModel old = signIn();
    test::wait(auth->logout());
    const LoginModel current = signIn();
    // The deliberate logout above was counted, and expectSignedIn requires 0.
    auth->logouts = 0;
    fake->revoked = true;
    RequestOptions options;
    // The old token is what ties this request to the ended session. The refusal has to be matched
    // against it, not against whichever session is current.
    options.headers.set("Authorization", "Bearer " + old.access.toUtf8());

    const Outcome outcome = run(client->get(QStringLiteral("diag/secure"), options));

    expectSessionExpired(outcome);
    // The caller is told that its session expired, while the newer login, its refresh token and
    // the notifier stay as they were.
    expectSignedIn(current);
    EXPECT_FALSE(auth->loginNotifier()->endedByServiceNoticePending());
}

// The user signed out while a request of the session was under way: its refusal is no news.
TEST_F(ErrorInterceptorTest, RefusalAfterTheUsersOwnSignOutIsNotNoted)
{
    const LoginModel old = signIn();
    fake->expireAccess();
    fake->currentRefresh = QStringLiteral("rotated-elsewhere");
    QSignalSpy ended(auth->loginNotifier(), &LoginNotifier::endedByService);
    // The record is already gone when the refusal arrives. Sending the old token by hand
    // afterwards imitates a request that was still under way.
    test::wait(auth->logout());
    RequestOptions options;
    options.headers.set("Authorization", "Bearer " + old.access.toUtf8());

    expectSessionExpired(run(client->get(QStringLiteral("diag/secure"), options)));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(auth->loginNotifier()->endedByServiceNoticePending());
}

// A notice not yet shown is dropped by the next sign-in: it was about the session before.
TEST_F(ErrorInterceptorTest, ANewSignInDropsANoticeNotYetShown)
{
    signIn();
    fake->revoked = true;
    expectSessionExpired(run(secureGet()));
    // Without a notice pending at this point, the last check would pass without showing anything.
    ASSERT_TRUE(auth->loginNotifier()->endedByServiceNoticePending());
    fake->revoked = false;

    signIn();
    EXPECT_FALSE(auth->loginNotifier()->takeEndedByServiceNotice());
}

TEST_F(ErrorInterceptorTest, ProfileIncompleteRaisesTheGateOnlyForTheExactCode)
{
    struct Case
    {
        QString code;
        std::optional<bool> gate;
        int changes;
    };
    // The second and third codes contain the first as a prefix and as a suffix, so a match on part
    // of the text would raise the gate wrongly.
    const Case cases[] = {
        { "profile_incomplete", true, 1 },
        { "profile_incomplete_soon", std::nullopt, 0 },
        { "not profile_incomplete", std::nullopt, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Cleared before the spy is made; otherwise dropping the value from the first round would
        // count as a change in the second.
        gate->clear();
        QSignalSpy changed(gate.get(), &ProfileCompletionGate::changed);
        const Outcome outcome
            = run(client->get(QStringLiteral("diag/error/403?reason=Forbidden&code=") + c.code));
        ASSERT_TRUE(outcome.error);
        ASSERT_TRUE(outcome.error->error);
        EXPECT_EQ(outcome.error->error->errorCode, c.code);
        EXPECT_EQ(outcome.error->response->statusCode, 403);
        EXPECT_EQ(gate->value(), c.gate);
        EXPECT_EQ(changed.count(), c.changes);
    }
}

TEST_F(ErrorInterceptorTest, ProfileIncompleteFromAnAuthenticatedCall)
{
    signIn();
    fake->profileIncomplete = true;
    QSignalSpy changed(gate.get(), &ProfileCompletionGate::changed);

    const Outcome first = run(secureGet());
    const Outcome second = run(secureGet());

    ASSERT_TRUE(first.error && second.error);
    EXPECT_EQ(first.error->error->errorCode, QStringLiteral("profile_incomplete"));
    EXPECT_EQ(gate->value(), std::optional<bool>(true));
    // The second refusal sets true over true, which is no change and sends no signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(auth->logouts, 0);
}

TEST_F(ErrorInterceptorTest, CredentialPaths)
{
    // The matching paths cover an exact one, deeper ones and one in mixed case. "auth/logout"
    // shows that the "auth/" prefix alone is not enough.
    const std::pair<const char *, bool> cases[] = {
        { "auth/login", true },
        { "auth/login/otp/start", true },
        { "Auth/Register/verify", true },
        { "auth/otp/resend", true },
        { "token/refresh", true },
        { "profile", false },
        { "auth/logout", false },
        { "favorites?lang=en", false },
    };
    for (const auto &[path, expected] : cases)
        EXPECT_EQ(
            ErrorHandlerInterceptor::isAuthCredentialPath(QString::fromLatin1(path)), expected)
            << path;
}

TEST_F(ErrorInterceptorTest, NoTokenIsPrintedDuringSignInRefreshAndSignOut)
{
    // Static because Qt takes a plain function pointer as handler, so the lambda cannot capture a
    // local. It is cleared in case the test runs more than once in a process.
    static QStringList printed;
    printed.clear();
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
              printed.append(message);
          });

    QStringList tokens;
    const LoginModel first = signIn();
    tokens << first.access << first.refresh;
    fake->expireAccess();
    concurrentSecureGets(3);
    // Read now, because the steps below end this session and its tokens could no longer be looked
    // up. It is checked after the handler is restored, since a failed assertion here would return
    // with the handler still installed.
    const std::optional<LoginModel> refreshed = test::wait(auth->getUserAuth());
    // A refresh that fails transiently, then one that is refused, then a revoked session.
    fake->expireAccess();
    fake->refreshFailure = 500;
    concurrentSecureGets(2);
    fake->refreshFailure.reset();
    // The failed refresh kept the session, so the next requests offer the same stored refresh
    // token, and this time it is refused.
    fake->currentRefresh = QStringLiteral("elsewhere");
    concurrentSecureGets(2);
    const LoginModel second = signIn();
    fake->revoked = true;
    run(secureGet());
    fake->revoked = false;
    const LoginModel third = signIn();
    test::wait(auth->logout());

    qInstallMessageHandler(previous);
    ASSERT_TRUE(refreshed);
    tokens << refreshed->access << refreshed->refresh << second.access << second.refresh
           << third.access << third.refresh;
    // With nothing captured the loops below would pass without checking a single message.
    EXPECT_FALSE(printed.isEmpty());
    for (const QString &message : printed)
        for (const QString &token : tokens)
            EXPECT_FALSE(message.contains(token)) << message.toStdString();
}

TEST_F(ErrorInterceptorTest, ProviderBuildsClientsEndingWithTheInstalledInterceptor)
{
    ErrorHandlerInterceptor::install({});
    HttpClientProvider provider(dir.filePath("support"));
    test::wait(provider.cacheOptions());
    const std::shared_ptr<HttpClient> built = provider.provideHttpClient(auth);
    // The factory is shared by the whole process, so it is cleared before the assertions, which
    // may return early.
    HttpClientProvider::setErrorInterceptorFactory({});
    // Also guards the last() call below, which needs a list that is not empty.
    ASSERT_EQ(built->interceptors().size(), 2);
    EXPECT_TRUE(std::dynamic_pointer_cast<ErrorHandlerInterceptor>(built->interceptors().last()));
}
