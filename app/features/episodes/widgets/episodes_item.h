#pragma once
// One row of a season's episode list: thumbnail with the viewer's progress, title, release line
// and the download control. Play and download pass the sign-in and premium gates first.
#include "core/model/anime_detail_model.h"
#include "core/model/anime_episode_model.h"
#include "core/model/download_task_model.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;

namespace zuvo {

class EpisodePlaybackAccess;
class ZuvoCachedNetworkImage;
class ZuvoText;

class EpisodesItem : public QWidget
{
    Q_OBJECT
public:
    // `access`: the sign-in, premium and download checks of the two actions (its list's).
    EpisodesItem(AnimeEpisodeModel episode, AnimeDetailModel anime,
        QList<AnimeEpisodeModel> episodes, std::shared_ptr<EpisodePlaybackAccess> access,
        QWidget *parent = nullptr);

    const AnimeEpisodeModel &episode() const { return m_episode; }
    // The list reuses rows by position.
    void setEpisode(AnimeEpisodeModel episode, QList<AnimeEpisodeModel> episodes);

    // "Episode 4" / "Episode 4-5", or the cinema title.
    static QString getTitle(
        const AnimeEpisodeModel &episode, const AnimeDetailModel &anime, bool persian);
    // Handed to the player and the download page; ASCII digits in both languages.
    static QString playbackTitle(
        const AnimeEpisodeModel &episode, const AnimeDetailModel &anime, bool persian);
    static QString cinemaDisplayTitle(
        const AnimeEpisodeModel &episode, const AnimeDetailModel &anime);
    static bool looksLikeEpisodeLabel(const QString &text);
    // "mm:ss", or "hh:mm:ss" from an hour on; empty below 0.
    static QString formatPositionLabel(qint64 seconds);
    // The label under the progress tick: the service's own, else the position's.
    static QString progressLabel(const EpisodeWatchProgressModel &progress);

    // The thumbnail, title and release line start this.
    QCoro::Task<void> onRowPlayTap();
    // The download control's tap.
    QCoro::Task<void> onDownloadTap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    bool isPersian() const;
    std::optional<qint64> episodeDuration() const;
    void openOnlinePlayer(const QString &title);
    void openLocalPlayer(const DownloadTaskModel &task, const QString &title);
    // Signed in and premium; otherwise the gate's sheet shows and this completes when it closed.
    QCoro::Task<bool> passGates();

    AnimeEpisodeModel m_episode;
    AnimeDetailModel m_anime;
    QList<AnimeEpisodeModel> m_episodes;
    std::shared_ptr<EpisodePlaybackAccess> m_access;

    QWidget *m_thumbFrame = nullptr;
    ZuvoCachedNetworkImage *m_thumbnail = nullptr;
    QWidget *m_progressOverlay = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_release = nullptr;
    QWidget *m_clock = nullptr;
    ZuvoText *m_duration = nullptr;
};

// The gates' sheets; each completes when it closed. "Go to Login" pushes the sign-in screen,
// "Buy a subscription" the plans page under the main shell.
QCoro::Task<void> showLoginRequiredModal(QWidget *context);
QCoro::Task<void> showPremiumRequiredModal(QWidget *context);
// "offline", "online", or none when dismissed. A ticked "Don't ask again" is reported through
// dontAskAgain only when the sheet closed with an answer.
QCoro::Task<std::optional<QString>> showPlaybackModeSheet(QWidget *context, bool *dontAskAgain);

} // namespace zuvo
