// What the player shows when things fail: a failed link list in the source-error view alone, also
// while "Try Again" reloads it, and a failed play of a paused video in the playback-error card.
#include "core/utils/async_primitives.h"
#include "core/widgets/zuvo_contained_button.h"
#include "features/player/data/repository/zuvo_player_repository.h"
#include "features/player/widgets/player_overlays.h"
#include "player/shown_player.h"
#include "support/wait.h"

#include <QLabel>

using namespace zuvo;

namespace {

// Answers each link-list load with a failure when the test releases it.
class FailingListRepository : public IZuvoPlayerRepository
{
public:
    // One signal per call of hardsub(), in call order and never removed. Its size therefore counts
    // the loads so far, and the index picks which load to fail.
    QList<std::shared_ptr<detail::AsyncSignal>> pending;

    // The link and the cancel token are ignored, so a load ends only when its signal fires.
    QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString, std::shared_ptr<CancelToken>) override
    {
        auto release = std::make_shared<detail::AsyncSignal>();
        pending.append(release);
        return failWhenReleased(release);
    }

    // The signal is passed by value so that the coroutine's frame holds its own reference while it
    // is suspended. Being static, the body needs nothing from the repository either.
    static QCoro::Task<DataState<HardsubPlayerModel>> failWhenReleased(
        std::shared_ptr<detail::AsyncSignal> release)
    {
        co_await qCoro(release.get(), &detail::AsyncSignal::fired);
        co_return DataState<HardsubPlayerModel>::failure(
            ZuvoException(QStringLiteral("The link list could not be loaded"),
                QString::fromUtf8("فهرست لینک‌ها دریافت نشد")));
    }
};

class PlayerErrorViewsTest : public test::ShownPlayerTest
{
protected:
    // Looked up afresh on each call. The tests expect the card to exist even while hidden, since
    // they ask it for isVisible().
    ErrorOverlay *errorCard() const { return m_player->findChild<ErrorOverlay *>(); }
};

TEST_F(PlayerErrorViewsTest, AFailedLinkListShowsOnlyItsOwnViewAlsoWhileTryAgainReloads)
{
    auto repository = std::make_shared<FailingListRepository>();
    Setup setup;
    setup.linkList = QStringLiteral("https://player.zuvo.example/hardsub/e1.json");
    setup.loader = std::make_shared<ZuvoPlayerBloc>(repository);
    show(std::move(setup));
    // The first load must have registered its signal before index 0 can be used.
    ASSERT_TRUE(test::waitUntil([&] { return repository->pending.size() == 1; }));
    emit repository->pending[0]->fired();
    ASSERT_TRUE(test::waitUntil([&] { return m_player->sourceErrorView() != nullptr; }));
    auto *view = qobject_cast<SourceErrorView *>(m_player->sourceErrorView());
    // Of the exception's English and Persian texts, the view is expected to show the Persian one.
    EXPECT_EQ(view->message()->text(),
        QString::fromUtf8("فهرست لینک‌ها دریافت نشد"));
    EXPECT_FALSE(state().playbackError());

    auto *tryAgain = view->findChild<ZuvoContainedButton *>();
    ASSERT_TRUE(tryAgain);
    click(tryAgain);
    ASSERT_TRUE(test::waitUntil([&] { return repository->pending.size() == 2; }));
    // The first view has to be gone before the second load fails. Otherwise the wait after the
    // second signal would be met at once by the old view.
    ASSERT_TRUE(test::waitUntil([&] { return !m_player->sourceErrorView(); }));
    EXPECT_FALSE(state().playbackError());
    EXPECT_FALSE(errorCard()->isVisible()) << errorCard()->errorText()->text().toStdString();

    emit repository->pending[1]->fired();
    ASSERT_TRUE(test::waitUntil([&] { return m_player->sourceErrorView() != nullptr; }));
    EXPECT_FALSE(errorCard()->isVisible());
}

TEST_F(PlayerErrorViewsTest, AFailedPlayOfAPausedVideoShowsThePlaybackError)
{
    show({});
    play(false);
    state().setBuffering(false);
    // The play call is left open, so the test can answer it with a failure.
    m_engine->autoComplete = false;
    click(chrome()->playPauseButton());
    // The position in names() is the index fail() takes. Without a play call it is -1, which the
    // assertion stops.
    const int index = int(m_engine->names().lastIndexOf(QStringLiteral("play")));
    ASSERT_GE(index, 0);
    m_engine->fail(index, QStringLiteral("Failed to start playback"));
    test::settle();
    EXPECT_EQ(state().playbackError(), QStringLiteral("Failed to start playback"));
    ASSERT_TRUE(errorCard()->isVisible());
    EXPECT_EQ(errorCard()->errorText()->text(), QStringLiteral("Failed to start playback"));
    m_engine->autoComplete = true;
}

} // namespace
