#pragma once
// One season's episodes of an anime: header with the season picker, a row per episode, loading
// and error views, and a button that scrolls to the end. Coming back to the list from any route
// above it (player, sign-in, plans, a sheet) reloads it silently.
#include "core/model/anime_detail_model.h"
#include "features/episodes/bloc/episode_bloc.h"
#include "routers/app_routers.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zuvo {

class EpisodesItem;
class ZuvoAppBar;
class ZuvoContainedButton;

class EpisodesScreen : public QWidget, private RouteAwareObserver::Subscriber
{
    Q_OBJECT
public:
    EpisodesScreen(
        AnimeDetailModel anime, std::shared_ptr<EpisodeBloc> bloc, QWidget *parent = nullptr);
    ~EpisodesScreen() override;

    // The season marked default, else the lowest number; none without seasons.
    static std::optional<AnimeSeasonModel> defaultSeason(const AnimeDetailModel &anime);
    // A double episode counts 2.
    static qint64 episodesSize(const QList<AnimeEpisodeModel> &episodes);
    struct ScrollDecision
    {
        std::optional<bool> show; // none: leave the button as it is
        bool remember = false;
        bool hintShown = false; // the first showing since the last full load
    };
    // The scroll-to-end decision for an offset, the list's maximum extent and the state.
    static ScrollDecision decideScroll(
        qreal offset, qreal maxExtent, qreal lastOffset, bool hintShown);

    const AnimeDetailModel &anime() const { return m_anime; }
    const std::optional<AnimeSeasonModel> &selectedSeason() const { return m_selectedSeason; }
    QList<EpisodesItem *> rows() const { return m_rows; }
    QScrollArea *list() const { return m_scroll; }
    QWidget *body() const;
    ZuvoContainedButton *seasonButton() const { return m_seasonButton; }
    ZuvoContainedButton *countChip() const { return m_countChip; }
    ZuvoContainedButton *scrollToEndButton() const { return m_scrollToEnd; }
    ZuvoAppBar *appBar() const { return m_appBar; }
    QString kindLabel() const;

    QCoro::Task<void> changeSeason();
    void scrollToEnd(bool tryAgain = false);
    void onScroll();

    // The picker sheet; none when dismissed.
    static QCoro::Task<std::optional<AnimeSeasonModel>> showSeasonPicker(QWidget *context,
        QList<AnimeSeasonModel> seasons, std::optional<AnimeSeasonModel> selected);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void didPopNext() override;
    void request(bool silent);
    void onState();
    void rebuildList();
    void placeScrollButton();
    // Texts follow the interface language, known once the screen is in the window.
    void applyTexts();
    bool isPersian() const;

    AnimeDetailModel m_anime;
    std::shared_ptr<EpisodeBloc> m_bloc;
    std::optional<AnimeSeasonModel> m_selectedSeason;
    bool m_didRequestFirstLoad = false;
    // The language the texts were last applied in.
    QString m_textsLanguage;
    bool m_subscribed = false;
    // The window asked to keep its video drawing while this list is in it.
    QPointer<QWidget> m_videoWindow;
    bool m_showScrollToEndFlag = false;
    qreal m_lastScrollOffset = 0;
    bool m_scrollHintShown = false;
    bool m_isSeasonPickerOpen = false;

    ZuvoAppBar *m_appBar = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_errorHolder = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    ZuvoContainedButton *m_countChip = nullptr;
    ZuvoContainedButton *m_seasonButton = nullptr;
    ZuvoContainedButton *m_scrollToEnd = nullptr;
    QWidget *m_header = nullptr;
    class ZuvoText *m_kind = nullptr;
    QList<EpisodesItem *> m_rows;
};

} // namespace zuvo
