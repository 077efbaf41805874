// The episode list with its rows, sheets and states, fed by in-memory answers.
#include "core/di/service_locator.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "features/episodes/data/repository/episode_repository.h"
#include "features/episodes/episodes_screen.h"
#include "features/episodes/widgets/episodes_item.h"
#include "gallery.h"
#include "share/playback/data/repository/episode_playback_access.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

namespace zuvo::gallery {

namespace {

// The session the playback access is built on. hasLogin() is true while the user and both tokens
// are nullopt, so code that needs a token finds none. saveAuth() drops its model and logout()
// reports success without changing anything, so the entry stays signed in.
class SignedInSession : public IAuthManager
{
public:
    QCoro::Task<bool> hasLogin() override { co_return true; }
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    QCoro::Task<bool> logout() override { co_return true; }
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    // Handed out by address from loginNotifier(), so that pointer is valid only while this session
    // lives.
    LoginNotifier m_notifier;
};

// What the repository answers: list gives six rows, cinema one row, fails an error at once, and
// never an error that comes only when the entry is taken down.
enum class Answer { list, cinema, never, fails };

class SampleEpisodes : public IEpisodeRepository
{
public:
    explicit SampleEpisodes(Answer answer)
        : m_answer(answer)
    { }
    QCoro::Task<DataState<QList<AnimeEpisodeModel>>> episodes(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        // Passes on the task of the static answer(). The kind is copied into that coroutine's
        // frame, so a suspended task doesn't depend on this repository still being alive.
        return answer(m_answer);
    }
    QCoro::Task<bool> sendWatchProgress(QString, EpisodeProgressRequest) override
    {
        co_return false;
    }
    QCoro::Task<WatchProgressDelivery> deliverWatchProgress(
        QString, EpisodeProgressRequest, std::function<void()>) override
    {
        co_return WatchProgressDelivery::failed;
    }

private:
    static QCoro::Task<DataState<QList<AnimeEpisodeModel>>> answer(Answer answer)
    {
        // This test has to come before the one for fails: once the wait ends, the kind is
        // rewritten and the same pass falls through to the failure.
        if (answer == Answer::never) {
            co_await untilTheEntryEnds();
            answer = Answer::fails;
        }
        if (answer == Answer::fails)
            co_return DataState<QList<AnimeEpisodeModel>>::failure(ZuvoException(
                QStringLiteral("Episodes unavailable."), QStringLiteral("قسمت ها در دسترس نیست.")));
        QList<AnimeEpisodeModel> out;
        // The conditions below go by row number, so the single cinema row gets what row 1 gets: a
        // date, a duration and started progress.
        const int count = answer == Answer::cinema ? 1 : 6;
        for (int i = 1; i <= count; ++i) {
            AnimeEpisodeModel e;
            e.id = QStringLiteral("g-e%1").arg(i);
            e.seasonNumber = 1;
            e.episodeNumber = i == 6 ? 6 : i;
            // Row 5 covers a range, 5 to 6, while row 6 is also present with number 6 alone.
            if (i == 5)
                e.episodeNumberEnd = 6;
            e.title = answer == Answer::cinema ? QStringLiteral("Ep. 1") : QString();
            // The "/ok/" in the path makes the loopback server answer with a picture, so
            // waitForCovers can finish.
            e.thumbnailUrl = QStringLiteral("https://m1.zuvo.example/ok/ep-%1.png").arg(i);
            e.jsonPlayer = QStringLiteral("https://m1.zuvo.example/lists/g-e%1.json").arg(i);
            // Row 1 is dated now, row 2 one day back and row 3 two days back; rows 4 to 6 have no
            // date. The real clock is used, so the dates move from run to run.
            if (i <= 3)
                e.releaseDate = QDateTime::currentDateTimeUtc().addDays(1 - i);
            if (i != 4)
                e.duration = i == 2 ? QStringLiteral("1:02:05") : QStringLiteral("24:00");
            // Partly watched: 300 seconds is 05:00, and of 24:00 (1440 seconds) that is 20.8,
            // rounded to 21 percent.
            if (i == 1)
                e.watchProgress = EpisodeWatchProgressModel { 300, QStringLiteral("05:00"), 21 };
            // Fully watched: 1:02:05 is 3600 + 120 + 5 = 3725 seconds, the whole duration of row
            // 2. Change the two together.
            if (i == 2)
                e.watchProgress = EpisodeWatchProgressModel { 3725, QString(), 100 };
            out << e;
        }
        co_return DataState<QList<AnimeEpisodeModel>>::success(out);
    }

