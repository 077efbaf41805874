#pragma once
// What the birthday section's sheets and dialogs share: their card with its handle bar, their
// buttons and texts, and the clock they fall back on.
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"

#include <QRectF>
#include <chrono>
#include <functional>
#include <memory>

namespace zuvo {

class IClock;

// How long a sheet takes to follow a change of its content's height.
constexpr auto birthdaySheetResize = std::chrono::milliseconds(220);

// The given clock, or the system's.
std::shared_ptr<IClock> birthdayClockOr(std::shared_ptr<IClock> clock);
// The handle bar's place at the top of a card; the card paints it.
QWidget *birthdayHandle(QWidget *parent);
// The rounded card with its handle bar, over area of widget.
void paintBirthdayCard(QWidget *widget, const QRectF &area, bool roundBottom);
ZuvoContainedButton *birthdayButton(bool glass, std::function<void()> onPressed, QWidget *parent);
void setBirthdayButton(
    ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status);
// A wrapping text in the primary or the secondary text colour.
ZuvoText *birthdayText(QWidget *parent, ZuvoText::StyleOf style, bool secondary);

} // namespace zuvo
