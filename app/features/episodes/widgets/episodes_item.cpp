/*
 * Draws one episode row and carries out what a tap on it asks for. A press on the thumbnail, title
 * or release line, or the play key, starts a coroutine that checks sign-in and then the
 * subscription, showing a sheet where either is lacking. It then chooses between the downloaded
 * file and the stream, by stored setting or by asking. The download button passes the same checks.
 * These coroutines can outlast the row, so each tests a guarded pointer after waiting, before
 * touching members again. One refresh method brings texts, sizes and progress in line with the
 * episode data.
 */
#include "features/episodes/widgets/episodes_item.h"

#include "core/extension/extensions.h"
#include "core/navigation/main_nav.h"
#include "core/utils/detach.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/open_local_episode_player.h"
#include "share/playback/data/model/player_info.h"
#include "share/playback/data/repository/episode_playback_access.h"
#include "share/playback/data/settings/player_playback_settings.h"
#include "share/playback/episode_titles.h"
#include "style/app_colors.h"
#include "style/app_insets.h"
#include "style/app_text_style.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// Shared by the filled part of the progress bar and, at 70 % opacity, by the rim around a started
// row.
const QColor episodeRowBrand = QColor::fromRgba(0xFFFF6B6B);

// Passes presses of the watched widgets to the play action.
class EpisodeTapFilter : public QObject
{
public:
    // The callback is kept for the filter's whole life, so whatever it captures must live at least
    // as long; build() makes the row the filter's parent for that reason.
    EpisodeTapFilter(std::function<void()> onTap, QObject *parent)
        : QObject(parent)
        , m_onTap(std::move(onTap))
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Acts on the release of the left button; presses, other buttons and other events go on to
        // the watched widget untouched.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Returning true ends the event here. Watched widgets are nested (the thumbnail in its
            // frame, the release text in its line), and a release passed on to the parent would
            // start the playback twice.
            m_onTap();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_onTap;
};

// Dims a started episode's thumbnail and shows how far the viewer got.
class ProgressOverlay : public QWidget
{
public:
    explicit ProgressOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // The overlay lies on top of the thumbnail. Without this it would take the mouse events
        // meant for the watched picture beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The value is the played share of the bar's width: 0.5 on an 88 pixel thumbnail fills 44
    // pixels. An empty label leaves the tick alone, centred.
    void setProgress(double value, QString label)
    {
        m_value = value;
        m_label = std::move(label);
        update();
    }

protected:
    // Paints from back to front: two dimming layers, a darker foot, the bar's track, its filled
    // part, the tick and the label. Changing the order would let the dimming cover the bar or the
    // tick.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 16, 16);
        // Clips everything that follows to the same 16 pixel corners as the picture, so that the
        // dimming and the square-ended bar don't stick out of them.
        p.setClipPath(clip);
        // The picture's channels at 0.78, then black at 42 %.
        p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.22)));
        p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.42)));
        // The bottom 32 pixels fade from clear to nearly black, which keeps the 3 pixel bar
        // readable over a bright picture.
        QLinearGradient foot(0, height() - 32, 0, height());
        foot.setColorAt(0, Qt::transparent);
        foot.setColorAt(1, QColor(0, 0, 0, int(255 * 0.88)));
        p.fillRect(QRectF(0, height() - 32, width(), 32), foot);
        const QRectF bar(0, height() - 3, width(), 3);
        p.fillRect(bar, QColor(255, 255, 255, int(255 * 0.2)));
        // Filled from the reading start: the right edge in a right-to-left list.
        p.fillRect(mirrored(this, QRectF(bar.left(), bar.top(), bar.width() * m_value, 3)),
            episodeRowBrand);
        // The label's 18 pixels count only when there is one, so tick and label are centred as a
        // block above the bar. At a height of 66 the tick's top is (66 - 3 - 22 - 18) / 2 = 11.5
        // with a label and 20.5 without.
        const qreal labelHeight = m_label.isEmpty() ? 0 : 18;
        const QRectF tick((width() - 22) / 2.0, (height() - 3 - 22 - labelHeight) / 2.0, 22, 22);
        paintZuvoSvg(p, tick, QStringLiteral("assets/icons/tick-circle.svg"), Qt::white);
        if (m_label.isEmpty())
            return;
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(13);
        p.setFont(font);
        const QRectF text(0, tick.bottom(), width(), labelHeight);
        // Always left to right: a clock reading.
        const QString shown = QChar(0x2066) + m_label + QChar(0x2069);
        // The same text is drawn twice, first dark and one pixel lower, as a shadow that sets the
        // white reading off from the picture.
        p.setPen(QColor(0, 0, 0, 140));
        p.drawText(text.translated(0, 1), Qt::AlignCenter, shown);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter, shown);
    }

