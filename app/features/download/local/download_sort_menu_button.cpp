/*
 * Paints a three-bar sort icon and pops up a menu of sort modes when a left click is released on
 * it. A choice goes out through the config's callback and does not change the current mode here;
 * setCurrent does that, and the next openMenu reads it. The menu is built anew at each opening, so
 * its labels, direction and checked entry belong to that moment.
 */
#include "features/download/local/download_sort_menu_button.h"

#include "core/extension/extensions.h"
#include "core/widgets/themed_menu.h"
#include "features/download/local/download_list_sort.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace zuvo {

namespace {
constexpr int kSortMenuButtonSize = 40;
constexpr int kSortMenuItemHeight = 48;
} // namespace

DownloadSortMenuButton::DownloadSortMenuButton(Config config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setObjectName(QStringLiteral("downloadSortMenu"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kSortMenuButtonSize, kSortMenuButtonSize);
    refreshTooltip();
}

QList<DownloadListSortMode> DownloadSortMenuButton::offeredModes() const
{
    return m_config.modes.isEmpty() ? downloadEpisodeSortModes() : m_config.modes;
}

QSize DownloadSortMenuButton::sizeHint() const
{
    return { kSortMenuButtonSize, kSortMenuButtonSize };
}

void DownloadSortMenuButton::refreshTooltip()
{
    setToolTip(StyledCVontext(this).texts().downloadSortTooltip());
}

void DownloadSortMenuButton::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The tooltip is text kept on the widget, so it must be set again; the menu's labels are
    // looked up at the next opening.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refreshTooltip();
}

QMenu *DownloadSortMenuButton::openMenu()
{
    // Deferred deletion lets an earlier menu finish an event it may still be handling.
    if (m_menu)
        m_menu->deleteLater();
    const StyledCVontext ctx(this);
    const bool persian = isPersian(this);
    m_menu = newThemedMenu(this,
        QStringLiteral("QMenu::item { min-height: %1px; padding: 0 16px; }")
            .arg(kSortMenuItemHeight));
    m_menu->setObjectName(QStringLiteral("downloadSortMenuList"));
    m_menu->setLayoutDirection(ctx.getLocaleDirection());
    for (const DownloadListSortMode mode : offeredModes()) {
        QAction *action = m_menu->addAction(downloadListSortLabel(mode, persian));
        action->setData(int(mode));
        action->setCheckable(true);
        // An empty current mode equals none of the offered ones, so nothing is checked then.
        action->setChecked(m_config.current == mode);
        // A current mode outside the offered ones leaves the menu without a selection.
        if (m_config.current == mode)
            m_menu->setActiveAction(action);
        connect(action, &QAction::triggered, this, [this, mode] {
            if (m_config.onSelected)
                m_config.onSelected(mode);
        });
    }
    // The menu hangs below the icon. In right-to-left its left edge meets the icon's; otherwise
    // the right edges meet, so a 200 pixel menu starts at 40 - 200 = -160. The width is asked for
    // after the entries are added, since they determine it.
    QPoint at = mapToGlobal(QPoint(ctx.getLocaleDirectionRTL() ? 0 : width(), height()));
    if (!ctx.getLocaleDirectionRTL())
        at.rx() -= m_menu->sizeHint().width();
    m_menu->popup(at);
    return m_menu;
}

void DownloadSortMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openMenu();
}

void DownloadSortMenuButton::paintEvent(QPaintEvent *)
{
    // Three bars, shortest last: the usual picture of sorting.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    QPen pen(m_config.iconColor.value_or(ctx.colors().textPrimary()), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // The bars fill an 18 by 12 box around the centre: in the 40 pixel button left is 11 and top
    // 14, with lines at y 14, 20 and 26. In right-to-left the 6 pixel bar starts at 11 + 18 - 6 =
    // 23, so the bars end together at 29.
    const qreal left = width() / 2.0 - 9;
    const qreal top = height() / 2.0 - 6;
    const bool rtl = ctx.getLocaleDirectionRTL();
    const qreal lengths[] = { 18, 12, 6 };
    for (int i = 0; i < 3; ++i) {
        const qreal y = top + i * 6;
        const qreal start = rtl ? left + 18 - lengths[i] : left;
        painter.drawLine(QPointF(start, y), QPointF(start + lengths[i], y));
    }
}

} // namespace zuvo
