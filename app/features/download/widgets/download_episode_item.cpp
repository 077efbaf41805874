/*
 * Shows one download task as a card and turns taps on it into requests to the download manager.
 * The manager's watch hands task values to apply, which stores them in m_task and has refresh
 * rewrite the card, or hides the card when the task is gone. Taps run as detached coroutines that
 * pause, start or delete; they leave m_task alone, so the card changes when the watch reports. The
 * percent label runs its own one second timer, which moves the elapsed time on between reports.
 * Theme and language changes lead back to refresh as well.
 */
#include "features/download/widgets/download_episode_item.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/utils/format_bytes.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_tooltip_bubble.h"
#include "features/download/widgets/download_status_texts.h"
#include "l10n/app_localizations.h"
#include "routers/open_local_episode_player.h"
#include "share/download_manager/download_manager.h"
#include "style/control_styles.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kEpisodeRowRadius = 20;
constexpr int kEpisodeRowPadding = 16;
constexpr int kEpisodeRowGap = 8;
constexpr int kEpisodeRowBarHeight = 6;
constexpr int kEpisodeRowHint = 28;

// For downloading, paused and failed tasks the icon pictures what pressing the status button does.
// A pending task gets a timer, although a press starts it too, and a completed one a tick, where a
// press does nothing.
QString episodeRowStatusIcon(DownloadStatusEnum status)
{
    switch (status) {
    case DownloadStatusEnum::pending:
        return QStringLiteral("assets/icons/timer.svg");
    case DownloadStatusEnum::downloading:
        return QStringLiteral("assets/icons/pause.svg");
    case DownloadStatusEnum::paused:
        return QStringLiteral("assets/icons/play.svg");
    case DownloadStatusEnum::completed:
        return QStringLiteral("assets/icons/tick-circle.svg");
    case DownloadStatusEnum::failed:
        return QStringLiteral("assets/icons/refresh.svg");
    }
    return {};
}

// The progress line: always filled from the left, whatever the language.
class EpisodeRowProgressBar : public QWidget
{
public:
    explicit EpisodeRowProgressBar(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("downloadEpisodeProgress"));
        setFixedHeight(kEpisodeRowBarHeight);
    }
    void set(double fraction, QColor color)
    {
        // Holding the fraction to 0..1 keeps the fill from running past the track: 1.2 is drawn as
        // a full line.
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        m_color = color;
        update();
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal radius = height() / 2.0;
        // The track is the fill's own colour at 20 percent opacity, so one colour per status is
        // enough. It is painted first and the fill goes over it: at 0.25 a 400 pixel line gets 100
        // pixels of fill.
        QColor track = m_color;
        track.setAlphaF(0.2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        painter.setBrush(m_color);
        painter.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), radius, radius);
    }

private:
    double m_fraction = 0;
    QColor m_color;
};

// The information circle of a completed row, in the colour opposite the card's.
class EpisodeRowHintButton : public QWidget
{
public:
    // The fill is a function because it is asked at each paint, which lets the circle follow the
    // theme without being told.
    EpisodeRowHintButton(std::function<QColor()> fill, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("downloadEpisodeHint"));
        setCursor(Qt::PointingHandCursor);
        // The circle leaves 4 pixels around the icon: 28 + 8 = 36. The icon's offset of 4 in
        // paintEvent depends on this.
        setFixedSize(kEpisodeRowHint + 8, kEpisodeRowHint + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill());
        painter.drawEllipse(QRectF(rect()));
        paintZuvoSvg(painter, QRectF(4, 4, kEpisodeRowHint, kEpisodeRowHint),
            QStringLiteral("assets/icons/information.svg"),
            StyledCVontext(this).colors().textPrimary());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // An accepted release stops here. Passed on, it would reach the card, which opens the
        // player for a completed task.
        event->accept();
        if (rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<QColor()> m_fill;
    std::function<void()> m_onTap;
};

} // namespace

