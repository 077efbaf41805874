/*
 * A painted drop-down field: a label line above a rounded box with the current text and an arrow.
 * A left click or one of the opening keys pops up a menu with a checkable action per category;
 * picking one stores the value, repaints and then calls the callback. Setting the value from
 * outside repaints without the callback, so an owner can write the value back from that callback
 * without a loop.
 */
#include "features/tickets/widgets/ticket_category_picker.h"

#include "core/extension/extensions.h"
#include "core/widgets/rtl.h"
#include "core/widgets/themed_menu.h"
#include "core/widgets/zuvo_svg.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

namespace {
constexpr int kLabelHeight = 22;
constexpr int kFieldHeight = 48;
constexpr qreal kPickerRadius = 12;
constexpr int kCategoryPickerPadding = 14;
constexpr int kCategoryPickerArrow = 18;
} // namespace

TicketCategoryPicker::TicketCategoryPicker(std::optional<TicketCategory> value,
    std::function<void(TicketCategory)> onChanged, QString label, QWidget *parent)
    : QWidget(parent)
    , m_value(value)
    , m_onChanged(std::move(onChanged))
    , m_label(std::move(label))
{
    // Takes focus by click and by Tab; without focus the key handler would not be reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TicketCategoryPicker::setValue(std::optional<TicketCategory> value)
{
    m_value = value;
    update();
}

QString TicketCategoryPicker::displayedText() const
{
    return m_value ? ticketCategoryLabel(*m_value, StyledCVontext(this).texts()) : m_label;
}

QSize TicketCategoryPicker::sizeHint() const
{
    return { 320, kLabelHeight + kFieldHeight };
}

QMenu *TicketCategoryPicker::openMenu()
{
    // A disabled picker opens nothing, so callers must expect a null menu.
    if (!isEnabled())
        return nullptr;
    QMenu *menu = newThemedMenu(this);
    menu->setLayoutDirection(layoutDirection());
    const StyledCVontext context(this);
    for (TicketCategory category : ticket_category::values()) {
        QAction *action = menu->addAction(ticketCategoryLabel(category, context.texts()));
        action->setCheckable(true);
        // An empty value equals no category, so nothing is checked before the first choice.
        action->setChecked(m_value == category);
        connect(action, &QAction::triggered, this, [this, category] {
            // Stored before the callback runs, so value() already gives the new category there.
            // Picking the checked category again still calls the callback.
            m_value = category;
            update();
            if (m_onChanged)
                m_onChanged(category);
        });
    }
    menu->setMinimumWidth(width());
    // popup returns at once, so the menu is handed back while it is still open.
    menu->popup(mapToGlobal(QPoint(0, height())));
    return menu;
}

void TicketCategoryPicker::paintEvent(QPaintEvent *)
{
    const StyledCVontext context(this);
    const AppColors &colors = context.colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont labelFont = context.textStyle().label().font(font());
    painter.setFont(labelFont);
    painter.setPen(colors.textSecondary());
    const QRect labelRect(0, 0, width(), kLabelHeight);
    painter.drawText(labelRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, m_label);

    // The half pixel inset puts the 1 pixel border on whole pixels: at width 320 it runs from 0.5
    // to 319.5.
    const QRectF field(0.5, kLabelHeight + 0.5, width() - 1, kFieldHeight - 1);
    QPainterPath shape;
    shape.addRoundedRect(field, kPickerRadius, kPickerRadius);
    painter.fillPath(shape, colors.surface());
    painter.setPen(QPen(hasFocus() ? colors.primary() : colors.border(), 1));
    painter.drawPath(shape);

    // At width 320 the arrow starts at x = 288 and y = 37, before mirroring.
    const QRect arrow = mirrored(this,
        QRect(width() - kCategoryPickerPadding - kCategoryPickerArrow,
            kLabelHeight + (kFieldHeight - kCategoryPickerArrow) / 2, kCategoryPickerArrow,
            kCategoryPickerArrow));
    paintZuvoSvg(
        painter, arrow, QStringLiteral("assets/icons/arrow_down.svg"), colors.textSecondary());

    // Three paddings are taken off: before the text, between text and arrow, and after the arrow.
    // At width 320 the text runs from 14 to 274, and the arrow starts at 288.
    const QRect text = mirrored(this,
        QRect(kCategoryPickerPadding, kLabelHeight,
            width() - 3 * kCategoryPickerPadding - kCategoryPickerArrow, kFieldHeight));
    painter.setFont(context.textStyle().body().font(font()));
    painter.setPen(m_value && isEnabled() ? colors.textPrimary() : colors.textSecondary());
    const QString shown
        = painter.fontMetrics().elidedText(displayedText(), Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, shown);
}

void TicketCategoryPicker::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openMenu();
}

void TicketCategoryPicker::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Down) {
        openMenu();
        return;
    }
    // Other keys go to the base class, so that a parent can still receive them.
    QWidget::keyPressEvent(event);
}

} // namespace zuvo
