/*
 * Drives the download dialog against fakes for what it depends on: a links holder with a fixed
 * state, a server repository that answers or throws, and a size probe that notes each link it is
 * given. A test first fills the boxes and the fakes, then calls open(), which hands them over in
 * one config and lets the event loop turn before returning the dialog. What the dialog made of
 * them is read from its chips, rows and selected server. A finished choice comes back through
 * onChosen into the fixture.
 */
#include "core/db/hive_boxes.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core_di/di_fixture.h"
#include "share/download_manager/widgets/download_modal.h"
#include "share/playback/data/repository/player_servers_repository.h"

#include <QTest>

using namespace zuvo;
using zuvo::test::wait;

namespace {

// A request is only recorded and leaves the state as it was, so a dialog that asks again stays in
// the state the test gave it.
class FixedLinks : public DownloadLinksHolder
{
public:
    DownloadLinksState linksState() const override { return state; }
    void requestLinks(QString jsonPlayer) override { requested << jsonPlayer; }

    DownloadLinksState state;
    QStringList requested;
};

// Answers the list it holds, or fails.
class ListedServers : public IPlayerServersRepository
{
public:
    QCoro::Task<QList<PlayerServerModel>> getServers() override
    {
        // The co_return below makes this a coroutine, so the exception is kept in the task and
        // reaches whoever awaits it, not the code that merely calls getServers().
        if (fails)
            throw std::runtime_error("offline");
        co_return list;
    }
    QList<PlayerServerModel> list;
    bool fails = false;
};

PlayerServerModel server(const char *id, qint64 order, bool selectable = true, bool vip = false)
{
    PlayerServerModel s;
    s.id = QString::fromLatin1(id);
    s.order = order;
    s.isSelectable = selectable;
    s.isAvailable = true;
    s.vipOnly = vip;
    return s;
}

class DownloadDialog : public test::BoxesFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first. The two boxes are then emptied so that a test starts
        // without a stored server or premium status and puts in only what it needs.
        BoxesFixture::SetUp();
        HiveBoxes::downloadLastServer().clear();
        HiveBoxes::premiumStatus().clear();
        links.state.kind = DownloadLinksState::Kind::loaded;
        links.state.links.video1080p = QStringLiteral("https://m1.example/e/1080.mp4");
        links.state.links.video720p = QStringLiteral("https://m1.example/e/720.mp4");
        servers = std::make_shared<ListedServers>();
    }

    // Boxes, link state and the fails flag must be set before this call, since the dialog is built
    // here and the loop already turns once. The same list serves as the last known servers and as
    // the repository's answer, so a successful fetch brings nothing different.
    std::unique_ptr<DownloadModal> open(QList<PlayerServerModel> list)
    {
        servers->list = list;
        DownloadModal::Config config;
        config.holder = &links;
        config.servers = servers;
        config.lastServers = list;
        config.jsonPlayer = QStringLiteral("https://m1.example/list.json");
        config.title = QStringLiteral("Episode 1");
        config.probeSize = [this](QString link) { return probe(link); };
        config.onChosen = [this](const DownloadSelection &selection) { chosen = selection; };
        auto modal = std::make_unique<DownloadModal>(config);
        modal->resize(400, 600);
        QTest::qWait(0);
        return modal;
    }

    QCoro::Task<qint64> probe(QString link)
    {
        // Noted before the outcome is decided, so failed probes count too. A full count therefore
        // says that the probes began, not that their results are on screen.
        probed << link;
        if (link.contains(failing))
            throw std::runtime_error("HEAD failed");
        co_return 1048576;
    }

    static QStringList ids(const QList<PlayerServerModel> &list)
    {
        QStringList out;
        for (const PlayerServerModel &s : list)
            out << s.id;
        return out;
    }

    FixedLinks links;
    std::shared_ptr<ListedServers> servers;
    QStringList probed;
    // Part of a link whose probe shall fail. The default occurs in neither link from SetUp(), so
    // probes succeed until a test changes it.
    QString failing = QStringLiteral("never");
    std::optional<DownloadSelection> chosen;
};

TEST_F(DownloadDialog, TheStoredServerIsChosenWhenTheUserMaySelectIt)
{
    // The stored id has a space on either side and must still match the server m2.
    HiveBoxes::downloadLastServer().put(BoxKey(0u), QStringLiteral(" m2 "));
    const auto modal = open({ server("m1", 1), server("m2", 2), server("m3", 3, false) });
    EXPECT_EQ(ids(modal->offeredServers()), (QStringList { "m1", "m2" }));
    EXPECT_EQ(modal->selectedServer(), "m2");
    const QList<DownloadQualityRow *> rows = modal->rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->quality(), "1080p");
    // The expected link is built for m2 by the same function, so a row that kept the plain link or
    // used another server's would fail.
    EXPECT_EQ(rows[0]->link(), links.state.links.listQualityWithDl("m2")[0].value("1080p"));
}

