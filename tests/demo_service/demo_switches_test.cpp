// The failure switches of the local service, each laid over one path prefix: the routes outside
// it keep answering as before.
#include "demo_service/demo_client.h"

#include <gtest/gtest.h>

using namespace zuvo;
using namespace zuvo::testing;

namespace {

// The routes are registered but the service is not started: a test lays its switch first and then
// starts it.
class DemoSwitchesTest : public ::testing::Test
{
protected:
    void SetUp() override { fake::registerAllRoutes(service); }

    fake::FakeService service;
};

const QString demoSwitchPlans = QStringLiteral("/api/v1/plans?lang=en");
const QString demoSwitchGenres = QStringLiteral("/api/v1/genres?lang=en");

} // namespace

TEST_F(DemoSwitchesTest, ServerErrorPerPrefix)
{
    struct Case
    {
        const char *prefix;
        QString path;
        int status;
    };
    // A prefix reaches just the paths that begin with it: the one for plans leaves genres at 200,
    // and /api/ takes in genres and search but not the avatar under /images/.
    const Case cases[] = {
        { "/api/v1/plans", demoSwitchPlans, 500 },
        { "/api/v1/plans", demoSwitchGenres, 200 },
        { "/api/", demoSwitchGenres, 500 },
        { "/api/", QStringLiteral("/api/v1/search?sort=latest&page=1"), 500 },
        { "/api/", QStringLiteral("/images/avatars/fox.png"), 200 },
    };
    for (const Case &c : cases) {
        // A new service for each row, so that a switch from an earlier row cannot add to this one;
        // the fixture's own service stays unused here.
        fake::FakeService switched;
        fake::registerAllRoutes(switched);
        switched.answerServerError(QString::fromLatin1(c.prefix));
        ASSERT_TRUE(switched.start());
        DemoClient client(switched);
        const DemoAnswer answer = client.get(c.path);
        EXPECT_EQ(answer.status, c.status) << c.prefix << " " << c.path.toStdString();
        if (c.status == 500) {
            EXPECT_FALSE(answer.object().value("detail").toString().isEmpty());
        }
    }
}

TEST_F(DemoSwitchesTest, DelayedPrefixAnswersAfterTheOthers)
{
    service.delayAnswers(QStringLiteral("/api/v1/plans"), 3000);
    ASSERT_TRUE(service.start());
    DemoClient client(service);
    QStringList finished;
    // The delayed request is sent first, so its finishing last comes from the delay and not from
    // the order of sending.
    std::unique_ptr<QNetworkReply> slow(client.send("GET", demoSwitchPlans));
    std::unique_ptr<QNetworkReply> quick(client.send("GET", demoSwitchGenres));
    QObject::connect(slow.get(), &QNetworkReply::finished, [&] { finished << "plans"; });
    QObject::connect(quick.get(), &QNetworkReply::finished, [&] { finished << "genres"; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 2; }, 60000));
    EXPECT_EQ(finished, (QStringList { "genres", "plans" }));
    // Late, but whole.
    EXPECT_EQ(slow->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_FALSE(QJsonDocument::fromJson(slow->readAll()).array().isEmpty());
}

TEST_F(DemoSwitchesTest, SilentPrefixNeverAnswers)
{
    service.neverAnswer(QStringLiteral("/api/v1/plans"));
    ASSERT_TRUE(service.start());
    DemoClient client(service);
    std::unique_ptr<QNetworkReply> silent(client.send("GET", demoSwitchPlans));
    // Waits until the service itself holds the request. Otherwise the reply could look silent
    // merely because the request had not arrived yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.openStalledConnections() == 1; }, 30000));
    // Another route answers meanwhile; the silent one still has nothing.
    EXPECT_EQ(client.get(demoSwitchGenres).status, 200);
    // Looked at after a full round trip on the other route, which gave the silent reply time to
    // receive something.
    EXPECT_FALSE(silent->isFinished());
    EXPECT_EQ(silent->bytesAvailable(), 0);
    EXPECT_EQ(service.openStalledConnections(), 1);
}
