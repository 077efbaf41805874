/*
 * Draws the building blocks of the search home view: a trending row with a title and a search
 * icon, and a titled grid of genre chips or shimmer boxes. The controls hold no search state; a
 * chip reports a tap or key press through a callback, which the genres section binds to its genre.
 * Colours and font sizes are read from the styled context at the time of drawing or measuring. The
 * genres section positions its children by hand, so its height calculation and its placement have
 * to use the same constants.
 */
#include "features/search/widgets/search_controls.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

ZuvoSvgOptions searchControlIcon(qreal size, std::optional<QColor> color)
{
    ZuvoSvgOptions options;
    options.size = size;
    options.color = color;
    return options;
}

namespace {

constexpr qreal kChipRadius = 14;
constexpr qreal kSidePadding = 16;
constexpr qreal kTitleTop = 24;
constexpr qreal kTitleGap = 16;

// Recognises the large text style by its title size, so another style with the same title size
// counts as large too.
bool searchLargeText(const StyledCVontext &context)
{
    return context.textStyle().title().pixelSize == LargeTextStyle::instance().title().pixelSize;
}

// One genre: the accent red at 20% over a hairline of the same colour, the label bold and
// centred on one line.
class SearchGenreChip : public QWidget
{
public:
    SearchGenreChip(QString label, std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("searchGenreChip"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_label);
        // Lets the Tab key reach the chip, which keyPressEvent() then activates.
        setFocusPolicy(Qt::TabFocus);
    }
    QString label() const { return m_label; }
    // The label as drawn, cut to the chip's width.
    QString shownLabel() const
    {
        // The 16 is the 8 pixel inset that paintEvent() leaves on either side: a chip 100 wide
        // offers its label 84. Change both together.
        return elidedIsolated(m_label, QFontMetricsF(labelFont()), width() - 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext context(this);
        const QColor accent = context.colors().secondary();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = accent;
        fill.setAlphaF(0.2);
        p.setBrush(fill);
        p.setPen(QPen(accent, 0.3));
        // The inset is half of the 0.3 pen, which keeps the outer half of the stroke inside the
        // widget.
        p.drawRoundedRect(
            QRectF(rect()).adjusted(0.15, 0.15, -0.15, -0.15), kChipRadius, kChipRadius);
        p.setFont(labelFont());
        p.setPen(accent);
        p.drawText(QRectF(rect()).adjusted(8, 0, -8, 0), Qt::AlignCenter | Qt::TextSingleLine,
            shownLabel());
        paintFocusRing(p, this, QRectF(rect()), kChipRadius);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the chip and released outside it does nothing, and neither
        // does a chip without a callback.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // A key that does not press a control goes on to QWidget, so that the parent can still
        // handle it.
        if (pressesControl(event) && m_onTap)
            m_onTap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    // Shared by measuring and painting; with two different fonts the label would be cut at the
    // wrong width.
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(StyledCVontext(this).textStyle().bodyStrong().pixelSize);
        f.setWeight(QFont::Bold);
        return f;
    }

    QString m_label;
    std::function<void()> m_onTap;
};

} // namespace

// ---------------------------------------------------------------------------------------------

ItemTrending::ItemTrending(QString title, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
{
    setObjectName(QStringLiteral("itemTrending"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    m_text = new ZuvoText(
        m_title,
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { searchLargeText(c) ? 24 : 16, 700, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    // Keeps a title that contains markup characters from being rendered as rich text.
    m_text->setTextFormat(Qt::PlainText);
    row->addWidget(m_text, 1);
    auto *icon = new ZuvoSvg(
        QStringLiteral("assets/icons/search-normal.svg"), searchControlIcon(20), this);
    row->addWidget(icon);
}

QSize ItemTrending::sizeHint() const
{
    // From the token's font, so the card is tall enough before its label has restyled itself.
    const StyledCVontext context(this);
    const QFont title = ZuvoTextStyle { searchLargeText(context) ? 24 : 16, 700, {} }.font(font());
    // The taller of the text and the 20 pixel icon, plus the 16 pixel margins above and below: a
    // font 19 high gives 20 + 32 = 52.
    return { 200, std::max(QFontMetrics(title).height(), 20) + 32 };
}

QSize ItemTrending::minimumSizeHint() const
{
    // Equal to the size hint, so a layout does not squeeze the row below its text and margins.
    return sizeHint();
}

void ItemTrending::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(context.colors().surface());
    p.setPen(QPen(context.colors().border(), 0.5));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
}

// ---------------------------------------------------------------------------------------------

SearchGenresSection::SearchGenresSection(QList<GenreModel> genres, bool loading,
    std::function<void(const GenreModel &)> onSelected, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchGenresSection"));
    // Left empty here; showEvent() sets the text in the current language.
    m_title = new ZuvoText(
        QString(),
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { searchLargeText(c) ? 18 : 14, 500, {} };
        },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    m_title->setObjectName(QStringLiteral("searchGenresTitle"));
    // Shimmer boxes stand in only while there is nothing to show; genres already at hand stay
    // visible during a reload.
    m_placeholders = loading && genres.isEmpty();
    if (m_placeholders) {
        // Twelve boxes fill whole rows at each possible column count: 4 rows of 3, 3 rows of 4 or
        // 2 rows of 6.
        for (int i = 0; i < 12; ++i)
            m_cells << new ZuvoShimmerBox(std::nullopt, cellHeight, kChipRadius, this);
    } else {
        for (const GenreModel &genre : genres)
            m_cells << new SearchGenreChip(
                genre.label,
                [onSelected, genre] {
                    // The callback and the genre are held by copy, so the chip does not depend on
                    // the list passed to the constructor.
                    if (onSelected)
                        onSelected(genre);
                },
                this);
    }
}

QWidget *SearchGenresSection::titleView() const
{
    return m_title;
}

int SearchGenresSection::crossAxisCount(const QWidget *context)
{
    const StyledCVontext styled(context);
    return styled.isDesktop() ? 6 : styled.isTablet() ? 4 : 3;
}

// Rounds up, so a started row counts: 13 cells in 6 columns give (13 + 5) / 6 = 3. No cells give
// 0.
int SearchGenresSection::rows() const
{
    const int columns = crossAxisCount(this);
    return (int(m_cells.size()) + columns - 1) / columns;
}

// The width is ignored, because cells have a fixed height and the column count follows the device
// class. The sum has to match place(): top, title, gap, rows with the spacing between them, and
// the bottom padding.
int SearchGenresSection::heightForWidth(int) const
{
    const int titleHeight = m_title->sizeHint().height();
    int h = int(kTitleTop) + titleHeight;
    const int r = rows();
    // Without cells both the gap under the title and the rows are left out, which also avoids a
    // negative spacing term.
    if (r > 0)
        h += int(kTitleGap) + r * cellHeight + (r - 1) * spacing;
    return h + int(kSidePadding);
}

QSize SearchGenresSection::sizeHint() const
{
    return { 300, heightForWidth(300) };
}

void SearchGenresSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The text comes before place(), which reads the title's height to find the top of the grid.
    m_title->setText(StyledCVontext(this).texts().genres());
    place();
}

void SearchGenresSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Lays out the title and the cells in reading order, row by row, from the current width.
void SearchGenresSection::place()
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal inner = width() - 2 * kSidePadding;
    const int titleHeight = m_title->sizeHint().height();
    m_title->setGeometry(int(kSidePadding), int(kTitleTop), int(inner), titleHeight);
    const int columns = crossAxisCount(this);
    // The width left after the gaps between columns, shared equally; 3 columns have 2 gaps.
    const qreal cellWidth = (inner - (columns - 1) * spacing) / columns;
    const qreal top = kTitleTop + titleHeight + kTitleGap;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        const qreal x = kSidePadding + column * (cellWidth + spacing);
        QRectF cell(x, top + row * (cellHeight + spacing), cellWidth, cellHeight);
        // Mirrors the cell within the full width: in a section 400 wide, a cell from 16 to 120
        // moves to 280 to 384, which keeps the 16 pixel margin on the right.
        if (rtl)
            cell.moveLeft(width() - cell.right());
        // Rounding comes last, and each position is computed from its index, so fractions do not
        // add up along a row.
        m_cells.at(i)->setGeometry(cell.toRect());
    }
}

} // namespace zuvo
