// Gallery sheets of the download page.
#include "constants/app_constant.h"
#include "core/db/hive_boxes.h"
#include "core/model/user_response_model.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/data/repository/download_repository.h"
#include "features/download/download_screen.h"
#include "gallery.h"

#include <QUrl>

namespace zuvo::gallery {

namespace {

// Answers every request the same way; `loading` never answers.
class StillRepository : public IDownloadRepository
{
public:
    enum class Answer { loading, failure, links };
    explicit StillRepository(Answer answer)
        : m_answer(answer)
    { }
    QCoro::Task<DataState<HardsubPlayerModel>> getUrl(QString) override
    {
        if (m_answer == Answer::loading) {
            // This repository may be gone by then.
            co_await untilTheEntryEnds();
            // Nothing of this object is read after the wait: the failure comes from a static
            // function, not from m_answer.
            co_return DataState<HardsubPlayerModel>::failure(
                DownloadRepositoryIMPL::noLinksFailure());
        }
        // Loading has been dealt with above, so this branch takes the failure answer and finishes
        // without waiting.
        if (m_answer != Answer::links)
            co_return DataState<HardsubPlayerModel>::failure(
                DownloadRepositoryIMPL::noLinksFailure());
        const QString base = QStringLiteral("https://m1.example/hardsub-media/one-piece-1071-");
        HardsubPlayerModel links;
        // The quality completes the file name, as in "one-piece-1071-1080.mp4".
        links.video1080p = base + QStringLiteral("1080.mp4");
        links.video720p = base + QStringLiteral("720.mp4");
        links.video480p = base + QStringLiteral("480.mp4");
        co_return DataState<HardsubPlayerModel>::success(links);
    }

private:
    Answer m_answer;
};

void storeGalleryUser()
{
    // The boxes are opened once per process, by the first page built, and before the user is
    // stored. The flag goes up first, so an opening that throws is not tried again.
    static bool opened = false;
    if (!opened) {
        opened = true;
        openGalleryBoxes();
    }
    UserModel user;
    user.id = 1;
    user.username = QStringLiteral("sara");
    // Every page writes the same user under the same key, so building several pages leaves one
    // record.
    HiveBoxes::userInformation().put(BoxKey(0u), QVariant::fromValue(user));
}

QWidget *downloadPage(StillRepository::Answer answer)
{
    // The user is stored before the bloc and the screen exist, so both are built with it in place.
    storeGalleryUser();
    // The holder lives with the page.
    auto bloc = std::make_shared<DownloadBloc>(std::make_shared<StillRepository>(answer));
    // The address is put together from the mirror host, but StillRepository ignores its argument,
    // so it has no effect on the answer.
    const QString address = QStringLiteral("https://")
        + AppConstant::mirrorHost(AppConstant::thirdServer)
        + QStringLiteral("/hardsub/one-piece-1071.json");
    return new DownloadScreen(QStringLiteral("Sky Lanterns of the Northern Coast — Episode 1071"), address, bloc);
}

} // namespace

void appendDownloadPageEntries(std::vector<Entry> &entries)
{
    // The three entries differ only in the answer and the height; the one with links gets 1300 for
    // its groups.
    entries.push_back({ QStringLiteral("download_page_loading"),
        [] { return downloadPage(StillRepository::Answer::loading); }, { 720, 300 } });
    entries.push_back({ QStringLiteral("download_page_no_link"),
        [] { return downloadPage(StillRepository::Answer::failure); }, { 720, 300 } });
    entries.push_back({ QStringLiteral("download_page_groups"),
        [] { return downloadPage(StillRepository::Answer::links); }, { 720, 1300 } });
}

} // namespace zuvo::gallery
