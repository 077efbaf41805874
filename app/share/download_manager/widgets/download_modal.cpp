/*
 * Builds the download sheet from a few members and rebuilds it whole when the links, the server
 * list, the chosen server or the theme changes. rebuild() turns the holder's link state into a
 * spinner, a retry button, a notice, or the server chips and quality rows. A chip's signal changes
 * the server and rebuilds; a row's signal hands the selection to the callback, which closes the
 * sheet with it. Sizes come from coroutines that can outlast the rows they were started for, so
 * they are kept by link and pushed into the rows showing that link when they arrive.
 */
#include "share/download_manager/widgets/download_modal.h"

#include "core/db/settings_readers.h"
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/utils/format_bytes.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_svg.h"
#include "l10n/app_localizations.h"
#include "share/download_manager/download_manager.h"
#include "share/playback/data/repository/player_servers_repository.h"
#include "style/app_colors.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// A wrapped label aligns by the direction of its own text: a Latin title in Persian would start
// at the left. The start side is the layout's.
class DownloadModalLabel : public QLabel
{
public:
    DownloadModalLabel(const QString &text, QWidget *parent)
        : QLabel(text, parent)
    {
        // Sets the first alignment, since a label whose direction stays as it was created gets no
        // change event.
        placeAtStart();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange)
            placeAtStart();
    }

private:
    void placeAtStart()
    {
        // AlignAbsolute stops Qt from mirroring left and right in a right-to-left layout. Without
        // it the AlignRight picked here would be flipped back to the left.
        setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
            | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    }
};

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new DownloadModalLabel(text, parent);
    // QLabel by default guesses the format from the text, so a title containing something like
    // tags would be shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Lays its children in rows that wrap, 4 pixels apart both ways, from the reading side.
class ChipWrap : public QWidget
{
public:
    using QWidget::QWidget;

    bool hasHeightForWidth() const override { return true; }
    // Measuring and placing share place(), so the height reported to the layout matches the rows
    // that resizeEvent() then lays out.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return { 300, heightForWidth(300) }; }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Returns the height the children need at this width, and moves them only if asked. With width
    // 300 and children 120, 120 and 100 wide, all 32 high, the first two start at 0 and 124; the
    // third would end at 348, so it starts a new row at y 36 and the result is 68.
    int place(int width, bool move) const
    {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        int x = 0;
        int y = 0;
        int line = 0;
        // Children come in the order the parent holds them, so the chips follow the order in which
        // rebuild() creates them.
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QSize size = child->sizeHint();
            // The x > 0 test keeps a child wider than the whole row where it is; wrapping it would
            // only add a gap above it.
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + 4;
                line = 0;
            }
            // In right-to-left layouts x counts from the right edge: at width 300, a child 120
            // wide with x 124 gets its left side at 56.
            if (move)
                child->setGeometry(
                    rtl ? width - x - size.width() : x, y, size.width(), size.height());
            x += size.width() + 4;
            line = std::max(line, size.height());
        }
        return y + line;
    }
};

