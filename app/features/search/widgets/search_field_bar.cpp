/*
 * Builds a search bar whose parts report to its owner through four optional callbacks and
 * otherwise keep themselves in step. The text in the line edit drives the clear button, while the
 * bloc's filter state drives the badge. The rounded frame is a plain widget painted from the bar's
 * event filter, so its outline can follow the line edit's focus. Painted parts read the theme's
 * colours at each paint, but the line edit and the search icon hold copies, so restyle has to run
 * again after a theme change.
 */
#include "features/search/widgets/search_field_bar.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "features/search/bloc/search_bloc.h"
#include "features/search/widgets/search_controls.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace zuvo {

namespace {

constexpr int kFieldBarSide = 16;

// The red dot with a close mark on the filter button while a filter is active.
class FilterBadge : public QWidget
{
public:
    FilterBadge(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("searchFilterBadge"));
        setFixedSize(16, 16);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The disc is 14 across inside the 16 square, and the mark runs from 5.5 to 10.5 on both
        // axes, so both are centred on 8.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().error());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
        p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

SearchFieldBar::SearchFieldBar(SearchBloc *bloc, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("searchFieldBar"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(kFieldBarSide, 24, kFieldBarSide, 24);
    m_frame = new QWidget(this);
    outer->addWidget(m_frame);
    auto *row = new QHBoxLayout(m_frame);
    setStartEndMargins(row, m_frame, 14, 0, 4, 0);
    row->setSpacing(8);
    m_icon = new ZuvoSvg(
        QStringLiteral("assets/icons/search-normal.svg"), searchControlIcon(20), m_frame);
    row->addWidget(m_icon);
    m_edit = new QLineEdit(m_frame);
    m_edit->setObjectName(QStringLiteral("searchField"));
    // The only outline is the one drawn around m_frame in eventFilter.
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_edit->installEventFilter(this);
    // textEdited fires for the user's edits only, so text set from code is not reported back as
    // typing.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_actions.onEdited)
            m_actions.onEdited(text);
    });
    row->addWidget(m_edit, 1);
    ZuvoIconButtonConfig clear;
    clear.svgAsset = QStringLiteral("assets/icons/close-circle.svg");
    // The bar does not empty the field itself: that is left to onClear, and the button then hides
    // through textChanged.
    clear.onTap = [this] {
        if (m_actions.onClear)
            m_actions.onClear();
        // The next keys typed belong to the emptied field: the button hides as the text goes,
        // and the focus would move on to the filter button.
        m_edit->setFocus(Qt::OtherFocusReason);
    };
    m_clear = new ZuvoIconButton(std::move(clear), m_frame);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    // A click leaves the focus in the field; Tab still reaches the button.
    m_clear->setFocusPolicy(Qt::TabFocus);
    // textChanged is not emitted for the initial empty text, so the starting state is set by hand.
    m_clear->hide();
    row->addWidget(m_clear);
    // The clear button shows while the field holds text, typed or set.
    connect(m_edit, &QLineEdit::textChanged, this,
        [this](const QString &text) { m_clear->setVisible(!text.isEmpty()); });
    // A host without a layout, so that the badge can lie over the button; both are positioned by
    // hand in its 48 by 48 square.
    m_filterHost = new QWidget(m_frame);
    m_filterHost->setObjectName(QStringLiteral("searchFilterHost"));
    m_filterHost->setFixedSize(48, 48);
    ZuvoIconButtonConfig filter;
    filter.svgAsset = QStringLiteral("assets/icons/filter.svg");
    filter.onTap = [this] {
        if (m_actions.onFilters)
            m_actions.onFilters();
    };
    m_filter = new ZuvoIconButton(std::move(filter), m_filterHost);
    m_filter->setObjectName(QStringLiteral("searchFilterButton"));
    m_filter->setGeometry(0, 0, 48, 48);
    m_badge = new FilterBadge(
        [this] {
            if (m_actions.onClearFilters)
                m_actions.onClearFilters();
        },
        m_filterHost);
    m_badge->hide();
    row->addWidget(m_filterHost);
    // With the 24 margins above and below, the bar comes to 100 in height.
    m_frame->setFixedHeight(52);
    m_frame->installEventFilter(this);
    placeBadge();
    alignText();
    // Bound last, because setBadgeVisible dereferences m_badge.
    bloc->selectWith([](const SearchState &state) { return state.filters.hasActiveFilters(); },
        this, &SearchFieldBar::setBadgeVisible);
}

QWidget *SearchFieldBar::clearButton() const
{
    return m_clear;
}

QWidget *SearchFieldBar::filterButton() const
{
    return m_filter;
}

void SearchFieldBar::setTexts(const AppLocalizations &t)
{
    m_edit->setPlaceholderText(t.searchHint());
    m_clear->setToolTip(t.clearSearch());
    m_filter->setToolTip(t.filters());
    m_badge->setToolTip(t.clearFilters());
}

void SearchFieldBar::setBadgeVisible(bool visible)
{
    m_badge->setVisible(visible);
    // The badge and the filter button are overlapping siblings; raising keeps the badge on top,
    // where it is seen and gets the clicks.
    m_badge->raise();
}

void SearchFieldBar::restyle()
{
    const StyledCVontext context(this);
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Text, context.colors().textPrimary());
    palette.setColor(QPalette::PlaceholderText, context.colors().textSecondary());
    // A transparent base lets the surface colour painted on m_frame show behind the text.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_edit->setPalette(palette);
    QFont f = m_edit->font();
    f.setPixelSize(context.textStyle().body().pixelSize);
    m_edit->setFont(f);
    m_icon->setOptions(searchControlIcon(20, context.colors().textSecondary()));
}

bool SearchFieldBar::eventFilter(QObject *watched, QEvent *event)
{
    // The outline colour depends on the field's focus, but a focus change repaints only the field,
    // so the frame is asked to repaint too. The event still goes on to the field.
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_frame->update();
    if (watched == m_frame && event->type() == QEvent::Paint) {
        const StyledCVontext context(this);
        QPainter p(m_frame);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(context.colors().surface());
        p.setPen(
            QPen(m_edit->hasFocus() ? context.colors().secondary() : context.colors().border(), 1));
        // The half pixel inset centres the 1 wide pen on whole pixels, which keeps the line sharp
        // and inside the frame.
        p.drawRoundedRect(QRectF(m_frame->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        // Returning true ends the frame's own paint handling; its children are painted afterwards,
        // on top of this.
        return true;
    }
    return false;
}

void SearchFieldBar::paintEvent(QPaintEvent *)
{
    // Opaque: the list scrolls under the pinned field.
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

void SearchFieldBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void SearchFieldBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        placeBadge();
        alignText();
    }
}

void SearchFieldBar::alignText()
{
    // AlignAbsolute stops Qt from mirroring left and right in a right-to-left layout, which would
    // undo the side chosen here.
    m_edit->setAlignment(
        Qt::AlignAbsolute | Qt::AlignVCenter | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
}

void SearchFieldBar::placeBadge()
{
    // The top right corner of the filter button in both directions.
    m_badge->move(48 - m_badge->width() - 2, 2);
}

} // namespace zuvo
