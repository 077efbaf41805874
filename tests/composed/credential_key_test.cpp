// A data-protection key the client cannot read at start-up is the key's fault, not the sign-in
// file's: the file is kept as it is, and the start after the key is back is signed in again. A
// sign-in during such a run cannot be kept: the page says so in its language, the file unchanged.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/navigation/main_nav.h"
#include "core/network/http_client.h"
#include "features/login/login_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/profile_screen.h"
#include "l10n/app_localizations.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "support/fake_service/session_routes.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// Runs the composed client several times over one temporary directory and puts a folder where the
// key file was, then compares the bytes of the credentials file before and after. Each client
// lives in its own scope or starts after the earlier one has gone, so the files on disk carry the
// state from run to run. Log lines go into one shared list, which the tests search for the
// expected reason and for leaked tokens. What the user sees is read from the profile tab or from
// the login page's error line.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}

// What the client logs while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The list outlives a single test, so lines from an earlier capture are dropped before the
        // handler goes in.
        logged().clear();
        // The handler is a plain function pointer, so the lambda can capture nothing and reaches
        // the list through logged(). Lines are not passed on to the previous handler; the tests
        // print them when a check fails.
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &line) { logged() << line; });
    }
    // Declare the capture before the client: locals are destroyed in reverse order, so what the
    // client logs while closing is still caught.
    ~LogCapture() { qInstallMessageHandler(m_previous); }

private:
    QtMessageHandler m_previous = nullptr;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The profile tab of the shell, once the client has settled: whether it shows the signed-in form.
std::optional<bool> profileTabSignedIn(ComposedClient &client)
{
    // An empty optional means the tab was never reached. It equals neither true nor false, so a
    // caller's comparison fails instead of taking it for signed out.
    if (!waitUntil([&] {
            return client.routeName() == QLatin1String("mainWrapper")
                && !HttpClient::anyRequestRunning();
        }))
        return std::nullopt;
    RoutePage *page = client.router()->currentPage();
    auto *shell = page ? qobject_cast<MainWrapperScreen *>(page->screen()) : nullptr;
    if (!shell || !clickAtCentre(shell->sideNav()->items().at(profileTabIndex)))
        return std::nullopt;
    ProfileScreen *profile = nullptr;
    if (!waitUntil([&] {
            // Looked up anew on every poll, since the cast gives null until the stack holds a
            // profile screen at this index.
            profile = qobject_cast<ProfileScreen *>(shell->pagesStack()->page(profileTabIndex));
            return profile && profile->isVisible() && !HttpClient::anyRequestRunning();
        }))
        return std::nullopt;
    return profile->signedInForm();
}

TEST(ComposedCredentialKey, AnUnreadableKeyKeepsTheSignInForTheStartAfterItIsBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString key = dir.filePath(QStringLiteral("config/data_protection.key"));
    const QString aside = key + QStringLiteral(".aside");
    const QString credentials = dir.filePath(QStringLiteral("support/credentials.dat"));

    // Copied out of the first client's service, because the later clients need it after that
    // service has gone.
    fake::SessionFakeState session;
    {
        ComposedClient first(dir.path());
        ASSERT_TRUE(first.start());
        // A fatal failure inside a helper only leaves the helper; this macro ends the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(signIn(first, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
        session = *fake::sessionStateOf(first.service());
    }
    const QByteArray sealed = contentOf(credentials);
    // contentOf gives an empty array for a file it cannot open too, so without this check two
    // failed reads would compare as equal.
    ASSERT_FALSE(sealed.isEmpty());

    // A folder in the key's place: it cannot be read, whoever runs the client.
    ASSERT_TRUE(QFile::rename(key, aside));
    ASSERT_TRUE(QDir().mkdir(key));
    {
        LogCapture log;
        ComposedClient second(dir.path());
        // The service would still take the session, were it offered.
        *fake::sessionStateOf(second.service()) = session;
        ASSERT_TRUE(second.start());
        EXPECT_EQ(profileTabSignedIn(second), std::optional(false));
        EXPECT_FALSE(
            logged().filter(QStringLiteral("Cannot read the data-protection key")).isEmpty())
            << logged().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(logged().filter(QStringLiteral("Delete corrupt file")).isEmpty());
        for (const QString &line : logged()) {
            EXPECT_FALSE(line.contains(session.currentRefresh)) << line.toStdString();
            for (const QString &access : session.validAccess)
                EXPECT_FALSE(line.contains(access)) << line.toStdString();
        }
    }
    // Read after the second client has closed, so a write during its shutdown would also show.
    EXPECT_EQ(contentOf(credentials), sealed);

    // The folder goes first, as the rename does not replace an existing path. rmdir takes only an
    // empty folder, so this also fails if a client left something inside.
    ASSERT_TRUE(QDir().rmdir(key));
    ASSERT_TRUE(QFile::rename(aside, key));
    ComposedClient third(dir.path());
    *fake::sessionStateOf(third.service()) = session;
    ASSERT_TRUE(third.start());
    EXPECT_EQ(profileTabSignedIn(third), std::optional(true));
}