// Draws a padlock outline into the box: the body fills the lower 55 percent, and the shackle is a
// half circle with two short legs down to the body. The painter's pen and brush are restored for
// the caller.
void drawLock(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setPen(QPen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    const QRectF body(
        box.left(), box.top() + box.height() * 0.45, box.width(), box.height() * 0.55);
    p.drawRoundedRect(body, 1.5, 1.5);
    const QRectF shackle(
        box.left() + box.width() * 0.2, box.top(), box.width() * 0.6, box.height() * 0.8);
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle, here the upper
    // one. The legs start at the middle of the shackle's box, where the arc ends.
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
    p.drawLine(
        QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
    p.restore();
}

} // namespace

// ---- Server chip -------------------------------------------------------------------------

DownloadServerChip::DownloadServerChip(const PlayerServerModel &server, QString name, bool selected,
    bool selectable, bool locked, QWidget *parent)
    : QWidget(parent)
    , m_server(server)
    , m_name(std::move(name))
    , m_selected(selected)
    , m_selectable(selectable)
    , m_locked(locked)
{
    setCursor(selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// An empty text means there is no badge; sizeHint() and paintEvent() both test for that.
QString DownloadServerChip::badgeText() const
{
    return m_server.isHalfPrice ? StyledCVontext(this).texts().settingsHalfPrice() : QString();
}

// Must reserve the widths that paintEvent() takes: 12 pixels of padding at each end, 8 before the
// badge and 10 inside it, and 4 plus 12 for the lock. A name 60 wide with a badge text 30 wide and
// a lock gives 24 + 60 + 48 + 16 = 148.
QSize DownloadServerChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    int width = 24 + metrics.horizontalAdvance(m_name);
    if (!badgeText().isEmpty()) {
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * 0.75);
        width += 8 + QFontMetrics(small).horizontalAdvance(badgeText()) + 10;
    }
    if (m_locked)
        width += 16;
    return { width, std::max(32, metrics.height() + 14) };
}

void DownloadServerChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext styled(this);
    const AppColors &colors = styled.colors();
    // The opacity applies to everything painted after it, so the name, badge and lock fade
    // together with the box.
    if (!m_selectable)
        p.setOpacity(0.4);
    // Half a pixel inwards puts the middle of the 1 pixel outline on pixel centres and keeps it
    // inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = colors.surface();
    QColor edge = colors.border();
    if (m_selected) {
        fill = colors.primary();
        fill.setAlphaF(0.15);
        edge = colors.primary();
    }
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRectF content = box.adjusted(12, 0, -12, 0);
    const QColor text = m_selected ? colors.primary() : colors.textPrimary();
    // Cuts a slot off the reading side of the space left and shrinks that space, so the order of
    // the calls is the order of the parts. From a content of 12 to 88, taking 60 yields 12 to 72
    // left to right, or 28 to 88 right to left.
    auto take = [&](qreal width) {
        QRectF slot = content;
        if (rtl) {
            slot.setLeft(content.right() - width);
            content.setRight(slot.left());
        } else {
            slot.setWidth(width);
            content.setLeft(slot.right());
        }
        return slot;
    };
    p.setPen(text);
    const qreal nameWidth = QFontMetrics(font()).horizontalAdvance(m_name);
    p.drawText(take(nameWidth), Qt::AlignCenter, m_name);
    if (!badgeText().isEmpty()) {
        // The returned slot is dropped on purpose: this call only moves past the gap.
        take(8);
        QFont small = font();
        small.setPointSizeF(font().pointSizeF() * 0.75);
        p.setFont(small);
        const qreal badgeWidth = QFontMetrics(small).horizontalAdvance(badgeText()) + 10;
        QRectF badge = take(badgeWidth);
        // The slot is as tall as the chip. Moving its top and then fixing the height leaves a
        // badge 18 high, 9 on each side of the middle.
        badge.setTop(box.center().y() - 9);
        badge.setHeight(18);
        QColor green = colors.success();
        p.setPen(Qt::NoPen);
        green.setAlphaF(0.18);
        p.setBrush(green);
        p.drawRoundedRect(badge, 9, 9);
        p.setPen(colors.success());
        p.drawText(badge, Qt::AlignCenter, badgeText());
        p.setFont(font());
    }
    if (m_locked) {
        take(4);
        const QRectF slot = take(12);
        drawLock(p, QRectF(slot.left(), box.center().y() - 6, 11, 12), colors.textSecondary());
    }
}

// Acts on release inside the chip, so a press can be taken back by dragging off it. The chip does
// not change its own look; the dialog rebuilds with the new selection.
void DownloadServerChip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selectable && rect().contains(event->pos()))
        emit chosen(m_server.id);
}

// ---- Quality row -------------------------------------------------------------------------

DownloadQualityRow::DownloadQualityRow(QString quality, QString link, QWidget *parent)
    : QWidget(parent)
    , m_quality(std::move(quality))
    , m_link(std::move(link))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(52);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 14, 0);
    layout->setSpacing(10);
    ZuvoSvgOptions icon;
    icon.color = StyledCVontext(this).colors().primary();
    icon.size = 22;
    layout->addWidget(zuvoSVG(QStringLiteral("assets/icons/document-download.svg"), this, icon));
    layout->addWidget(boldLabel(m_quality, this));
    layout->addStretch(1);
    // Has to come after the icon, the label and the stretch: setSizeText() treats these first
    // three items as fixed and replaces what follows them. The row starts with the spinner.
    setSizeText(std::nullopt);
}