    Answer m_answer;
};

AnimeDetailModel sampleAnime(bool cinema)
{
    AnimeDetailModel a;
    a.id = QStringLiteral("g1");
    a.title = cinema ? QStringLiteral("The Long Night") : QStringLiteral("Sky Garden");
    if (cinema)
        a.mediaFormat = QStringLiteral("cinema");
    a.seasons = { { QStringLiteral("s1"), 1, true }, { QStringLiteral("s2"), 2, false } };
    return a;
}

// Builds a fresh session, repository and bloc for each call and returns the screen without a
// parent, so the caller owns it. The destroyed signal comes from the QObject destructor, when the
// screen's own part is already gone; its handler therefore touches only the bloc it captured.
QWidget *episodes(Answer answer)
{
    // The rows check a signed-in session and find no downloads.
    auto access
        = std::make_shared<EpisodePlaybackAccess>(std::make_shared<SignedInSession>(), nullptr);
    auto bloc = std::make_shared<EpisodeBloc>(std::make_shared<SampleEpisodes>(answer), access);
    auto *screen = new EpisodesScreen(sampleAnime(answer == Answer::cinema), bloc);
    // The holder lives as long as the screen.
    QObject::connect(screen, &QObject::destroyed, [bloc] { bloc->close(); });
    return screen;
}

// Runs the event loop for at least the given time. processEvents returns early when nothing is
// queued, so the outer loop repeats it until the clock has run out.
void settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Makes an afterShow that opens a sheet over the page. The timer fires 300 ms into the 1500 ms of
// settle(), which leaves the sheet about 1200 ms to appear. With page as its context, the timer is
// dropped if the page is destroyed first.
std::function<void(QWidget *)> openOver(QCoro::Task<void> (*open)(QWidget *))
{
    return [open](QWidget *page) {
        QTimer::singleShot(300, page, [page, open] { detach(open(page), "gallery sheet"); });
        settle(1500);
    };
}

} // namespace

std::vector<Entry> episodeEntries()
{
    return {
        { QStringLiteral("episodes_list"), [] { return episodes(Answer::list); }, { 900, 900 },
            waitForCovers },
        { QStringLiteral("episodes_cinema"), [] { return episodes(Answer::cinema); }, { 900, 500 },
            waitForCovers },
        { QStringLiteral("episodes_loading"), [] { return episodes(Answer::never); },
            { 900, 500 } },
        { QStringLiteral("episodes_error"), [] { return episodes(Answer::fails); }, { 900, 600 } },
        { QStringLiteral("episodes_season_picker"), [] { return episodes(Answer::list); },
            { 900, 700 },
            [](QWidget *page) {
                if (auto *screen = qobject_cast<EpisodesScreen *>(page))
                    QTimer::singleShot(300, screen,
                        [screen] { detach(screen->changeSeason(), "gallery picker"); });
                settle(1500);
            } },
        { QStringLiteral("episodes_sign_in_sheet"), [] { return episodes(Answer::list); },
            { 900, 700 }, openOver(&showLoginRequiredModal) },
        { QStringLiteral("episodes_premium_sheet"), [] { return episodes(Answer::list); },
            { 900, 700 }, openOver(&showPremiumRequiredModal) },
        { QStringLiteral("episodes_playback_mode_sheet"), [] { return episodes(Answer::list); },
            { 900, 700 },
            [](QWidget *page) {
                QTimer::singleShot(300, page, [page] {
                    // This sheet takes a second argument, so it doesn't fit openOver(). The page
                    // is a parameter and not a capture because the lambda is a temporary: a
                    // coroutine copies its parameters into its frame, but captures would be gone
                    // after the first suspension.
                    detach(
                        [](QWidget *page) -> QCoro::Task<void> {
                            co_await showPlaybackModeSheet(page, nullptr);
                        }(page),
                        "gallery playback mode");
                });
                settle(1500);
            } },
    };
}

} // namespace zuvo::gallery
