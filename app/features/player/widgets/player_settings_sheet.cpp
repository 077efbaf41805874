/*
 * Builds the whole panel once, in the constructor, from the Fields it is given: a header, then
 * quality, server and speed chips in grids inside a scroll area. A chip's click goes to the
 * matching callback in m_fields, and nothing here writes the choice back or rebuilds the chips, so
 * new values need a new panel. The server section is left out entirely unless showServers agrees.
 * The sheet paints the rounded surface itself, which is why the scroll area and its content have
 * to stay transparent.
 */
#include "features/player/widgets/player_settings_sheet.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_svg.h"
#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_settings_chip.h"
#include "style/control_styles.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

QLabel *settingsSectionTitle(const QString &text, QWidget *parent, int pixelSize = 13)
{
    auto *label = new QLabel(text, parent);
    // Keeps a text that contains angle brackets from being read as markup.
    label->setTextFormat(Qt::PlainText);
    // At the start of the panel's line: a label would otherwise take its side from its text.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter
        | (parent->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    // AlignAbsolute above stops Qt from swapping left and right a second time in a right-to-left
    // label. The side is chosen once from the parent, so the parent's direction must be settled
    // before a title is made.
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    return label;
}

// Chips in rows of up to `perRow`.
QGridLayout *chipRows()
{
    // Has no parent yet; the column takes ownership when the caller adds it with addLayout.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    return grid;
}

// Fills row by row: with three per row, index 5 lands in row 1, column 2. Callers pass the size of
// their chip list before appending, so the index is that of the chip being added.
void place(QGridLayout *grid, QWidget *chip, int index, int perRow = 4)
{
    grid->addWidget(chip, index / perRow, index % perRow);
}

QIcon lockIcon()
{
    QPixmap picture(QSize(24, 24));
    // A new pixmap's pixels are undefined until filled.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2.5));
    // Angles count in sixteenths of a degree, so this is the upper half of the ellipse. It ends at
    // y = 9 on both sides, and the two lines carry the shackle down to the body's top at 11.
    p.drawArc(QRectF(7, 3, 10, 12), 0, 180 * 16);
    p.drawLine(QPointF(7, 9), QPointF(7, 11));
    p.drawLine(QPointF(17, 9), QPointF(17, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(4, 11, 16, 11), 2, 2);
    return QIcon(picture);
}

} // namespace

const QList<double> &PlayerSettingsSheet::speeds()
{
    // These values have exact binary forms, so the constructor can compare them with the current
    // speed by ==. A speed outside the list leaves all speed chips unselected.
    static const QList<double> values { 0.5, 0.75, 1.0, 1.25, 1.5, 2.0 };
    return values;
}

QString PlayerSettingsSheet::speedChipLabel(double speed)
{
    return speed == 1.0 ? QStringLiteral("1.0x") : speedLabel(speed);
}

PlayerSettingsSheet::PlayerSettingsSheet(Fields fields, QWidget *parent)
    : QWidget(parent)
    , m_fields(std::move(fields))
{
    // The order below matters: the direction is set before the content is built, because the
    // section titles read it from their parent while being created.
    setObjectName(QStringLiteral("PlayerSettingsSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    // A dialog over the player rather than a part of its screen: it reads in the interface's
    // direction while the player around it stays left to right.
    setLayoutDirection(QGuiApplication::layoutDirection());
    const StyledCVontext context(parent);
    const AppLocalizations &texts = context.texts();
    // The content scrolls when the player is too short for it.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The content takes the viewport's width, so it scrolls vertically and the horizontal bar can
    // stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;}"
        "QScrollBar:vertical{width:6px;background:transparent;margin:12px 2px 12px 0;}"
        "QScrollBar::handle:vertical{background:rgba(255,255,255,70);border-radius:2px;"
        "min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    m_content = new QWidget(m_scroll);
    m_scroll->setWidget(m_content);
    // The panel paints its own surface behind the scrolled content.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must come after setWidget, which turns the content's background filling on.
    m_content->setAutoFillBackground(false);
    frame->addWidget(m_scroll);
    QWidget *body = m_content;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(18, 10, 18, 18);
    column->setSpacing(10);
    auto *handle = new QWidget(body);
    handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
    handle->setStyleSheet(QStringLiteral("background:rgba(255,255,255,70);border-radius:%1px;")
                              .arg(ZuvoBottomSheetStyle::standard().handleRadius));
    column->addWidget(handle, 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    ZuvoSvgOptions gearLook;
    gearLook.color = SettingsChip::selectedAccent;
    gearLook.size = 18;
    // The gear leads the title in its reading direction.
    QWidget *gear = zuvoSVG(QStringLiteral("assets/icons/setting.svg"), body, gearLook);
    QLabel *heading = settingsSectionTitle(texts.settingsPlayerSettings(), body, 16);
    header->addWidget(gear);
    header->addWidget(heading);
    // Takes up the spare width, keeping gear and title together at the start of the line.
    header->addStretch(1);
    column->addLayout(header);

    column->addWidget(settingsSectionTitle(texts.settingsQuality(), body));
    auto *qualities = chipRows();
    // The label doubles as the identifier: it marks the selected chip and is what the callback
    // receives.
    for (const QString &label : m_fields.qualityLabels) {
        QAbstractButton *chip
            = new SettingsChip(label, label == m_fields.selectedQualityLabel, true, body);
        // Captures the label by value, as the loop's reference does not outlive the constructor.
        // Listening to clicked rather than toggled means a click on the current choice is reported
        // as well.
        connect(chip, &QAbstractButton::clicked, this, [this, label] {
            // Calling an empty std::function would throw, so a missing callback makes the click do
            // nothing here.
            if (m_fields.onQualitySelected)
                m_fields.onQualitySelected(label);
        });
        place(qualities, chip, int(m_qualityChips.size()));
        m_qualityChips << chip;
    }
    column->addLayout(qualities);

    if (showServers()) {
        column->addWidget(settingsSectionTitle(texts.settingsServer(), body));
        auto *servers = chipRows();
        for (const PlayerServerModel &server : visibleServers()) {
            // A server that cannot be selected still gets its chip, drawn faded; a disabled button
            // emits no clicked on a mouse press.
            const bool enabled = PlayerServerModel::canSelect(server, m_fields.isVip);
            const QString label = PlayerServerModel::displayName(
                server, [&texts](qint64 order) { return texts.server(int(order)); });
            auto *chip
                = new SettingsChip(label, server.id == m_fields.selectedServerId, enabled, body);
            if (server.isHalfPrice)
                chip->setMark(texts.settingsHalfPrice());
            // The lock stands for the VIP condition alone: a server disabled for some other reason
            // is faded without it.
            if (!enabled && server.vipOnly && !m_fields.isVip)
                chip->setIcon(lockIcon());
            const QString id = server.id;
            connect(chip, &QAbstractButton::clicked, this, [this, id] {
                if (m_fields.onServerSelected)
                    m_fields.onServerSelected(id);
            });
            // Three per row here and for the speeds, against four for the qualities; the six
            // speeds fill two rows.
            place(servers, chip, int(m_serverChips.size()), 3);
            m_serverChips << chip;
        }
        column->addLayout(servers);
    }

    column->addWidget(settingsSectionTitle(texts.playerPlaybackSpeed(), body));
    auto *rates = chipRows();
    for (double speed : speeds()) {
        QAbstractButton *chip
            = new SettingsChip(speedChipLabel(speed), speed == m_fields.speed, true, body);
        connect(chip, &QAbstractButton::clicked, this, [this, speed] {
            if (m_fields.onSpeedSelected)
                m_fields.onSpeedSelected(speed);
        });
        place(rates, chip, int(m_speedChips.size()), 3);
        m_speedChips << chip;
    }
    column->addLayout(rates);
    setMaximumWidth(380);
}

// Asks the content directly, since a scroll area limits its own hint to a size based on the font
// height and would understate a long panel.
QSize PlayerSettingsSheet::sizeHint() const
{
    // All of the content; the modal bounds the height and the rest scrolls.
    return m_content->sizeHint();
}

// A missing list counts as an empty one. The given order is kept, and with it the order of the
// chips.
QList<PlayerServerModel> PlayerSettingsSheet::visibleServers() const
{
    QList<PlayerServerModel> out;
    for (const PlayerServerModel &server : m_fields.servers.value_or(QList<PlayerServerModel> {}))
        if (server.showInPlayerSettings())
            out << server;
    return out;
}

// Needs all three: a server to show, a known current server and a callback to report to. With
// servers given but no selectedServerId, the section stays hidden.
bool PlayerSettingsSheet::showServers() const
{
    return !visibleServers().isEmpty() && m_fields.selectedServerId.has_value()
        && bool(m_fields.onServerSelected);
}

// The corners outside the 16 pixel radius are left unpainted, so what lies behind the panel shows
// there.
void PlayerSettingsSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Opaque, so no overlay under the panel shows through it.
    p.setBrush(QColor(22, 22, 28));
    p.drawRoundedRect(rect(), 16, 16);
}

} // namespace zuvo