void DownloadQualityRow::setSizeText(std::optional<QString> text)
{
    m_sizeText = std::move(text);
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // The size slot and the arrow are the last two items; rebuilt on every change.
    while (layout->count() > 3) {
        // Later items move down, so index 3 is taken again until none is left. takeAt() only
        // detaches the item, and deleting a widget item does not delete its widget, hence two
        // deletes.
        QLayoutItem *item = layout->takeAt(3);
        delete item->widget();
        delete item;
    }
    // The two characters around the size are Unicode's left-to-right isolate and its end mark,
    // which keep the number before its unit inside right-to-left text.
    if (m_sizeText) {
        // Sizes read left to right in both directions.
        QLabel *size = boldLabel(QChar(0x2066) + *m_sizeText + QChar(0x2069), this);
        size->setObjectName(QStringLiteral("downloadSize"));
        layout->addWidget(size);
    } else {
        layout->addWidget(new ZuvoProgressSpinner(ZuvoProgressSpinnerConfig::small(), this));
    }
    const bool rtl = StyledCVontext(this).getLocaleDirectionRTL();
    ZuvoSvgOptions arrow;
    arrow.color = StyledCVontext(this).colors().textSecondary();
    arrow.size = 18;
    layout->addWidget(zuvoSVG(rtl ? QStringLiteral("assets/icons/arrow-left2.svg")
                                  : QStringLiteral("assets/icons/arrow-right2.svg"),
        this, arrow));
}

void DownloadQualityRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors &colors = StyledCVontext(this).colors();
    p.setPen(QPen(colors.border(), 1));
    p.setBrush(colors.surface());
    // The box leaves 3.5 pixels free above and below, so in a row 52 high it is 45 high and
    // neighbours stay visibly apart.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 3.5, -0.5, -3.5), 12, 12);
}

void DownloadQualityRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit tapped();
}

// ---- The dialog --------------------------------------------------------------------------

DownloadModal::DownloadModal(Config config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(10);
    // The last known servers come first, so that the first rebuild() already has a selection. The
    // fetch started at the end replaces them when it succeeds.
    applyServers(m_config.lastServers);
    if (m_config.holder)
        connect(m_config.holder, &DownloadLinksHolder::linksChanged, this, &DownloadModal::rebuild);
    rebuild();
    if (m_config.servers)
        detach(loadServers(), "download servers");
}

void DownloadModal::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built before it had a themed root: texts and arrows follow the language once shown.
    followTheme(this, [this] { rebuild(); });
    rebuild();
}

// Read anew on each call, so a changed status takes effect at the next rebuild or choice of
// server.
bool DownloadModal::isPremium() const
{
    return SettingsReaders::premiumStatus();
}

// Replaces the offered servers and picks the selection again: the holder's stored server if it is
// offered and canSelect() allows it, otherwise the first one allowed. If none is, the selection
// stays empty and rebuild() shows no quality rows.
void DownloadModal::applyServers(const QList<PlayerServerModel> &list)
{
    // A server without an id is dropped because an empty m_selected stands for no selection.
    auto offered = [](const QList<PlayerServerModel> &from) {
        QList<PlayerServerModel> kept;
        for (const PlayerServerModel &server : from)
            if (server.isSelectable && !server.id.isEmpty())
                kept.append(server);
        return kept;
    };
    m_offered = offered(list);
    // An empty list, or one with nothing offerable, falls back to the built-in servers.
    if (m_offered.isEmpty())
        m_offered = offered(PlayerServerModel::builtIn());
    const std::optional<QString> stored
        = m_config.holder ? m_config.holder->lastServer() : std::nullopt;
    const bool premium = isPremium();
    m_selected.clear();
    if (stored && !stored->isEmpty())
        for (const PlayerServerModel &server : std::as_const(m_offered))
            if (server.id == *stored && PlayerServerModel::canSelect(server, premium))
                m_selected = server.id;
    if (m_selected.isEmpty())
        for (const PlayerServerModel &server : std::as_const(m_offered))
            if (PlayerServerModel::canSelect(server, premium)) {
                m_selected = server.id;
                break;
            }
}