private:
    double m_value = 0;
    QString m_label;
};

// Puts 16 pixels of space around a sheet's content. The layout makes the card the content's
// parent; with a null parent the card itself belongs to whoever receives it.
QWidget *sheetCard(QWidget *content, QWidget *parent)
{
    auto *card = new QWidget(parent);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(content);
    return card;
}

// Title, message and Cancel beside the action; completes once the sheet has closed.
QCoro::Task<void> showGateSheet(
    QWidget *context, QString title, QString message, QString action, QString location)
{
    // The context may be destroyed while the sheet is open, and the action button needs it
    // afterwards, so the button's callback holds this guarded pointer and not the raw one.
    QPointer<QWidget> guard(context);
    const bool persian = isPersian(context);
    // Captures by value: the builder is moved into the sheet call and its button callbacks run
    // later, so they need their own copies of the texts, language and location.
    ZuvoSheetBuilder builder = [=](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto *heading = new ZuvoText(
            title,
            [](const StyledCVontext &) {
                ZuvoTextStyle style { 18, 700, {} };
                return style;
            },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); });
        heading->setObjectName(QStringLiteral("gateTitle"));
        auto *body = new ZuvoText(
            message, [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); });
        body->setWordWrap(true);
        column->addWidget(heading);
        column->addWidget(body);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        // Guarded because a button callback could still run once the sheet is gone; dismissing is
        // then skipped.
        QPointer<ZuvoBottomSheet> owner(sheet);
        ZuvoContainedButtonConfig cancel;
        cancel.text = AppLocalizations::forPersian(persian).cancel();
        cancel.type = ZuvoContainedType::primaryLE;
        cancel.size = ZuvoContainedSize::medium;
        cancel.onPressed = [owner] {
            if (owner)
                owner->dismiss();
        };
        ZuvoContainedButtonConfig go;
        go.text = action;
        go.type = ZuvoContainedType::Default;
        go.size = ZuvoContainedSize::medium;
        // Closes the sheet first and then opens the page from the widget that asked for it, not
        // from the sheet, which is on its way out. The push is detached, so nobody here waits for
        // that page to be left.
        go.onPressed = [owner, guard, location] {
            if (owner)
                owner->dismiss();
            if (!guard)
                return;
            if (AppRouter *router = AppRouter::of(guard))
                detach(router->push(location), "gate sheet action");
        };
        auto *cancelButton = new ZuvoContainedButton(std::move(cancel));
        cancelButton->setObjectName(QStringLiteral("gateCancel"));
        auto *goButton = new ZuvoContainedButton(std::move(go));
        goButton->setObjectName(QStringLiteral("gateAction"));
        buttons->addWidget(cancelButton, 1);
        buttons->addWidget(goButton, 1);
        column->addLayout(buttons);
        return sheetCard(content, nullptr);
    };
    // The sheet's result is dropped: Cancel, the action and a plain dismissal look the same to the
    // caller, which learns only that the sheet has closed.
    co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.35, 0.5, 0.2);
}

} // namespace

// Not a coroutine itself: it hands on the task of showGateSheet, which takes its texts by value
// and so keeps them through the wait.
QCoro::Task<void> showLoginRequiredModal(QWidget *context)
{
    const AppLocalizations &texts = StyledCVontext(context).texts();
    return showGateSheet(context, texts.episodesLoginRequired(),
        texts.episodesLoginRequiredMessage(), texts.episodesGoToLogin(),
        AppRouters::loginRouter().path);
}

QCoro::Task<void> showPremiumRequiredModal(QWidget *context)
{
    const AppLocalizations &texts = StyledCVontext(context).texts();
    return showGateSheet(context, texts.episodesPremiumRequired(),
        texts.episodesPremiumRequiredMessage(), texts.buySubscription(),
        AppRouters::mainWrapperRouter().path + QStringLiteral("/payment"));
}

