// Sheets of the home tab, a row's full list and the airing schedule, fed by in-memory answers.
#include "core/widgets/zuvo_cached_network_image.h"
#include "features/airing_schedule/airing_schedule_screen.h"
#include "features/airing_schedule/bloc/airing_schedule_bloc.h"
#include "features/home/bloc/home_bloc.h"
#include "features/home/home_screen.h"
#include "features/home_section_list/bloc/home_section_list_bloc.h"
#include "features/home_section_list/home_section_list_screen.h"
#include "gallery.h"
#include "share/catalogue/data/repository/home_repository.h"
#include "share/catalogue/data/repository/home_section_list_repository.h"

namespace zuvo::gallery {

// Has to match the definition's parameters and stay outside the unnamed namespace, or the calls
// below would not link.
AnimeModel galleryAnime(int i, bool releasing);

namespace {

// Local to this file through the unnamed namespace; episode_entries.cpp has its own Answer with
// other values.
enum class Answer { cards, failure, pending };

// Makes the cards from up to, but not including, from + count. For (100, 5) that is 100 to 104, of
// which 100 and 104 are releasing as multiples of 4. The number also goes into the cover's path,
// so different ranges ask for different pictures.
QList<AnimeModel> sampleCards(int from, int count)
{
    QList<AnimeModel> out;
    for (int i = from; i < from + count; ++i) {
        AnimeModel anime = galleryAnime(i, i % 4 == 0);
        // The gallery's loopback server answers every "/ok/" picture.
        anime.urlCover = QStringLiteral("https://m1.zuvo.example/ok/cover-%1.png").arg(i);
        out << anime;
    }
    return out;
}

ZuvoException sampleError()
{
    return ZuvoException(
        QStringLiteral("Catalogue unavailable."), QStringLiteral("فهرست در دسترس نیست."));
}

// Both parameters are taken by value because the callers pass temporaries and a pending answer is
// suspended for long; references would dangle by the time it resumes. After the wait, pending
// turns into failure and takes the branch below.
template <typename T> QCoro::Task<DataState<T>> answer(Answer kind, T value)
{
    if (kind == Answer::pending) {
        co_await untilTheEntryEnds();
        kind = Answer::failure;
    }
    if (kind == Answer::failure)
        co_return DataState<T>::failure(sampleError());
    co_return DataState<T>::success(std::move(value));
}

class SampleHomeRepository : public IHomeRepository
{
public:
    explicit SampleHomeRepository(Answer kind)
        : m_kind(kind)
    { }

    QCoro::Task<DataState<QList<AnimeModel>>> slider(QString, bool) override
    {
        return answer(m_kind, sampleCards(100, 5));
    }
    QCoro::Task<DataState<AnimeHomeModel>> fetchHomeSections(QString, bool) override
    {
        AnimeHomeModel model;
        // Fills as many rows as the model has. Row 0 gets cards 0 to 15, row 1 cards 20 to 27, row
        // 2 cards 40 to 47. The step of 20 is larger than the longest row, so no two rows share a
        // card.
        for (size_t i = 0; i < model.rows.size(); ++i)
            model.rows[i] = sampleCards(int(i) * 20, i == 0 ? 16 : 8);
        return answer(m_kind, model);
    }
    // The day asked for is ignored: each one gets the same nine cards, 200 to 208.
    QCoro::Task<DataState<QList<AnimeModel>>> fetchAiringDay(QString, QString, bool) override
    {
        return answer(m_kind, sampleCards(200, 9));
    }

private:
    Answer m_kind;
};

class SampleSectionRepository : public IHomeSectionListRepository
{
public:
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadInitial(QString, HomeListQuery) override
    {
        PaginationModel<AnimeModel> page { sampleCards(300, 20), PaginationInfoModel::initial() };
        return answer(Answer::cards, page);
    }
    QCoro::Task<DataState<PaginationModel<AnimeModel>>> loadNext(QString, HomeListQuery) override
    {
        // The next page is the first one again, cards 300 to 319. The arguments are placeholders,
        // as loadInitial() reads neither.
        return loadInitial({}, HomeListQuery::latestAnime);
    }
    bool isFetching() const override { return false; }
};

QWidget *home(Answer kind)
{
    // The state holders live as long as the sheet.
    auto bloc = std::make_shared<HomeBloc>(std::make_shared<SampleHomeRepository>(kind));
    return new HomeScreen(bloc, nullptr);
}

// The heading comes from the values given here and the cards from the repository, which ignores
// the query, so the two are independent.
QWidget *sectionList()
{
    auto bloc = std::make_shared<HomeSectionListBloc>(std::make_shared<SampleSectionRepository>());
    return new HomeSectionListScreen(
        { HomeListQuery::popularAnime, QStringLiteral("Popular anime"),
            QStringLiteral("Trending anime worldwide"), TitleGradient::blue },
        bloc);
}

QWidget *schedule()
{
    auto bloc = std::make_shared<AiringScheduleBloc>(
        std::make_shared<SampleHomeRepository>(Answer::cards));
    return new AiringScheduleScreen(bloc);
}

} // namespace

// Fits waitUntilSettled() to the afterShow signature. The result is dropped, so after the default
// limit of 30 seconds the entry goes on with whatever has loaded.
void waitForCovers(QWidget *page)
{
    (void)waitUntilSettled(page);
}

// Settles first because children built from loaded data don't exist before that, and again
// afterwards so the focus change is drawn. If no visible child matches, the focus stays where it
// was and nothing reports it.
void tabFocusTo(QWidget *page, const QString &name)
{
    (void)waitUntilSettled(page);
    for (QWidget *child : page->findChildren<QWidget *>()) {
        // The class name is the one in the meta-object, namespace included, as in
        // "zuvo::HomeTextLink". A class without Q_OBJECT shows up under its base's name.
        if (child->isVisible()
            && (child->objectName() == name
                || QLatin1String(child->metaObject()->className()) == name)) {
            // Qt sets this attribute itself only while it handles a real key press. Without it,
            // the Tab reason alone would not make styles draw the focus ring.
            page->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            child->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    (void)waitUntilSettled(page);
}

// The placeholder entry has no wait for covers, since its answers come only when the entry ends.
std::vector<Entry> homeEntries()
{
    return {
        { QStringLiteral("home_placeholder"), [] { return home(Answer::pending); }, { 1100, 800 } },
        { QStringLiteral("home_loaded"), [] { return home(Answer::cards); }, { 1100, 1000 },
            waitForCovers },
        { QStringLiteral("home_error"), [] { return home(Answer::failure); }, { 900, 700 } },
        { QStringLiteral("home_focus_view_all"), [] { return home(Answer::cards); }, { 1100, 700 },
            [](QWidget *page) { tabFocusTo(page, QStringLiteral("zuvo::HomeTextLink")); } },
        { QStringLiteral("home_section_list"), sectionList, { 1100, 800 }, waitForCovers },
        { QStringLiteral("airing_schedule"), schedule, { 1100, 800 }, waitForCovers },
    };
}

} // namespace zuvo::gallery