QCoro::Task<void> DownloadModal::loadServers()
{
    QPointer self(this);
    // This copy keeps the repository alive until its answer is in, even if the dialog and its
    // config are gone by then.
    const std::shared_ptr<IPlayerServersRepository> servers = m_config.servers;
    try {
        const QList<PlayerServerModel> list = co_await servers->getServers();
        // The dialog may have been destroyed during the wait, so no member may be touched before
        // this check.
        if (!self)
            co_return;
        applyServers(list);
        rebuild();
    } catch (const std::exception &error) {
        // A failed fetch only leaves a log line; the servers applied earlier stay on offer.
        qDebug().noquote() << QString::fromLatin1("Download servers catalog failed: ")
                + QString::fromUtf8(error.what());
    }
}

QList<DownloadServerChip *> DownloadModal::chips() const
{
    return findChildren<DownloadServerChip *>();
}

QList<DownloadQualityRow *> DownloadModal::rows() const
{
    return findChildren<DownloadQualityRow *>();
}

std::optional<QString> DownloadModal::sizeText(const QString &link) const
{
    // A missing key and a key without a value differ: the first is a size not known yet and leaves
    // the spinner turning, the second is a probe that failed.
    if (!m_sizes.contains(link))
        return std::nullopt;
    const std::optional<qint64> size = m_sizes.value(link);
    return size ? formatBytes(*size) : QStringLiteral("-");
}

void DownloadModal::chooseServer(const QString &id)
{
    if (id == m_selected)
        return;
    // An id that is not offered or not allowed is ignored, even though unselectable chips send no
    // signal. rebuild() must not change m_offered, because this loop is still walking it.
    for (const PlayerServerModel &server : std::as_const(m_offered))
        if (server.id == id && PlayerServerModel::canSelect(server, isPremium())) {
            m_selected = id;
            rebuild();
        }
}

// The server is remembered here and not when its chip is tapped, so trying out servers and
// dismissing the sheet stores nothing.
void DownloadModal::choose(const QString &quality, const QString &link)
{
    if (m_chosen)
        return;
    if (m_config.holder)
        m_config.holder->rememberServer(m_selected);
    // Set before the callback runs, so a second tap while the sheet is closing cannot report
    // another selection.
    m_chosen = true;
    if (m_config.onChosen)
        m_config.onChosen(DownloadSelection { link, quality, m_selected });
}

QCoro::Task<void> DownloadModal::probe(QString link)
{
    QPointer self(this);
    // rebuild() calls this for each row it creates, so links already measured or being measured
    // return at once. The link is marked as loading before the wait for the same reason.
    if (m_sizes.contains(link) || m_loading.contains(link) || !m_config.probeSize)
        co_return;
    m_loading.insert(link);
    std::optional<qint64> size;
    try {
        size = co_await m_config.probeSize(link);
    } catch (const std::exception &) { }
    if (!self)
        co_return;
    // A failed probe is remembered too: it shows "-" and is not tried again.
    m_sizes.insert(link, size);
    m_loading.remove(link);
    // Rows are looked up only now, since a rebuild may have replaced those present when the probe
    // began. If none shows the link, the stored size is used once its server is chosen again.
    for (DownloadQualityRow *row : rows())
        if (row->link() == link)
            row->setSizeText(sizeText(link));
}

