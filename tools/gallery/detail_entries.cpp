// Sheets of the anime detail page, fed by in-memory answers.
#include "core/desktop/selection_haptic.h"
#include "core/utils/detach.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/anime_detail/data/repository/anime_detail_repository.h"
#include "features/anime_detail/widgets/anime_detail_sheets.h"
#include "features/anime_detail/widgets/anime_detail_shimmer.h"
#include "features/episodes/widgets/episodes_loading_shimmer.h"
#include "gallery.h"

#include <QScrollArea>
#include <QScrollBar>

namespace zuvo::gallery {

namespace {

// Selects what the sample repository replies. With pending the page stays on its placeholder, and
// failure gives it an error. plain is a finished series, neither a favourite nor rated; airing
// adds a broadcast, the favourite mark and a score of 8.
enum class Answer { pending, failure, plain, airing };

// Both variants share all fields but the airing ones. Status, isAiring and the broadcast are set
// from the one flag, so they cannot contradict each other.
AnimeDetailModel sampleRecord(bool airing)
{
    AnimeDetailModel record;
    record.id = QStringLiteral("42");
    record.title = QStringLiteral("Sky Lanterns of the Northern Coast");
    record.altTitle = QString::fromUtf8("فانوس‌های آسمان");
    record.otherNames = QStringLiteral("Kita no Tourou");
    record.description = QStringLiteral(
        "Two couriers cross a frozen sea to deliver a letter that nobody wants to receive. On the "
        "way they meet lighthouse keepers, smugglers and a choir of ghosts.");
    record.coverImage = QStringLiteral("https://m1.zuvo.example/ok/detail-cover.png");
    record.coverImageHorizontal = QStringLiteral("https://m1.zuvo.example/ok/detail-wide.png");
    record.userScoreAvg = 8.4;
    record.type = AnimeTypeEnum::anime;
    record.status = airing ? AnimeStatusEnum::releasing : AnimeStatusEnum::finishedSeries;
    record.isAiring = airing;
    record.genres = { { QStringLiteral("1"), QStringLiteral("Adventure") },
        { QStringLiteral("2"), QStringLiteral("Drama") },
        { QStringLiteral("3"), QStringLiteral("Fantasy") } };
    // Rows hold raw keys and values, such as "media_format" with "tv", and leave the second field
    // empty.
    record.infoSection = {
        { QStringLiteral("episode"), QString(), QStringLiteral("12"), std::nullopt },
        { QStringLiteral("duration"), QString(), QStringLiteral("24"), std::nullopt },
        { QStringLiteral("media_format"), QString(), QStringLiteral("tv"), std::nullopt },
        { QStringLiteral("age_rating"), QString(), QStringLiteral("pg_13"), std::nullopt },
        { QStringLiteral("studio"), QString(), QStringLiteral("North Light"), std::nullopt },
    };
    if (airing) {
        BroadcastModel broadcast;
        broadcast.day = QStringLiteral("Friday");
        broadcast.time = QStringLiteral("18:30");
        broadcast.status = QStringLiteral("delayed");
        broadcast.note = QStringLiteral("This week's episode airs a day late for the holidays.");
        broadcast.countdown = CountdownModel { 200000, {}, {}, {} };
        record.broadcast = broadcast;
    }
    return record;
}

// Stands in for the network: it ignores the ids it is given and answers from m_answer or from the
// call's own argument. Nothing is remembered, so adding a favourite reports true but a later
// getFavoriteStatus still gives the answer the entry was built with.
class SampleDetailRepository : public IAnimeDetailRepository
{
public:
    explicit SampleDetailRepository(Answer answer)
        : m_answer(answer)
    { }
    // The cancel token is not looked at; a pending answer is held until the entry ends.
    QCoro::Task<DataState<AnimeDetailModel>> animeDetail(
        QString, QString, std::shared_ptr<CancelToken>) override
    {
        return detail(m_answer);
    }
    QCoro::Task<DataState<FavoriteStatusModel>> getFavoriteStatus(QString) override
    {
        return favorite(m_answer == Answer::airing);
    }
    QCoro::Task<DataState<FavoriteStatusModel>> addToFavorite(QString) override
    {
        return favorite(true);
    }
    QCoro::Task<DataState<bool>> removeFromFavoriteByAnimeId(QString) override { return yes(); }
    QCoro::Task<DataState<UserRatingStatusModel>> getUserRating(QString) override
    {
        // Only the airing sample has been rated; the empty optional becomes hasRated false in
        // rating().
        return rating(m_answer == Answer::airing ? std::optional<double>(8) : std::nullopt);
    }
    QCoro::Task<DataState<UserRatingStatusModel>> submitUserRating(QString, double score) override
    {
        return rating(score);
    }
    QCoro::Task<DataState<UserRatingStatusModel>> removeUserRating(QString) override
    {
        return rating(std::nullopt);
    }
    // Fails whatever the Answer, so no stored copy can take the place of the page's loading or
    // error state.
    QCoro::Task<DataState<AnimeDetailDlModel>> animeDetailCatch(QString) override
    {
        return noCopy();
    }

private:
    // Static, with its argument taken by value: the coroutine frame owns its copy and needs no
    // repository object when it resumes after a long wait.
    static QCoro::Task<DataState<AnimeDetailModel>> detail(Answer answer)
    {
        if (answer == Answer::pending) {
            // Never answers while the entry shows.
            co_await untilTheEntryEnds();
            // Once the wait is over the coroutine still has to return something, so it falls into
            // the failure branch below.
            answer = Answer::failure;
        }
        if (answer == Answer::failure)
            co_return DataState<AnimeDetailModel>::failure(ZuvoException(
                QStringLiteral("Connection failed."), QString::fromUtf8("اتصال برقرار نشد.")));
        co_return DataState<AnimeDetailModel>::success(sampleRecord(answer == Answer::airing));
    }
    static QCoro::Task<DataState<FavoriteStatusModel>> favorite(bool is)
    {
        co_return DataState<FavoriteStatusModel>::success(FavoriteStatusModel { is, 7 });
    }
    static QCoro::Task<DataState<bool>> yes() { co_return DataState<bool>::success(true); }
    static QCoro::Task<DataState<UserRatingStatusModel>> rating(std::optional<double> score)
    {
        UserRatingStatusModel out;
        // Derived from the score, so the flag and the value cannot disagree.
        out.hasRated = score.has_value();
        out.score = score;
        co_return DataState<UserRatingStatusModel>::success(out);
    }
    static QCoro::Task<DataState<AnimeDetailDlModel>> noCopy()
    {
        co_return DataState<AnimeDetailDlModel>::failure(
            ZuvoException(QStringLiteral("No copy."), QStringLiteral("No copy.")));
    }
    Answer m_answer;
};

// A coroutine that finishes with true without waiting, handed to the screen as its sign-in check.
QCoro::Task<bool> signedInSample()
{
    co_return true;
}

// Builds a detail screen with a repository and bloc of its own, so entries share no state and can
// be shown in any order. The favourites callback returns null, leaving the page without a
// favourites bloc. The screen is returned as a raw pointer for the caller to take over.
QWidget *page(Answer answer)
{
    auto bloc = std::make_shared<AnimeDetailBloc>(std::make_shared<SampleDetailRepository>(answer),
        nullptr, [] { return std::shared_ptr<FavoriteBloc>(); });
    return new AnimeDetailScreen(
        QStringLiteral("42"), bloc, [] { return signedInSample(); }, nullptr,
        std::make_shared<DesktopSelectionHaptic>());
}

// The page behind the modal entries; a named function, so those entries can share it as their
// builder.
QWidget *plainBackground()
{
    return page(Answer::plain);
}

// Waits for the covers first, so the sheet opens over a finished page, then starts the modal
// without waiting for it to close.
void openRating(QWidget *view)
{
    waitForCovers(view);
    // The lambda captures nothing and gets the widget as a parameter. The lambda object dies at
    // the end of this statement while its coroutine may still be suspended: parameters are copied
    // into the coroutine frame, whereas captures would be left dangling.
    detach(
        [](QWidget *context) -> QCoro::Task<void> {
            co_await showUserRatingModal(context, true, 7.5);
        }(view),
        "gallery rating sheet");
}

// Follows the pattern of openRating: covers first, then a detached coroutine that takes the widget
// as a parameter and not as a capture.
void openFavoriteConfirm(QWidget *view)
{
    waitForCovers(view);
    detach(
        [](QWidget *context) -> QCoro::Task<void> {
            co_await showRemoveFavoriteConfirmModal(context);
        }(view),
        "gallery favourite confirmation");
}

// Same order and same capture-free coroutine as the other modal openers.
void openRatingConfirm(QWidget *view)
{
    waitForCovers(view);
    detach(
        [](QWidget *context) -> QCoro::Task<void> {
            co_await showRemoveRatingConfirmModal(context);
        }(view),
        "gallery rating confirmation");
}

// Called directly, with no detached coroutine around it, as there is nothing to await here.
void openShare(QWidget *view)
{
    waitForCovers(view);
    showShareOptions(view, QStringLiteral("https://zuvo.example/a/42?lang=en"), nullptr);
}

// Scrolled to the page's end: the floating deviation banner lies over the page, not the hero.
void scrollToEnd(QWidget *view)
{
    // The covers come before the scroll position is read, so that the maximum is taken from the
    // filled page.
    waitForCovers(view);
    // If the view is not a detail screen or its body is not a scroll area, the casts give null and
    // the page stays where it is.
    auto *screen = qobject_cast<AnimeDetailScreen *>(view);
    if (auto *scroll = screen ? qobject_cast<QScrollArea *>(screen->bodyView()) : nullptr)
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
}

} // namespace

// Lists the page in its answer modes and then the modals over a plain page. Entries with a pending
// or failed answer have no waitForCovers step, since no record with covers arrives. The scrolled
// entry uses a window of only 420 by 320, which leaves the page more to scroll.
std::vector<Entry> detailEntries()
{
    return {
        { QStringLiteral("detail_page"), [] { return page(Answer::plain); }, { 1100, 900 },
            waitForCovers },
        { QStringLiteral("detail_page_airing"), [] { return page(Answer::airing); }, { 1100, 900 },
            waitForCovers },
        { QStringLiteral("detail_focus_watch_now"), [] { return page(Answer::plain); },
            { 1100, 900 }, [](QWidget *shown) { tabFocusTo(shown, QStringLiteral("watchNow")); } },
        { QStringLiteral("detail_page_airing_scrolled"), [] { return page(Answer::airing); },
            { 420, 320 }, scrollToEnd },
        { QStringLiteral("detail_placeholder"), [] { return page(Answer::pending); },
            { 1100, 900 } },
        { QStringLiteral("detail_placeholder_1280x720"), [] { return page(Answer::pending); },
            { 1280, 720 } },
        { QStringLiteral("detail_placeholder_1920x1080"), [] { return page(Answer::pending); },
            { 1920, 1080 } },
        { QStringLiteral("detail_error"), [] { return page(Answer::failure); }, { 900, 700 } },
        { QStringLiteral("episodes_placeholder"),
            [] { return new EpisodesLoadingShimmer(8, true); }, { 900, 700 } },
        { QStringLiteral("detail_rating_sheet"), plainBackground, { 900, 800 }, openRating },
        { QStringLiteral("detail_remove_favorite"), plainBackground, { 900, 800 },
            openFavoriteConfirm },
        { QStringLiteral("detail_remove_rating"), plainBackground, { 900, 800 },
            openRatingConfirm },
        { QStringLiteral("detail_share_sheet"), plainBackground, { 900, 800 }, openShare },
    };
}

} // namespace zuvo::gallery