// Completes with "offline" or "online", or with nothing when the sheet is dismissed. The out
// parameter may be null; otherwise it must stay valid until the task is done, as it is written
// after the wait.
QCoro::Task<std::optional<QString>> showPlaybackModeSheet(QWidget *context, bool *dontAskAgain)
{
    const bool persian = isPersian(context);
    // Shared between the checkbox and this coroutine, because the value is read after the sheet,
    // and perhaps the checkbox with it, has gone.
    auto ticked = std::make_shared<bool>(false);
    ZuvoSheetBuilder builder
        = [persian, ticked](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        const AppLocalizations &texts = AppLocalizations::forPersian(persian);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        QPointer<ZuvoBottomSheet> owner(sheet);
        // Adds one answer button. The lambda's captures by reference are used only while the sheet
        // is being built; the press callback takes copies of the guarded sheet and the answer.
        auto line = [&](const char *name, const QString &title, const QString &subtitle,
                        const char *icon, const char *answer) {
            ZuvoContainedButtonConfig config;
            config.text = title + QStringLiteral(" \u2014 ") + subtitle;
            config.startIcon = QString::fromLatin1(icon);
            config.type = ZuvoContainedType::secondary;
            config.size = ZuvoContainedSize::medium;
            config.width = std::numeric_limits<qreal>::infinity();
            // This string is what the caller compares against, so it must stay the same as the
            // literals in onRowPlayTap.
            const QString value = QString::fromLatin1(answer);
            config.onPressed = [owner, value] {
                if (owner)
                    owner->close(value);
            };
            auto *button = new ZuvoContainedButton(std::move(config));
            button->setObjectName(QString::fromLatin1(name));
            column->addWidget(button);
        };
        line("watchOffline", texts.episodesWatchOffline(), texts.episodesWatchOfflineHint(),
            "assets/icons/play.svg", "offline");
        line("watchOnline", texts.episodesWatchOnline(), texts.episodesWatchOnlineHint(),
            "assets/icons/wifi.svg", "online");
        auto *box = new QCheckBox(texts.episodesDontAskAgain());
        box->setObjectName(QStringLiteral("dontAskAgain"));
        QObject::connect(box, &QCheckBox::toggled, box, [ticked](bool on) { *ticked = on; });
        column->addWidget(box);
        return sheetCard(content, nullptr);
    };
    const std::optional<QVariant> answer
        = co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.35, 0.5, 0.2);
    // A dismissal leaves the out parameter untouched, even if the box was ticked: without an
    // answer there is no choice to remember.
    if (!answer)
        co_return std::nullopt;
    if (dontAskAgain)
        *dontAskAgain = *ticked;
    co_return answer->toString();
}

EpisodesItem::EpisodesItem(AnimeEpisodeModel episode, AnimeDetailModel anime,
    QList<AnimeEpisodeModel> episodes, std::shared_ptr<EpisodePlaybackAccess> access,
    QWidget *parent)
    : QWidget(parent)
    , m_episode(std::move(episode))
    , m_anime(std::move(anime))
    , m_episodes(std::move(episodes))
    , m_access(std::move(access))
{
    // Creates all children once; later changes go through refresh(), which only updates them.
    build();
}

// Reuses the row for new data, such as after a silent reload, without rebuilding its widgets. The
// anime and the access object stay those given at construction.
void EpisodesItem::setEpisode(AnimeEpisodeModel episode, QList<AnimeEpisodeModel> episodes)
{
    m_episode = std::move(episode);
    m_episodes = std::move(episodes);
    refresh();
}

bool EpisodesItem::isPersian() const
{
    return zuvo::isPersian(this);
}

// Gives minutes and seconds, with hours in front only when there are some: 125 becomes "02:05" and
// 3725 becomes "01:02:05". Zero gives "00:00"; a negative position gives an empty text, which the
// overlay takes as no label.
QString EpisodesItem::formatPositionLabel(qint64 seconds)
{
    if (seconds < 0)
        return {};
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const qint64 hours = seconds / 3600;
    const QString rest = two((seconds % 3600) / 60) + QLatin1Char(':') + two(seconds % 60);
    return hours == 0 ? rest : two(hours) + QLatin1Char(':') + rest;
}