// Empties the layout and fills it with one of four views: loading, failed, no quality, or the full
// choice. The first three return early.
void DownloadModal::rebuild()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Deletion is deferred because a rebuild can start from a chip's own signal, and deleting
        // the chip at once would destroy it inside its mouse handler. Stretches have no widget,
        // only the item to delete.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    const DownloadLinksState state
        = m_config.holder ? m_config.holder->linksState() : DownloadLinksState {};
    const AppLocalizations &texts = StyledCVontext(this).texts();
    if (state.kind == DownloadLinksState::Kind::loading) {
        m_layout->addStretch(1);
        m_layout->addWidget(new ZuvoProgressSpinner(this), 0, Qt::AlignCenter);
        m_layout->addStretch(1);
        return;
    }
    if (state.kind == DownloadLinksState::Kind::failure) {
        ZuvoContainedButtonConfig retry;
        retry.text = texts.tryAgain();
        retry.size = ZuvoContainedSize::medium;
        // The button's handler holds a guarded pointer and a copy of the text instead of the
        // dialog, so it does nothing if the holder is gone. A new links state comes back through
        // linksChanged.
        QPointer<DownloadLinksHolder> holder = m_config.holder;
        const QString jsonPlayer = m_config.jsonPlayer;
        retry.onPressed = [holder, jsonPlayer] {
            if (holder)
                holder->requestLinks(jsonPlayer);
        };
        m_layout->addStretch(1);
        m_layout->addWidget(new ZuvoContainedButton(retry, this), 0, Qt::AlignCenter);
        m_layout->addStretch(1);
        return;
    }
    if (state.links.listQuality().isEmpty()) {
        auto *none = new QLabel(texts.downloadNoQuality(), this);
        none->setTextFormat(Qt::PlainText);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(22, 22, 22, 22);
        m_layout->addWidget(none);
        return;
    }
    m_layout->addWidget(boldLabel(m_config.title, this));
    m_layout->addWidget(boldLabel(texts.downloadSelectServer(), this));
    auto *wrap = new ChipWrap(this);
    const bool premium = isPremium();
    for (const PlayerServerModel &server : std::as_const(m_offered)) {
        const bool selectable = PlayerServerModel::canSelect(server, premium);
        const QString name = PlayerServerModel::displayName(
            server, [&texts](qint64 order) { return texts.server(int(order)); });
        // The lock shows only where premium is what is missing. A server refused for another
        // reason is dimmed without one.
        auto *chip = new DownloadServerChip(server, name, server.id == m_selected, selectable,
            server.vipOnly && !selectable && !premium, wrap);
        connect(chip, &DownloadServerChip::chosen, this, &DownloadModal::chooseServer);
    }
    m_layout->addWidget(wrap);
    m_layout->addWidget(boldLabel(texts.downloadSelectQuality(), this));
    // With no server the user may choose there is nothing to offer or probe.
    if (!m_selected.isEmpty()) {
        // Each map is read as a single pair of quality and link, so it must not be empty.
        for (const QMap<QString, QString> &entry : state.links.listQualityWithDl(m_selected)) {
            const QString quality = entry.firstKey();
            const QString link = entry.first();
            auto *row = new DownloadQualityRow(quality, link, this);
            // A size found earlier shows at once; otherwise the spinner stays until the probe
            // started below reports.
            row->setSizeText(sizeText(link));
            connect(row, &DownloadQualityRow::tapped, this,
                [this, quality, link] { choose(quality, link); });
            m_layout->addWidget(row);
            detach(probe(link), "download size probe");
        }
    }
    m_layout->addStretch(1);
}

// ---- Opening the sheet -------------------------------------------------------------------

QCoro::Task<std::optional<DownloadSelection>> showDownloadModal(DownloadLinksHolder *holder,
    QWidget *context, IDownloadManager *manager, QString jsonPlayer, QString title,
    std::shared_ptr<IPlayerServersRepository> servers, QList<PlayerServerModel> lastServers)
{
    DownloadModal::Config config;
    config.holder = holder;
    config.servers = std::move(servers);
    config.lastServers = std::move(lastServers);
    config.jsonPlayer = std::move(jsonPlayer);
    config.title = std::move(title);
    // The probe holds a plain pointer, so the manager must outlive the dialog. Without a manager
    // no sizes are probed.
    if (manager)
        config.probeSize = [manager](QString link) { return manager->getFileSize(link); };
    ZuvoSheetBuilder builder = [config](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        // The shared config is copied and then given a callback tied to this one sheet. The guard
        // turns a choice into nothing if the sheet is already destroyed.
        DownloadModal::Config bound = config;
        QPointer<ZuvoBottomSheet> guard(sheet);
        bound.onChosen = [guard](const DownloadSelection &selection) {
            if (guard)
                guard->close(QVariant::fromValue(selection));
        };
        return new DownloadModal(std::move(bound));
    };
    co_return co_await showZuvoModalBottomSheet<DownloadSelection>(
        context, std::move(builder), 0.7, 0.7, 0.3);
}

} // namespace zuvo
