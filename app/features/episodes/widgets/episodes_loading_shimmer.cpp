#include "features/episodes/widgets/episodes_loading_shimmer.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_shimmer.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// Without a width the horizontal size is left to the caller, as the cards do. Fractions are cut
// off, not rounded: a width of 89.6 becomes 89 pixels.
ZuvoShimmerBox *episodesShimmerBox(
    std::optional<qreal> width, qreal height, qreal radius, QWidget *parent)
{
    auto *shape = new ZuvoShimmerBox(width, height, radius, parent);
    if (width)
        shape->setFixedWidth(int(*width));
    shape->setFixedHeight(int(height));
    return shape;
}

class EpisodeRowShimmer : public QWidget
{
public:
    EpisodeRowShimmer(qreal rowHeight, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("_EpisodeRowShimmer"));
        setFixedHeight(int(rowHeight));
        // These sizes are provisional: resizeEvent() gives the four shapes their real geometry,
        // which depends on the card's width.
        m_thumb = episodesShimmerBox({}, 0, 16, this);
        m_title = episodesShimmerBox({}, 16, 6, this);
        m_subtitle = episodesShimmerBox({}, 12, 6, this);
        m_footer = episodesShimmerBox({}, 12, 6, this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().surface());
        p.drawRoundedRect(rect(), 16, 16);
    }
    // Places the shapes by hand instead of through a layout. A card 360 wide and 102 high has
    // inner = 328, so the thumbnail is 85.28 by 63.96, cut to 85 by 63, at x 16 and y 19. The text
    // column then starts at 109.28 with 234.72 to spare, and the title takes 0.45 * 328 = 147
    // pixels of it.
    void resizeEvent(QResizeEvent *) override
    {
        const qreal inner = width() - 32;
        const qreal thumbWidth = std::clamp(0.26 * inner, 44.0, 88.0);
        const qreal thumbHeight = thumbWidth * 3 / 4;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        auto place = [&](QWidget *w, qreal x, qreal y, qreal wd, qreal h) {
            // Right to left mirrors x across the card: the 85.28 thumbnail of a 360 card lands at
            // 360 - 16 - 85.28, so 258.
            const int left = rtl ? int(width() - x - wd) : int(x);
            w->setFixedSize(int(wd), int(h));
            // The pulsing shape inside keeps the height it was made with.
            if (auto *shape = w->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                shape->setFixedHeight(int(h));
            w->move(left, int(y));
        };
        place(m_thumb, 16, (height() - thumbHeight) / 2, thumbWidth, thumbHeight);
        const qreal columnX = 16 + thumbWidth + 8;
        const qreal columnWidth = std::max(0.0, width() - 16 - columnX);
        place(m_title, columnX, 16, std::min(0.45 * inner, columnWidth), 16);
        place(m_subtitle, columnX, 36, std::min(0.28 * inner, columnWidth), 12);
        // Measured from the bottom edge, so the footer follows the card height: y is 74 in a 102
        // card and 106 in a 134 one.
        place(m_footer, columnX, height() - 16 - 12, std::min(0.55 * inner, columnWidth), 12);
    }

private:
    QWidget *m_thumb;
    QWidget *m_title;
    QWidget *m_subtitle;
    QWidget *m_footer;
};

} // namespace

EpisodesLoadingShimmer::EpisodesLoadingShimmer(int rows, bool showChips, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("episodesLoadingShimmer"));
    const StyledCVontext context(parent ? parent : this);
    const bool large = !context.isMobile();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto *list = new QWidget(scroll);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto *header = new QWidget(list);
    header->setObjectName(QStringLiteral("episodesShimmerHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(episodesShimmerBox(64, 16, 6, header));
    headerRow->addStretch(1);
    if (showChips) {
        const qreal chipHeight = large ? 42 : 32;
        m_chips << episodesShimmerBox(89.6, chipHeight, 16, header)
                << episodesShimmerBox(76.8, chipHeight, 16, header);
        for (QWidget *chip : m_chips)
            headerRow->addWidget(chip);
    }
    column->addWidget(header);
    // The header has to go in before the rows: header() reads index 0 and applyFormFactor() skips
    // it with mid(1).
    m_entries << header;
    for (int i = 0; i < rows; ++i) {
        auto *row = new EpisodeRowShimmer(large ? 134 : 102, list);
        column->addWidget(row);
        m_entries << row;
    }
    // Takes up spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(list);
}

// Setting a fixed height that is already in place changes nothing in Qt, so running this on every
// resize is cheap. With the chips turned off, m_chips is empty and the first loop does nothing.
void EpisodesLoadingShimmer::applyFormFactor()
{
    const bool large = !StyledCVontext(this).isMobile();
    for (QWidget *chip : m_chips)
        chip->setFixedHeight(large ? 42 : 32);
    for (QWidget *row : m_entries.mid(1))
        row->setFixedHeight(large ? 134 : 102);
}

void EpisodesLoadingShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    applyFormFactor();
}

void EpisodesLoadingShimmer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyFormFactor();
}

} // namespace zuvo
