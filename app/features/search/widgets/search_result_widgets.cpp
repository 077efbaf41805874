/*
 * Provides three pieces for search results: rows of placeholder cards, a thin running bar and a
 * header line cut to its width. The placeholder widget leaves its height and layout to a sliver,
 * which it replaces when the column count changes. The bar runs a timer between show and hide;
 * each tick moves a phase that painting turns into a position. The header fits its text again
 * after every resize and font change.
 */
#include "features/search/widgets/search_result_widgets.h"

#include "core/extension/extensions.h"
#include "core/widgets/anime_grid/anime_grid_shimmer.h"
#include "style/app_colors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTimerEvent>

namespace zuvo {

SearchShimmerRows::SearchShimmerRows(int rows, QWidget *parent)
    : QWidget(parent)
    , m_rows(rows)
{
    setObjectName(QStringLiteral("searchShimmerRows"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rebuild();
}

SearchShimmerRows::~SearchShimmerRows() = default;

void SearchShimmerRows::rebuild()
{
    // The number of cards follows from the columns: 3 rows at 4 columns make 12 cards. The
    // constructor comes through here, so the size methods can rely on m_sliver being set.
    const int columns = SearchAnimeGridShimmer::defaultCrossAxisCount(this);
    if (m_sliver && m_sliver->metrics().columns == columns)
        return;
    delete m_sliver;
    m_sliver
        = new SearchAnimeGridShimmerSliver(m_rows * columns, columns, this, std::nullopt, this);
    updateGeometry();
}

int SearchShimmerRows::heightForWidth(int width) const
{
    return int(std::ceil(m_sliver->extent(width)));
}

QSize SearchShimmerRows::sizeHint() const
{
    // Measures for at least 300, so a widget that has no real width yet does not ask for the
    // height of a very narrow grid.
    return { 300, heightForWidth(std::max(300, width())) };
}

void SearchShimmerRows::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The column count may differ by the time the widget is shown. This has to come before the
    // layout call, as it may replace the sliver.
    rebuild();
    m_sliver->layoutVisible(this, 0, width(), height());
}

void SearchShimmerRows::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_sliver->layoutVisible(this, 0, width(), height());
}

// ---------------------------------------------------------------------------------------------

SearchProgressBar::SearchProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("searchProgressBar"));
    setFixedHeight(2);
}

void SearchProgressBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_timer)
        m_timer = startTimer(16);
}

void SearchProgressBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_timer)
        killTimer(m_timer);
    // Zero stands for no timer, which lets the next show event start one and keeps a repeated show
    // event from starting a second.
    m_timer = 0;
}

void SearchProgressBar::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timer)
        return;
    // The phase wraps at 1, so a full run takes about 84 ticks, or 1.3 seconds at 16 ms each.
    m_phase = std::fmod(m_phase + 0.012, 1.0);
    update();
}

void SearchProgressBar::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    QPainter p(this);
    QColor track = context.colors().primary();
    track.setAlphaF(0.2);
    p.fillRect(rect(), track);
    const qreal segment = width() * 0.3;
    // The segment starts just outside the left edge and leaves at the right: at width 100 it is 30
    // wide, and x goes from -30 through 35 at phase 0.5 towards 100.
    qreal x = -segment + (width() + segment) * m_phase;
    // Mirrors the run for right-to-left: at width 100 an x of -30 becomes 100, so the segment
    // enters from the right.
    if (isRightToLeft())
        x = width() - x - segment;
    p.fillRect(QRectF(x, 0, segment, height()), context.colors().primary());
}

SearchResultsHeader::SearchResultsHeader(
    QString query, Line line, StyleOf style, ColorOf color, QWidget *parent)
    : ZuvoText(QString(), std::move(style), std::move(color), parent)
    , m_query(std::move(query))
    , m_line(std::move(line))
{
    // The line takes the width it is given, however long the query: the text is cut to it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fit();
}

void SearchResultsHeader::resizeEvent(QResizeEvent *event)
{
    ZuvoText::resizeEvent(event);
    fit();
}

void SearchResultsHeader::changeEvent(QEvent *event)
{
    ZuvoText::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void SearchResultsHeader::fit()
{
    const QString whole = m_line(bidiIsolated(m_query));
    const QFontMetricsF metrics(font());
    const qreal room = contentsRect().width();
    // Without a usable width, as before the first layout, the whole line is set; the next resize
    // fits it.
    if (m_query.isEmpty() || room <= 0 || metrics.horizontalAdvance(whole) <= room) {
        // Text that is already right is left alone, so a fit inside a resize or font event causes
        // no needless new layout.
        if (text() != whole)
            setText(whole);
        return;
    }
    // Measures the words around the query by leaving the query empty: with 200 of room and 80 for
    // the words, the query is cut to 120. If the words alone are too wide, the query gets 0.
    const qreal around = metrics.horizontalAdvance(m_line(QString()));
    const QString cut = metrics.elidedText(m_query, Qt::ElideMiddle, std::max(0.0, room - around));
    // Isolated after the cut, so the isolation marks are not part of the text being shortened.
    const QString shown = m_line(bidiIsolated(cut));
    if (text() != shown)
        setText(shown);
}

} // namespace zuvo
