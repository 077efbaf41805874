/*
 * Builds and paints the pieces that the birthday sheets have in common. The handle takes two
 * steps: birthdayHandle makes a named, blank widget that reserves the space, and paintBirthdayCard
 * later finds it by that name and draws the bar there. Buttons and texts start without wording, so
 * the caller fills them in, for buttons through setBirthdayButton.
 */
#include "features/profile/widgets/birthday_sheet_parts.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <limits>

namespace zuvo {

std::shared_ptr<IClock> birthdayClockOr(std::shared_ptr<IClock> clock)
{
    return clock ? std::move(clock) : SystemClock::instance();
}

QWidget *birthdayHandle(QWidget *parent)
{
    auto *handle = new QWidget(parent);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
    return handle;
}

void paintBirthdayCard(QWidget *widget, const QRectF &area, bool roundBottom)
{
    const StyledCVontext c(widget);
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Without a round bottom the shape runs 24 past the area, so its lower corners fall outside:
    // an area ending at 300 gets a shape ending at 324, whose curves begin at 300.
    shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, roundBottom ? -0.5 : 24), 24, 24);
    p.fillPath(shape, c.colors().surface());
    p.setPen(QPen(c.colors().border(), 1));
    p.drawPath(shape);
    // The search covers nested children, hence mapTo to bring the handle into this widget's
    // coordinates.
    if (auto *handle = widget->findChild<QWidget *>(QStringLiteral("sheetHandle"))) {
        QColor bar = c.colors().textSecondary();
        bar.setAlphaF(0.35);
        QPainterPath path;
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        path.addRoundedRect(
            QRectF(handle->mapTo(widget, QPoint(0, 0)), handle->size()), radius, radius);
        p.fillPath(path, bar);
    }
}

ZuvoContainedButton *birthdayButton(bool glass, std::function<void()> onPressed, QWidget *parent)
{
    ZuvoContainedButtonConfig config;
    config.size = ZuvoContainedSize::medium;
    config.width = std::numeric_limits<qreal>::infinity();
    config.isGlass = glass;
    if (glass)
        config.type = ZuvoContainedType::primaryLE;
    config.onPressed = std::move(onPressed);
    return new ZuvoContainedButton(config, parent);
}

void setBirthdayButton(ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status)
{
    // Editing a copy keeps the size, type and press handler; an unchanged text and status skip
    // setConfig.
    ZuvoContainedButtonConfig config = button->config();
    if (config.text == text && config.status == status)
        return;
    config.text = text;
    config.status = status;
    button->setConfig(config);
}

ZuvoText *birthdayText(QWidget *parent, ZuvoText::StyleOf style, bool secondary)
{
    auto *text = new ZuvoText(QString(), std::move(style),
        secondary
            ? ZuvoText::ColorOf([](const StyledCVontext &c) { return c.colors().textSecondary(); })
            : ZuvoText::ColorOf([](const StyledCVontext &c) { return c.colors().onBackground(); }),
        parent);
    text->setWordWrap(true);
    return text;
}

} // namespace zuvo
