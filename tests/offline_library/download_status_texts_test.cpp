/*
 * Checks the texts that explain a download's state: the reason for a failure or pause, the status
 * labels and the episode titles. Each task is built in memory with only the fields these functions
 * need. Whether a reason should be shown and what it says are separate functions, so the table
 * checks both for the same task.
 */
#include "features/download/widgets/download_status_texts.h"

#include <gtest/gtest.h>

using namespace zuvo;
using Status = DownloadStatusEnum;

namespace {

// The optional arguments let a case tell an absent value from an empty string.
DownloadTaskModel stoppedTask(
    Status status, std::optional<QString> pauseReason, std::optional<QString> lastError)
{
    DownloadTaskModel task;
    task.status = status;
    task.pauseReason = std::move(pauseReason);
    task.lastError = std::move(lastError);
    return task;
}

} // namespace

TEST(DownloadErrorReason, ShownForFailuresAndPausesTheUserDidNotAskFor)
{
    struct Case
    {
        Status status;
        std::optional<QString> pauseReason;
        std::optional<QString> lastError;
        bool shown;
        // No value means that there is no text at all for the error.
        std::optional<QString> english;
    };
    const QString interrupted
        = QStringLiteral("The connection was interrupted. Your progress was saved; try again.");
    const QString general
        = QStringLiteral("The download failed. Your progress was saved; try again.");
    // The two results can differ: a paused task without a reason and a downloading task both have
    // a text, yet neither should show it. The number in an http_ code is carried into the text, so
    // http_503 gives 503, while http_x has no number and gives 0. Codes without a text of their
    // own get the general one, but an empty or absent code gets none.
    const Case cases[] = {
        // A pause the user asked for explains nothing, whatever the error.
        { Status::paused, "user", "network", false, std::nullopt },
        { Status::paused, "offline", "network", true, interrupted },
        { Status::paused, std::nullopt, "network", false, interrupted },
        { Status::failed, std::nullopt, "connection", true, interrupted },
        { Status::failed, std::nullopt, "", false, std::nullopt },
        { Status::failed, std::nullopt, std::nullopt, false, std::nullopt },
        { Status::downloading, std::nullopt, "timeout", false,
            "The download timed out. Your progress was saved; try again." },
        { Status::failed, std::nullopt, "http_503", true,
            "The download server returned error 503. Your progress was saved." },
        { Status::failed, std::nullopt, "http_x", true,
            "The download server returned error 0. Your progress was saved." },
        { Status::failed, std::nullopt, "unknown", true, general },
        { Status::failed, std::nullopt, "something_new", true, general },
        { Status::failed, std::nullopt, "missing_size", true,
            "The download stopped before the file was complete. Your progress was saved." },
        { Status::failed, std::nullopt, "no_space", true,
            "There is not enough storage for this download." },
    };
    for (const Case &c : cases) {
        const DownloadTaskModel task = stoppedTask(c.status, c.pauseReason, c.lastError);
        // Names the failing case by its error and pause reason, with "(none)" for an absent value.
        const std::string label = c.lastError.value_or("(none)").toStdString() + " "
            + c.pauseReason.value_or("(none)").toStdString();
        EXPECT_EQ(DownloadTaskErrorX::shouldShowErrorReason(task), c.shown) << label;
        EXPECT_EQ(DownloadTaskErrorX::errorTextI18N(task, false), c.english) << label;
    }
}

TEST(DownloadErrorReason, PersianTextsCarryTheServerNumber)
{
    const DownloadTaskModel task = stoppedTask(Status::failed, std::nullopt, "http_404");
    // The server number keeps its Latin digits inside the Persian sentence.
    EXPECT_EQ(DownloadTaskErrorX::errorTextI18N(task, true),
        QStringLiteral("سرور دانلود خطای 404 برگرداند. پیشرفت دانلود ذخیره شد."));
}

TEST(DownloadStatusTexts, LabelsAndEpisodeTitles)
{
    const std::tuple<Status, const char *, const char *> labels[] = {
        { Status::pending, "Pending", "در انتظار" },
        { Status::downloading, "Downloading", "در حال دانلود" },
        { Status::paused, "Paused", "متوقف شده" },
        { Status::completed, "Completed", "تکمیل شده" },
        { Status::failed, "Failed", "خطا" },
    };
    for (const auto &[status, english, persian] : labels) {
        // The table holds plain char pointers, so the Persian texts have to be decoded as UTF-8
        // before they are compared.
        EXPECT_EQ(DownloadStatusEnumX::textI10N(status, false), QString::fromUtf8(english));
        EXPECT_EQ(DownloadStatusEnumX::textI10N(status, true), QString::fromUtf8(persian));
    }
    // An end number turns the title into a range, here 3 to 4. Once it is reset, the same task is
    // titled by its first number alone.
    DownloadTaskModel pair;
    pair.episode = 3;
    pair.episodeNumberEnd = 4;
    EXPECT_EQ(downloadEpisodeTitle(pair, false), QStringLiteral("Episode 3 to 4"));
    EXPECT_EQ(downloadEpisodeTitle(pair, true), QStringLiteral("قسمت 3 تا 4"));
    pair.episodeNumberEnd.reset();
    EXPECT_EQ(downloadEpisodeTitle(pair, false), QStringLiteral("Episode 3"));
}