class ComposedCredentialKeySignIn : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ComposedCredentialKeySignIn, ASignInThatCannotBeKeptSaysSoInTheInterfacesLanguage)
{
    // Picks the expected text: "fa" gives true, "en" gives false.
    const bool persian = QString::fromLatin1(GetParam()) == u"fa";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString key = dir.filePath(QStringLiteral("config/data_protection.key"));
    const QString credentials = dir.filePath(QStringLiteral("support/credentials.dat"));
    {
        ComposedClient first(dir.path());
        ASSERT_TRUE(first.start());
        ASSERT_NO_FATAL_FAILURE(signIn(first, QStringLiteral("demo"), QStringLiteral("Demo1234!")));
    }
    const QByteArray sealed = contentOf(credentials);
    ASSERT_FALSE(sealed.isEmpty());
    ASSERT_TRUE(QFile::remove(key));
    ASSERT_TRUE(QDir().mkdir(key));
    {
        // The inner scope destroys the store before the client starts on the same directory.
        BoxStore store(dir.filePath(QStringLiteral("support")));
        Box &box = store.openBox(
            QString::fromLatin1(HiveBoxNames::languageKey), QMetaType::fromType<QString>());
        box.put(BoxKey(0u), QString::fromLatin1(GetParam()));
    }

    LogCapture log;
    ComposedClient client(dir.path());
    ASSERT_TRUE(client.start());
    // Drops the lines from start-up, so the reason looked for below must have been logged during
    // the sign-in.
    logged().clear();
    LoginScreen *login = submitSignIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !login->errorLine().isEmpty(); }));
    EXPECT_EQ(login->errorLine().toStdString(),
        AppLocalizations::forPersian(persian).errorSignInNotKept().toStdString());
    EXPECT_FALSE(login->errorLine().contains(QStringLiteral("data-protection")));
    // The line does not wrap: the message must fit the card.
    const auto *line = login->findChild<QLabel *>(QStringLiteral("loginError"));
    ASSERT_NE(line, nullptr);
    EXPECT_LE(
        QFontMetrics(line->font()).horizontalAdvance(line->text()), line->contentsRect().width());
    EXPECT_EQ(client.routeName(), QStringLiteral("login"));
    EXPECT_EQ(contentOf(credentials), sealed);
    // The reason stays in the log, without the tokens the service handed out.
    EXPECT_FALSE(logged().filter(QStringLiteral("Cannot read the data-protection key")).isEmpty())
        << logged().join(QLatin1Char('\n')).toStdString();
    const fake::SessionFakeState session = *fake::sessionStateOf(client.service());
    // Shows that the service did hand out tokens. An empty string is contained in every line, so
    // the checks below would mean nothing without one.
    ASSERT_FALSE(session.currentRefresh.isEmpty());
    for (const QString &line : logged()) {
        EXPECT_FALSE(line.contains(session.currentRefresh)) << line.toStdString();
        for (const QString &access : session.validAccess)
            EXPECT_FALSE(line.contains(access)) << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ComposedCredentialKeySignIn, ::testing::Values("fa", "en"));

} // namespace
} // namespace zuvo::test