// A label that came with the progress wins unless it is blank; otherwise one is made from the
// position in seconds.
QString EpisodesItem::progressLabel(const EpisodeWatchProgressModel &progress)
{
    const QString given = progress.positionLabel.trimmed();
    return given.isEmpty() ? formatPositionLabel(progress.positionSeconds) : given;
}

// True when the text is nothing but an episode word and a number or range, such as "Episode 12",
// "ep. 3-4" or "قسمت ۵". The pattern is anchored at both ends, so "Episode 5: The Return" counts
// as a real title.
bool EpisodesItem::looksLikeEpisodeLabel(const QString &text)
{
    static const QRegularExpression label(
        QStringLiteral("^(قسمت|episode|ep\\.?)\\s*[\\d۰-۹]+([-/–][\\d۰-۹]+)?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return label.match(text.trimmed().toLower()).hasMatch();
}

// The anime's title comes first, then the episode's own title unless it is merely a numbered
// label. With neither, the result is empty.
QString EpisodesItem::cinemaDisplayTitle(
    const AnimeEpisodeModel &episode, const AnimeDetailModel &anime)
{
    const QString animeTitle = anime.title.trimmed();
    if (!animeTitle.isEmpty())
        return animeTitle;
    const QString episodeTitle = episode.title.trimmed();
    if (!episodeTitle.isEmpty() && !looksLikeEpisodeLabel(episodeTitle))
        return episodeTitle;
    return animeTitle;
}

QString EpisodesItem::getTitle(
    const AnimeEpisodeModel &episode, const AnimeDetailModel &anime, bool persian)
{
    if (anime.isCinemaMedia())
        return cinemaDisplayTitle(episode, anime);
    QString title
        = AppLocalizations::forPersian(persian).episodesEpisodeNumber().arg(episode.episodeNumber);
    // A double episode carries its last number too: for 5 and 6, "-6" is added after the text made
    // with 5.
    if (episode.episodeNumberEnd)
        title += QLatin1Char('-') + QString::number(*episode.episodeNumberEnd);
    return title;
}

// The title handed to the players and the download page. Unlike the row's own title it is made
// from the anime's title and the season as well, since it is read away from this list.
QString EpisodesItem::playbackTitle(
    const AnimeEpisodeModel &episode, const AnimeDetailModel &anime, bool persian)
{
    if (anime.isCinemaMedia())
        return cinemaDisplayTitle(episode, anime);
    return episodePlaybackTitle(AppLocalizations::forPersian(persian), anime.title,
        episode.seasonNumber, episode.episodeNumber, episode.episodeNumberEnd);
}

// In seconds. The episode's own length is preferred; the anime's general figure is in minutes, so
// 24 gives 1440. Empty when neither is known.
std::optional<qint64> EpisodesItem::episodeDuration() const
{
    if (const std::optional<qint64> own = m_episode.durationSeconds())
        return own;
    if (m_anime.durationPerEpisode)
        return *m_anime.durationPerEpisode * 60;
    return std::nullopt;
}

// True only for a signed-in viewer with a subscription. Otherwise the matching sheet is shown and
// the result is still false after it closes, so the viewer has to tap again once the matter is
// settled.
QCoro::Task<bool> EpisodesItem::passGates()
{
    QPointer<EpisodesItem> self(this);
    // A copy of the shared pointer in the coroutine's frame keeps the access object alive if the
    // row is deleted during the login check.
    const std::shared_ptr<EpisodePlaybackAccess> access = m_access;
    if (!access)
        co_return false;
    const bool signedIn = co_await access->hasLogin();
    // The row may have been deleted during the wait, for instance by a list rebuild; the sheets
    // below need it as their context.
    if (!self)
        co_return false;
    if (!signedIn) {
        co_await showLoginRequiredModal(this);
        co_return false;
    }
    if (!access->isPremium()) {
        co_await showPremiumRequiredModal(this);
        co_return false;
    }
    co_return true;
}

// Runs the checks, then picks the source. Without a finished download it streams at once; with
// one, the stored mode decides, or the viewer does.
QCoro::Task<void> EpisodesItem::onRowPlayTap()
{
    QPointer<EpisodesItem> self(this);
    const bool allowed = co_await passGates();
    if (!self || !allowed)
        co_return;
    if (!m_episode.isPlayableOnline())
        co_return;
    const QString title = playbackTitle(m_episode, m_anime, isPersian());
    // The access object can't be null here, as passGates() refuses without one. The task is held
    // in this frame, so it is still usable after the question sheet.
    const std::optional<DownloadTaskModel> task = m_access->downloadTask(m_episode.id);
    // A local copy counts only when the download is complete and its path is known; a queued or
    // half-done one falls back to streaming.
    if (!task || task->savePath.isEmpty() || task->status != DownloadStatusEnum::completed) {
        openOnlinePlayer(title);
        co_return;
    }
    DownloadedPlaybackSettings settings;
    std::optional<QString> answer;
    switch (settings.mode()) {
    case DownloadedPlaybackMode::offline:
        answer = QString::fromLatin1("offline");
        break;
    case DownloadedPlaybackMode::online:
        answer = QString::fromLatin1("online");
        break;
    // The only mode that waits, hence the second check of the row. The choice is stored only when
    // an answer came with the box ticked, and later taps then skip the sheet.
    case DownloadedPlaybackMode::askEveryTime: {
        bool dontAsk = false;
        answer = co_await showPlaybackModeSheet(this, &dontAsk);
        if (!self)
            co_return;
        if (answer && dontAsk)
            settings.setMode(*answer == u"offline" ? DownloadedPlaybackMode::offline
                                                   : DownloadedPlaybackMode::online);
        break;
    }
    }
    // Empty after the sheet was dismissed: nothing plays.
    if (!answer)
        co_return;
    if (*answer == u"offline")
        openLocalPlayer(*task, title);
    else
        openOnlinePlayer(title);
}

// Works out where to resume from the watch progress, the length, the end time and the segments,
// then opens the player route with the title and id in the query and the full playback data beside
// it.
void EpisodesItem::openOnlinePlayer(const QString &title)
{
    const std::optional<qint64> position = m_episode.watchProgress
        ? std::optional<qint64>(m_episode.watchProgress->positionSeconds)
        : std::nullopt;
    const std::optional<qint64> resume = resolveSafeResumeSeconds(
        episodeDuration(), m_episode.endTime, position, m_episode.segments);
    AppRouter::Query query { { QStringLiteral("title"), title },
        { QStringLiteral("episodeId"), m_episode.id } };
    // A missing or zero resume point is left out of the query.
    if (resume && *resume > 0)
        query.append({ QStringLiteral("startPositionSeconds"), QString::number(*resume) });
    // The player gets the whole list of episodes; when the row has none, a list holding just this
    // episode takes its place.
    HardSubPlayerInfo info(m_episode.qualities, m_episode.jsonPlayer, resume, m_episode.segments,
        m_episode.startTime, m_episode.endTime, m_anime.title,
        m_episodes.isEmpty() ? QList<AnimeEpisodeModel> { m_episode } : m_episodes);
    if (AppRouter *router = AppRouter::of(this))
        detach(router->pushNamed(QStringLiteral("player"), {}, query, info), "online player");
}

void EpisodesItem::openLocalPlayer(const DownloadTaskModel &task, const QString &title)
{
    // The position kept with the download comes before the one from the watch progress. A stored 0
    // counts as a position, so it isn't replaced by the progress.
    std::optional<qint64> start = task.watchPositionSeconds;
    if (!start && m_episode.watchProgress)
        start = m_episode.watchProgress->positionSeconds;
    openLocalEpisodePlayer(
        this, task, title, start, m_episode.segments, m_episode.endTime, episodeDuration());
}

QCoro::Task<void> EpisodesItem::onDownloadTap()
{
    QPointer<EpisodesItem> self(this);
    const bool allowed = co_await passGates();
    if (!self || !allowed)
        co_return;
    // A missing value and a blank one are treated alike: there is nothing to download, and the tap
    // ends here.
    const QString jsonPlayer = m_episode.jsonPlayer.value_or(QString()).trimmed();
    if (jsonPlayer.isEmpty())
        co_return;
    if (isExternalDownloadOnlyPlatform) {
        const AppRouter::Query query {
            { QStringLiteral("title"), playbackTitle(m_episode, m_anime, isPersian()) },
            { QStringLiteral("jsonPlayer"), jsonPlayer },
        };
        if (AppRouter *router = AppRouter::of(this))
            detach(router->pushNamed(QStringLiteral("download"), {}, query), "download page");
    }
}

// Builds the row once: thumbnail frame on the left of the layout, title and download button above
// the release line beside it. Texts and sizes stay empty until refresh() at the end.
void EpisodesItem::build()
{
    setAttribute(Qt::WA_StyledBackground, false);
    // Tab reaches the row and Return plays it, as a tap on its thumbnail or title does.
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(8);
    // The filter and the download button are the row's children: their callbacks die with it.
    auto *tap = new EpisodeTapFilter([this] { detach(onRowPlayTap(), "episode play"); }, this);
    // Where a tap plays the episode, the pointer shows it can be pressed.
    auto playsOnTap = [tap](QWidget *place) {
        place->installEventFilter(tap);
        place->setCursor(Qt::PointingHandCursor);
    };

    // The frame takes part in the layout, while the picture and the overlay inside it are placed
    // by hand in refresh(). The overlay is created after the picture and therefore lies above it.
    m_thumbFrame = new QWidget(this);
    m_thumbFrame->setObjectName(QStringLiteral("episodeThumbnail"));
    ZuvoCachedNetworkImageConfig image;
    image.imageUrl = m_episode.thumbnailUrl;
    image.fit = ZuvoBoxFit::cover;
    // Cut to the frame's rounded corners, which the progress overlay and its rim follow.
    image.shape = ZuvoImageShape::rounded(16);
    m_thumbnail = new ZuvoCachedNetworkImage(std::move(image), m_thumbFrame);
    m_progressOverlay = new ProgressOverlay(m_thumbFrame);
    m_progressOverlay->setObjectName(QStringLiteral("episodeProgress"));
    playsOnTap(m_thumbFrame);
    // The picture fills the frame and is the widget under the pointer, so it is watched itself;
    // the frame's filter alone would depend on the picture letting the release through.
    m_thumbnail->installEventFilter(tap);
    row->addWidget(m_thumbFrame);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_title = new ZuvoText(
        QString(),
        [](const StyledCVontext &c) {
            ZuvoTextStyle style = c.textStyle().label();
            style.pixelSize = c.isDesktop() ? 16 : 12;
            return style;
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); });
    m_title->setObjectName(QStringLiteral("episodeTitle"));
    playsOnTap(m_title);
    top->addWidget(m_title, 1);
    // The tap filter isn't installed on this button, so pressing it doesn't start the episode.
    ZuvoIconButtonConfig download;
    download.svgAsset = QStringLiteral("assets/icons/receive-square.svg");
    download.onTap = [this] { detach(onDownloadTap(), "episode download"); };
    auto *downloadButton = new ZuvoIconButton(std::move(download), this);
    downloadButton->setObjectName(QStringLiteral("episodeDownload"));
    downloadButton->setMinimumSize(48, 48);
    downloadButton->setMaximumWidth(80);
    top->addWidget(downloadButton, 0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(top);
    // Takes up the spare height, which keeps the title at the top and the release line at the
    // bottom of the row.
    column->addStretch();

    auto *releaseLine = new QWidget(this);
    auto *release = new QHBoxLayout(releaseLine);
    release->setContentsMargins(0, 0, 0, 0);
    release->setSpacing(4);
    auto secondary = [](const StyledCVontext &c) { return c.textStyle().caption(); };
    auto grey = [](const StyledCVontext &c) { return c.colors().textSecondary(); };
    m_release = new ZuvoText(QString(), secondary, grey, releaseLine);
    m_release->setObjectName(QStringLiteral("episodeRelease"));
    release->addWidget(m_release);
    ZuvoSvgOptions clock;
    clock.size = 16;
    clock.color = QColor(Qt::gray);
    m_clock = new ZuvoSvg(QStringLiteral("assets/icons/clock.svg"), clock, releaseLine);
    release->addWidget(m_clock);
    m_duration = new ZuvoText(QString(), secondary, grey, releaseLine);
    m_duration->setObjectName(QStringLiteral("episodeDuration"));
    release->addWidget(m_duration);
    release->addStretch();
    playsOnTap(releaseLine);
    m_release->installEventFilter(tap);
    column->addWidget(releaseLine);
    row->addLayout(column, 1);
    // Has to come last, as refresh() uses the frame, overlay, texts and clock created above
    // without null checks.
    refresh();
}

// Brings every child in line with the episode, the language and the row's width. It is called on
// building, new data, resizing, showing and language changes, so it must stay repeatable.
void EpisodesItem::refresh()
{
    const StyledCVontext context(this);
    const bool large = !context.isMobile();
    // Also runs from resizeEvent. The height depends only on the kind of layout, not on the width,
    // so setting it again changes nothing and the resizing settles.
    setFixedHeight(large ? 134 : 102);
    const qreal inner = qMax(0, width() - 32);
    // About a quarter of the width inside the margins, held between 44 and 88 pixels, at 4:3. A
    // row 300 wide has 268 inside, giving 69 by 51; one 132 wide would give 26 and is raised to
    // 44.
    const int thumbWidth = int(qBound(44.0, inner * 0.26, 88.0));
    const int thumbHeight = thumbWidth * 3 / 4;
    m_thumbFrame->setFixedSize(thumbWidth, thumbHeight);
    m_thumbnail->setGeometry(0, 0, thumbWidth, thumbHeight);
    m_progressOverlay->setGeometry(0, 0, thumbWidth, thumbHeight);
    m_thumbnail->setImageUrl(m_episode.thumbnailUrl);
    if (m_episode.watchProgress) {
        static_cast<ProgressOverlay *>(m_progressOverlay)
            ->setProgress(
                m_episode.watchProgress->progressValue(), progressLabel(*m_episode.watchProgress));
        m_progressOverlay->show();
    } else {
        // Needed when setEpisode() brings an episode without progress to a row that showed some.
        m_progressOverlay->hide();
    }
    const bool persian = isPersian();
    m_title->setText(getTitle(m_episode, m_anime, persian));
    m_release->setText(AppLocalizations::forPersian(persian).infoCardReleaseDate()
        + QLatin1Char(' ')
        + (m_episode.releaseDate ? context.getLocalDateTime(m_episode.releaseDate)
                                 : QStringLiteral("-")));
    // A blank duration counts as none; the clock is hidden with the text so that it doesn't stand
    // alone.
    const bool hasDuration = m_episode.duration && !m_episode.duration->trimmed().isEmpty();
    m_clock->setVisible(hasDuration);
    m_duration->setVisible(hasDuration);
    m_duration->setText(m_episode.duration.value_or(QString()));
    // The row's rim is painted from the watch progress in paintEvent, not by a child, so it needs
    // its own repaint.
    update();
}

void EpisodesItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refresh();
}

void EpisodesItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// The row is built before it is necessarily in its window, so language and layout are read again
// when it appears.
void EpisodesItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void EpisodesItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext context(this);
    // Pulled in by half of the 1.5 pixel pen, so that the rim falls wholly inside the widget and
    // isn't cut off.
    const QRectF panel = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setBrush(context.colors().surface());
    if (m_episode.watchProgress) {
        QColor border = episodeRowBrand;
        border.setAlphaF(0.7);
        p.setPen(QPen(border, 1.5));
    } else {
        p.setPen(Qt::NoPen);
    }
    p.drawRoundedRect(panel, 16, 16);
    if (m_episode.watchProgress) {
        // Pushed out by half the pen, so the rim runs just outside the thumbnail's edge. It is
        // drawn with the pen set above under the same condition.
        const QRectF frame = QRectF(m_thumbFrame->geometry()).adjusted(-0.75, -0.75, 0.75, 0.75);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(frame, 16, 16);
    }
    // Drawn last, so that the panel doesn't cover it.
    paintFocusRing(p, this, QRectF(rect()), 15);
}

// Other keys go to the base class, which leaves them to the parent, so that the list can still
// react to them.
void EpisodesItem::keyPressEvent(QKeyEvent *event)
{
    if (pressesControl(event))
        detach(onRowPlayTap(), "episode play");
    else
        QWidget::keyPressEvent(event);
}

} // namespace zuvo