TEST_F(DownloadDialog, APremiumServerWithoutPremiumIsDimmedAndLocked)
{
    HiveBoxes::downloadLastServer().put(BoxKey(0u), QStringLiteral("m1"));
    HiveBoxes::premiumStatus().put(BoxKey(0u), false);
    // The stored m1 is for premium users, so the choice moves on to m2. Unlike a server with
    // isSelectable false, m1 keeps its chip and only appears locked.
    const auto modal = open({ server("m1", 1, true, true), server("m2", 2), server("m4", 4) });
    EXPECT_EQ(modal->selectedServer(), "m2");
    const QList<DownloadServerChip *> chips = modal->chips();
    ASSERT_EQ(chips.size(), 3);
    EXPECT_FALSE(chips[0]->isSelectable());
    EXPECT_TRUE(chips[0]->showsLock());
    EXPECT_FALSE(chips[1]->showsLock());
    EXPECT_TRUE(chips[1]->isSelected());
    modal->chooseServer("m1");
    EXPECT_EQ(modal->selectedServer(), "m2") << "a locked server cannot be chosen";
}

TEST_F(DownloadDialog, WithoutASelectableServerTheBuiltInMirrorsAreOffered)
{
    const auto modal = open({ server("m1", 1, false), server("", 2) });
    QStringList expected;
    for (const PlayerServerModel &s : PlayerServerModel::builtIn())
        if (s.isSelectable)
            expected << s.id;
    // Both sides of the next comparison come from builtIn(), so a mirror lost there would go
    // unnoticed without this fixed count.
    EXPECT_EQ(expected.size(), 4) << "first, second, fourth and fifth mirror";
    EXPECT_EQ(ids(modal->offeredServers()), expected);
    EXPECT_EQ(modal->selectedServer(), expected.first());
}

TEST_F(DownloadDialog, AFailedProbeShowsADashOnceAndStillChooses)
{
    failing = QStringLiteral("720");
    const auto modal = open({ server("m1", 1), server("m2", 2) });
    ASSERT_TRUE(QTest::qWaitFor([&] { return probed.size() == 2; }, 30000));
    // The probes have been noted by now, but their results may not have reached the rows, which
    // takes another turn of the loop.
    QTest::qWait(0);
    DownloadQualityRow *row720 = modal->rows()[1];
    EXPECT_EQ(row720->sizeText(), "-");
    EXPECT_EQ(modal->rows()[0]->sizeText(), "1.00 MB");
    // Away and back: the first server's links are not probed again.
    modal->chooseServer("m2");
    QTest::qWait(0);
    // Two qualities for each of two servers make four probes. Going back to m1 must leave it at
    // four, although its 720p probe failed: a failure is remembered like a size.
    EXPECT_EQ(probed.size(), 4);
    modal->chooseServer("m1");
    QTest::qWait(0);
    EXPECT_EQ(probed.size(), 4);
    const QString link = modal->rows()[1]->link();
    modal->choose("720p", link);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (DownloadSelection { link, "720p", "m1" }));
    EXPECT_EQ(HiveBoxes::downloadLastServer().get(BoxKey(0u)).toString(), "m1");
}

TEST_F(DownloadDialog, NoServerTheUserMaySelectMeansNoRowsAndNoProbes)
{
    HiveBoxes::premiumStatus().put(BoxKey(0u), false);
    const auto modal = open({ server("m1", 1, true, true), server("m2", 2, true, true) });
    EXPECT_TRUE(modal->selectedServer().isEmpty());
    // Locked servers still count as offered, so the built-in mirrors do not step in. The chips
    // stay while nothing is selected.
    EXPECT_EQ(modal->chips().size(), 2);
    EXPECT_TRUE(modal->rows().isEmpty());
    QTest::qWait(0);
    EXPECT_TRUE(probed.isEmpty());
}

TEST_F(DownloadDialog, AFailedLinkFetchOffersOnlyTryAgain)
{
    links.state.kind = DownloadLinksState::Kind::failure;
    servers->fails = true;
    const auto modal = open({ server("m1", 1) });
    EXPECT_TRUE(modal->rows().isEmpty());
    EXPECT_TRUE(modal->chips().isEmpty());
    const QList<ZuvoContainedButton *> buttons = modal->findChildren<ZuvoContainedButton *>();
    ASSERT_EQ(buttons.size(), 1);
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(links.requested, QStringList { "https://m1.example/list.json" });
    // The repository's exception ends up in the log exactly once, with its own text at the end.
    EXPECT_EQ(linesContaining("Download servers catalog failed: offline"), 1);
}

// A dialog waiting for its links turns its ring only while it can be seen: a sheet left hidden
// costs no repaints.
TEST_F(DownloadDialog, TheLoadingRingTurnsOnlyWhileTheDialogIsShown)
{
    links.state.kind = DownloadLinksState::Kind::loading;
    const auto modal = open({ server("m1", 1) });
    const QList<ZuvoProgressSpinner *> rings = modal->findChildren<ZuvoProgressSpinner *>();
    ASSERT_EQ(rings.size(), 1);
    EXPECT_FALSE(rings[0]->isTurning());
    modal->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(modal.get()));
    // Shown, the dialog builds its view anew for its language; the old one goes.
    QTest::qWait(0);
    // The rings must be looked up again, because the earlier pointer belongs to the view that has
    // been replaced.
    const QList<ZuvoProgressSpinner *> shown = modal->findChildren<ZuvoProgressSpinner *>();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0]->isTurning());
    modal->hide();
    // No turn of the loop lies between hiding and this check, so the ring has to stop within
    // hide() itself.
    EXPECT_FALSE(shown[0]->isTurning());
}

} // namespace
