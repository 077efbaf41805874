#pragma once
// The page of one anime: hero, actions, info, genres and synopsis, with the favourite heart,
// the viewer's rating, sharing and the next episode's countdown.
#include "features/anime_detail/bloc/anime_detail_bloc.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

class QScrollArea;

namespace zuvo {

class AnimeBroadcastDeviationBanner;
class AppLocalizations;
class AnimeDetailHero;
class AnimeDetailRatingButton;
class AnimeEpisodeCountdownBanner;
class ISelectionHaptic;
class IShare;
class ZuvoIconButton;

// Turns an English weekday name ("Friday", exactly) into the interface language's; any other
// text stays as sent.
QString localizedWeekdayName(const AppLocalizations &texts, const QString &day);
// The hero's schedule chip: only for an airing record with a broadcast record.
std::optional<QString> animeDetailScheduleLabel(
    const AnimeDetailModel &record, const AppLocalizations &texts);

class AnimeDetailScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Body { none, placeholder, error, loaded };
    using HasLogin = std::function<QCoro::Task<bool>()>;

    AnimeDetailScreen(QString animeId, std::shared_ptr<AnimeDetailBloc> bloc, HasLogin hasLogin,
        std::shared_ptr<IShare> share, std::shared_ptr<ISelectionHaptic> haptic = nullptr,
        QWidget *parent = nullptr);

    QString animeId() const { return m_animeId; }
    Body body() const { return m_body; }
    QWidget *bodyView() const { return m_bodyView; }
    AnimeDetailHero *hero() const { return m_hero; }
    AnimeDetailRatingButton *ratingButton() const { return m_rating; }
    ZuvoIconButton *heartButton() const { return m_heart; }
    ZuvoIconButton *shareButton() const { return m_shareButton; }
    AnimeEpisodeCountdownBanner *countdownBanner() const { return m_countdown; }
    AnimeBroadcastDeviationBanner *deviationBanner() const { return m_deviation; }
    QWidget *topBar() const { return m_topBar; }
    const AnimeDetailState &state() const { return m_bloc->state(); }
    // The link the share button offers.
    QString shareLink() const;

    // The page's taps, as the controls run them.
    void tapHeart();
    void tapRating();
    void tapShare();
    void tapWatchNow();
    void tapGenre(const AnimeGenre &genre);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    static Body bodyFor(const AnimeDetailState &state);
    // What the body is built from: it is built again when this changes.
    using BodyKey
        = std::tuple<Body, std::optional<ZuvoException>, std::optional<AnimeDetailModel>>;
    static BodyKey bodyKey(const AnimeDetailState &state);
    static void keepOffset(QScrollArea *scroll, int offset);
    void onEnvironment();
    void sendRequest();
    void tellFailure(const std::optional<ZuvoException> &error);
    void buildBody();
    QWidget *buildLoaded(const AnimeDetailModel &record);
    void updateTopBar();
    void placeTopBar();
    QCoro::Task<void> toggleFavorite();
    QCoro::Task<void> openRating();
    QString languageCode() const;

    QString m_animeId;
    std::shared_ptr<AnimeDetailBloc> m_bloc;
    HasLogin m_hasLogin;
    std::shared_ptr<IShare> m_share;
    std::shared_ptr<ISelectionHaptic> m_haptic;
    std::optional<QString> m_requestKey;
    Body m_body = Body::none;
    QPointer<QWidget> m_bodyView;
    AnimeDetailHero *m_hero = nullptr;
    AnimeDetailRatingButton *m_rating = nullptr;
    QWidget *m_topBar;
    ZuvoIconButton *m_back;
    ZuvoIconButton *m_heart;
    ZuvoIconButton *m_shareButton;
    AnimeEpisodeCountdownBanner *m_countdown = nullptr;
    AnimeBroadcastDeviationBanner *m_deviation = nullptr;
    // What the shown banner was made from: status, note and language.
    QString m_deviationKey;
};

} // namespace zuvo