// A null clock falls back to the system one. The clock is used only to create the ticker; the
// elapsed time is asked of the task.
DownloadPercentAndElapsed::DownloadPercentAndElapsed(std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : SystemClock::instance())
{
    setObjectName(QStringLiteral("downloadPercentAndElapsed"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().label(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    row->addWidget(m_label);
}

// A fraction of 0.425 gives "42.5%", followed by a dash and the duration once some time has
// elapsed.
QString DownloadPercentAndElapsed::textFor(const DownloadTaskModel &task, double fraction)
{
    QString text = QString::number(fraction * 100, 'f', 1) + QLatin1Char('%');
    const qint64 elapsed = task.liveElapsedMs();
    // A pending task shows the percentage alone, even if it already has elapsed time.
    if (task.status != DownloadStatusEnum::pending && elapsed > 0)
        text += QStringLiteral(" - ")
            + StyledCVontext(nullptr).durationFormatFMT(task.liveElapsed());
    // Isolating the text as left-to-right keeps number, sign, dash and duration in this order
    // inside a right-to-left layout.
    return asLtrIsolate(text);
}

void DownloadPercentAndElapsed::setTask(const DownloadTaskModel &task, double fraction)
{
    // This must be worked out before m_task is overwritten. The ticker depends on the status and
    // the start time alone, so a report that only moves the progress leaves it untouched.
    const bool recheck = !m_task || m_task->status != task.status
        || m_task->downloadStartedAt != task.downloadStartedAt;
    m_task = task;
    m_fraction = fraction;
    refresh();
    if (recheck)
        checkTicker();
}

QString DownloadPercentAndElapsed::text() const
{
    return m_label->text();
}

void DownloadPercentAndElapsed::refresh()
{
    if (m_task)
        m_label->setText(textFor(*m_task, m_fraction));
}

// Brings the ticker in line with the stored task: it runs only while the task is downloading and
// has a start time. Otherwise it is dropped, and the label keeps the text of the last refresh.
void DownloadPercentAndElapsed::checkTicker()
{
    const bool runs = m_task && m_task->status == DownloadStatusEnum::downloading
        && m_task->downloadStartedAt.has_value();
    if (!runs) {
        m_ticker.reset();
        return;
    }
    // A running timer can stay even when the start time changed, because each tick reads m_task
    // afresh.
    if (m_ticker && m_ticker->isActive())
        return;
    // The timer belongs to this widget: it ends when the row does.
    m_ticker = m_clock->createTimer(true, [this] { refresh(); });
    // A tick repeats the stored fraction; only the elapsed time is new, so the percentage moves
    // with setTask alone.
    m_ticker->start(std::chrono::seconds(1));
}

// The children are created once here, and refresh later changes only their contents. The manager
// may be null: the card then keeps showing the task it was given, and neither the status button
// nor a confirmed deletion has an effect.
DownloadEpisodeItem::DownloadEpisodeItem(DownloadTaskModel task,
    std::shared_ptr<DownloadManagerIMPL> manager, int index, QWidget *parent,
    std::shared_ptr<IClock> clock)
    : QWidget(parent)
    , m_task(std::move(task))
    , m_manager(std::move(manager))
    , m_index(index)
{
    setObjectName(QStringLiteral("downloadEpisodeItem"));
    setCursor(Qt::PointingHandCursor);
    // A short list never squeezes a card below what it shows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The label asks for its colour through this function, so it must work at any moment,
    // including after apply has emptied m_task; the pending colour stands in then.
    const auto statusColor = [this](const StyledCVontext &c) {
        return DownloadEpisodeItem::statusColor(
            m_task ? m_task->status : DownloadStatusEnum::pending, c.isDarkMode());
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(
        kEpisodeRowPadding, kEpisodeRowPadding, kEpisodeRowPadding, kEpisodeRowPadding);
    column->setSpacing(kEpisodeRowGap);

    m_title = new ElidedTextLabel(this);
    m_title->setObjectName(QStringLiteral("downloadEpisodeTitle"));
    m_title->setMaxLines(1);
    column->addWidget(m_title);

    m_progress = new EpisodeRowProgressBar(this);
    column->addWidget(m_progress);

    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(kEpisodeRowGap);
    m_percent = new DownloadPercentAndElapsed(std::move(clock), this);
    numbers->addWidget(m_percent, 1);
    m_sizes = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().label(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_sizes->setObjectName(QStringLiteral("downloadEpisodeSizes"));
    numbers->addWidget(m_sizes);
    column->addLayout(numbers);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(kEpisodeRowGap);
    ZuvoIconButtonConfig statusConfig;
    statusConfig.onTap = [this] { pressStatus(); };
    m_statusButton = new ZuvoIconButton(statusConfig, this);
    m_statusButton->setObjectName(QStringLiteral("downloadEpisodeStatusButton"));
    actions->addWidget(m_statusButton);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(2);
    m_status = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().label(); }, statusColor,
        this);
    m_status->setObjectName(QStringLiteral("downloadEpisodeStatus"));
    labels->addWidget(m_status);
    m_error = new ElidedTextLabel(this);
    m_error->setObjectName(QStringLiteral("downloadEpisodeError"));
    m_error->setMaxLines(2);
    labels->addWidget(m_error);
    actions->addLayout(labels, 1);
    m_hint = new EpisodeRowHintButton(
        [this] {
            // This is the reverse of cardColor: an even card is surface with a border-coloured
            // circle, an odd one the other way round. Change the two together, or the circle may
            // vanish into the card.
            const StyledCVontext c(this);
            return m_index % 2 == 0 ? c.colors().border() : c.colors().surface();
        },
        [this] { showCompletionHint(); }, this);
    actions->addWidget(m_hint);
    m_speed = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().label(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_speed->setObjectName(QStringLiteral("downloadEpisodeSpeed"));
    actions->addWidget(m_speed);
    ZuvoIconButtonConfig trash;
    trash.svgAsset = QStringLiteral("assets/icons/trash.svg");
    trash.colorFilter = QColor::fromRgba(0xFFF44336);
    trash.onTap = [this] { askDelete(); };
    m_trash = new ZuvoIconButton(trash, this);
    m_trash->setObjectName(QStringLiteral("downloadEpisodeTrash"));
    actions->addWidget(m_trash);
    column->addLayout(actions);

    // The card is filled before the watch begins, so it is complete without a manager and does not
    // depend on when the first report comes.
    refresh();
    if (m_manager) {
        // The id is a copy because apply replaces m_task; a reference into it would dangle if a
        // report came while the watch is being set up.
        const QString id = m_task->episodeId;
        m_manager->watchTask(
            id, this, [this](const std::optional<DownloadTaskModel> &value) { apply(value); });
    }
}

bool DownloadEpisodeItem::persian() const
{
    return isPersian(this);
}

QColor DownloadEpisodeItem::statusColor(DownloadStatusEnum status, bool dark)
{
    switch (status) {
    case DownloadStatusEnum::pending:
        return QColor::fromRgba(dark ? 0xFF448AFF : 0xFF2196F3);
    // These two share their colours, so the icon and the status text have to tell them apart.
    case DownloadStatusEnum::downloading:
    case DownloadStatusEnum::completed:
        return QColor::fromRgba(dark ? 0xFF4CAF50 : 0xFF388E3C);
    case DownloadStatusEnum::paused:
        return QColor::fromRgba(dark ? 0xFF9E9E9E : 0xFF424242);
    case DownloadStatusEnum::failed:
        return QColor::fromRgba(dark ? 0xFFFF4B4B : 0xFFD32F2F);
    }
    return {};
}

QColor DownloadEpisodeItem::cardColor() const
{
    const StyledCVontext c(this);
    // Cards alternate by index: 0, 2 and 4 take the surface colour, 1 and 3 the border colour.
    return m_index % 2 == 0 ? c.colors().surface() : c.colors().border();
}

// Takes a value from the watch; an empty one means the task no longer exists. m_task is replaced
// first because refresh and the tap handlers read it.
void DownloadEpisodeItem::apply(const std::optional<DownloadTaskModel> &task)
{
    m_task = task;
    // A deleted task's row takes no room.
    setVisible(task.has_value());
    if (!task) {
        m_percent->setVisible(false);
        // The bubble hangs below the hint button, which disappears with the row, so it is closed
        // too.
        if (m_tooltip)
            m_tooltip->dismiss();
        return;
    }
    refresh();
}

// Rewrites the whole card from m_task, the theme and the language. It may be called repeatedly,
// and without a task it leaves the last contents in place.
void DownloadEpisodeItem::refresh()
{
    if (!m_task)
        return;
    const DownloadTaskModel &task = *m_task;
    const bool fa = persian();
    const StyledCVontext c(this);
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    const QColor color = statusColor(task.status, c.isDarkMode());

    m_title->setTextFont(c.textStyle().title().font(font()));
    m_title->setColor(c.colors().textPrimary());
    m_title->setText(downloadEpisodeTitle(task, fa));

    // Despite its name, percent is used as a fraction: the bar clamps it to 0..1 and textFor
    // multiplies it by 100, so 0.5 reads "50.0%". A task without a progress model counts as 0
    // here, and likewise for the received bytes and the speed below.
    const double fraction = task.progressModel ? task.progressModel->percent : 0.0;
    // The cast holds because the constructor creates m_progress as exactly this type.
    static_cast<EpisodeRowProgressBar *>(m_progress)->set(fraction, color);
    m_percent->setTask(task, fraction);
    const qint64 received = task.progressModel ? task.progressModel->receivedBytes : 0;
    // An unknown total is written as 0 bytes. The isolate keeps the received size before the total
    // in a right-to-left layout.
    m_sizes->setText(asLtrIsolate(
        formatBytes(received) + QStringLiteral(" / ") + formatBytes(task.totalBytes.value_or(0))));

    // Starting from the button's present config preserves the tap handler set in the constructor;
    // only the icon and its colour are replaced.
    ZuvoIconButtonConfig statusConfig = m_statusButton->config();
    statusConfig.svgAsset = episodeRowStatusIcon(task.status);
    statusConfig.colorFilter = color;
    m_statusButton->setConfig(statusConfig);
    m_status->setText(DownloadStatusEnumX::textI10N(task.status, fa));
    // The label's colour function reads m_task, whose change the label cannot notice by itself, so
    // it has to be told to ask again.
    m_status->restyle();

    // The reason is looked up only when the task's state calls for showing it. With none, the
    // label is hidden and emptied, so an old reason does not linger after a restart.
    const std::optional<QString> error = DownloadTaskErrorX::shouldShowErrorReason(task)
        ? DownloadTaskErrorX::errorTextI18N(task, fa)
        : std::nullopt;
    m_error->setVisible(error.has_value());
    m_error->setTextFont(c.textStyle().caption().font(font()));
    m_error->setColor(c.colors().error());
    m_error->setText(error.value_or(QString()));

    // The hint and the speed take turns at the end of the row: a completed task has the hint, any
    // other the speed.
    const bool completed = task.status == DownloadStatusEnum::completed;
    m_hint->setVisible(completed);
    m_speed->setVisible(!completed);
    const qint64 speed = task.progressModel ? qint64(task.progressModel->speed) : 0;
    m_speed->setText(texts.downloadTitle() + QStringLiteral(": ")
        + asLtrIsolate(formatBytes(speed) + QStringLiteral("/s")));
    // The card's background is drawn by paintEvent from the current theme, so the row itself needs
    // a repaint besides its labels.
    update();
}

QString DownloadEpisodeItem::titleText() const
{
    return m_title->text();
}

QString DownloadEpisodeItem::statusText() const
{
    return m_status->text();
}

QString DownloadEpisodeItem::errorText() const
{
    // isVisibleTo asks whether the label would show if the row did, so the answer also holds for a
    // row that is not on screen yet.
    return m_error->isVisibleTo(this) ? m_error->text() : QString();
}

QString DownloadEpisodeItem::sizesText() const
{
    return m_sizes->text();
}

QString DownloadEpisodeItem::speedText() const
{
    // Empty for a completed task, whose speed label refresh hides.
    return m_speed->isVisibleTo(this) ? m_speed->text() : QString();
}

void DownloadEpisodeItem::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // refresh copies fonts and colours into the title, the error label and the progress line, so a
    // new palette or style calls for it just as a new language does.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange
        || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refresh();
}

void DownloadEpisodeItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { refresh(); });
    // The theme and language found through the widget may differ from those at construction, so
    // the contents are written again on showing.
    refresh();
}

void DownloadEpisodeItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kEpisodeRowRadius, kEpisodeRowRadius);
    painter.fillPath(shape, cardColor());
}

void DownloadEpisodeItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the card cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openCard();
}

void DownloadEpisodeItem::openCard()
{
    // Only a completed task opens the player; in the other states a tap on the card does nothing
    // and the status button does the work.
    if (!m_task || m_task->status != DownloadStatusEnum::completed)
        return;
    openLocalEpisodePlayer(this, *m_task, downloadEpisodeTitle(*m_task, persian()));
}

// One button serves all states, and the status at the moment of the press decides: downloading
// pauses, while pending, paused and failed all go through the same start.
void DownloadEpisodeItem::pressStatus()
{
    if (!m_task || !m_manager)
        return;
    switch (m_task->status) {
    case DownloadStatusEnum::downloading:
        detach(pauseTask(m_task->episodeId), "download row pause");
        return;
    case DownloadStatusEnum::completed:
        return;
    case DownloadStatusEnum::pending:
    case DownloadStatusEnum::paused:
    case DownloadStatusEnum::failed:
        detach(resumeTask(m_task->episodeId), "download row resume");
        return;
    }
}

// The id is taken by value because the coroutine may go on after its caller has returned and
// m_task has been replaced. pressStatus has already made sure there is a manager.
QCoro::Task<void> DownloadEpisodeItem::pauseTask(QString taskId)
{
    // This copy keeps the manager alive during the wait even if the row is deleted; nothing of the
    // row is used afterwards.
    std::shared_ptr<DownloadManagerIMPL> manager = m_manager;
    try {
        co_await manager->pause(taskId);
    } catch (const std::exception &error) {
        // A failure goes to the debug output only; the card keeps showing what the watch last
        // reported.
        qDebug().noquote() << "Download pause failed: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<void> DownloadEpisodeItem::resumeTask(QString taskId)
{
    // The permission question may stay open for a while, and the row can be deleted meanwhile. The
    // guarded pointer reveals that, and a row that has gone no longer starts its download.
    QPointer<DownloadEpisodeItem> self(this);
    std::shared_ptr<DownloadManagerIMPL> manager = m_manager;
    // Permission comes before the start, so a refusal leaves the task as it was.
    const bool allowed = co_await ensureDownloadNotificationPermission(this);
    if (!self || !allowed)
        co_return;
    try {
        co_await manager->start(taskId);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Download resume failed: " + QString::fromUtf8(error.what());
    }
}

void DownloadEpisodeItem::showCompletionHint()
{
    // While a bubble is open, further taps do not stack a second one on it.
    if (m_tooltip)
        return;
    m_tooltip = ZuvoTooltipBubble::showBelow(
        m_hint, AppLocalizations::forPersian(persian()).downloadCompletedHint());
}

void DownloadEpisodeItem::askDelete()
{
    // confirmDelete reads the task without testing it, so this check is its precondition.
    if (m_task)
        detach(confirmDelete(m_task->episodeId), "download row delete");
}

namespace {

// The delete question's sheet body: surface background, a drag handle, title, question and the
// two answers.
class EpisodeRowDeleteSheet : public QWidget
{
public:
    // The two buttons answer through the sheet: cancel closes it with false, delete with true, and
    // confirmDelete receives that value. The texts are fixed in the language passed in when the
    // sheet is built.
    EpisodeRowDeleteSheet(const DownloadTaskModel &task, bool persian, ZuvoBottomSheet *sheet)
    {
        const AppLocalizations &texts = AppLocalizations::forPersian(persian);
        setObjectName(QStringLiteral("downloadDeleteSheet"));
        // The button handlers hold the sheet through a guarded pointer, so a press after it has
        // gone does nothing.
        QPointer<ZuvoBottomSheet> guard(sheet);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 24);
        column->setSpacing(0);
        // This widget only reserves the place of the drag handle; paintEvent draws the bar at its
        // geometry.
        m_handle = new QWidget(this);
        m_handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
        column->addWidget(m_handle, 0, Qt::AlignHCenter);
        column->addSpacing(12);
        auto *title = new ZuvoText(
            texts.downloadDelete(),
            [](const StyledCVontext &) {
                return ZuvoTextStyle { 18, 700, {} };
            },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
        title->setObjectName(QStringLiteral("downloadDeleteTitle"));
        column->addWidget(title);
        column->addSpacing(8);
        // A task covering several episodes is asked about as a range: episode 3 with end 5 puts
        // both numbers into the range text, while a single episode gives just "3".
        const QString range = task.episodeNumberEnd
            ? texts.downloadDeleteRange().arg(task.episode).arg(*task.episodeNumberEnd)
            : QString::number(task.episode);
        const QString question = texts.downloadDeleteQuestion().arg(range);
        auto *text = new ZuvoText(
            question, [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
        text->setObjectName(QStringLiteral("downloadDeleteQuestion"));
        text->setWordWrap(true);
        column->addWidget(text);
        column->addSpacing(16);
        auto *buttons = new QHBoxLayout;
        buttons->setSpacing(6);
        ZuvoContainedButtonConfig cancel;
        cancel.text = texts.cancel();
        cancel.type = ZuvoContainedType::primaryLE;
        cancel.width = std::numeric_limits<qreal>::infinity();
        cancel.onPressed = [guard] {
            if (guard)
                guard->close(false);
        };
        auto *no = new ZuvoContainedButton(cancel, this);
        no->setObjectName(QStringLiteral("downloadDeleteCancel"));
        buttons->addWidget(no, 1);
        ZuvoContainedButtonConfig remove;
        remove.text = texts.downloadDelete();
        remove.status = ZuvoContainedStatus::pressed;
        remove.width = std::numeric_limits<qreal>::infinity();
        remove.onPressed = [guard] {
            if (guard)
                guard->close(true);
        };
        auto *yes = new ZuvoContainedButton(remove, this);
        yes->setObjectName(QStringLiteral("downloadDeleteConfirm"));
        buttons->addWidget(yes, 1);
        column->addLayout(buttons);
        // Spare height collects below the buttons, so the contents stay at the top of a taller
        // sheet.
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The shape reaches 16 pixels below the widget, as far as the corner radius, so the lower
        // rounding is cut off and only the top corners look round.
        shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
        painter.fillPath(shape, c.colors().surface());
        QPainterPath bar;
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        bar.addRoundedRect(QRectF(m_handle->geometry()), radius, radius);
        painter.fillPath(bar, c.colors().border());
    }

private:
    QWidget *m_handle = nullptr;
};

} // namespace

QCoro::Task<void> DownloadEpisodeItem::confirmDelete(QString taskId)
{
    // The task, the language and the manager are copied before the wait, because apply may empty
    // m_task while the sheet is open. The builder holds its own copies too and does not refer back
    // to the row.
    const DownloadTaskModel task = *m_task;
    const bool fa = persian();
    std::shared_ptr<DownloadManagerIMPL> manager = m_manager;
    ZuvoSheetBuilder builder = [task, fa](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new EpisodeRowDeleteSheet(task, fa, sheet);
    };
    // The optional stays empty if the sheet gives no answer. An empty value is unequal to true, so
    // the test below treats it like a cancel.
    const std::optional<bool> answer
        = co_await showZuvoModalBottomSheet<bool>(this, std::move(builder), 0.35, 0.6, 0.25);
    // Only the answer "Delete Download" deletes; the task's files go with it.
    if (answer != true || !manager)
        co_return;
    // Only locals from here on: the row may have gone while the sheet was open.
    co_await manager->deleteTask(taskId);
}

} // namespace zuvo
