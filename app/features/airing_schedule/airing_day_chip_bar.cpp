/*
 * Offers the days of a week as a row of chips and reports which one is pressed. A press only calls
 * the callback; the highlight moves when the owner answers with setSelectedDay(). Labels and
 * highlight are fixed when a chip is made, so rebuild() replaces the whole row on a new day, a
 * theme notice or a show.
 */
#include "features/airing_schedule/airing_day_chip_bar.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "l10n/app_localizations.h"
#include "share/catalogue/data/model/airing_day_utils.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace zuvo {

// These strings are keys, not labels: they are compared with the selected day, handed to the
// callback and used as object names, so they stay untranslated.
const QStringList &AiringDayChipBar::chipOrder()
{
    // The week starts on Saturday.
    static const QStringList order { QStringLiteral("Saturday"), QStringLiteral("Sunday"),
        QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
        QStringLiteral("Thursday"), QStringLiteral("Friday") };
    return order;
}

QString AiringDayChipBar::localizedDayLabel(const QString &day, const QWidget *context)
{
    const StyledCVontext ctx(context);
    if (AiringDayUtils::isToday(day))
        return ctx.texts().today();
    // Only the weekday of this date is used, so it does not matter which week it falls in.
    const QDate date = AiringDayUtils::dateForApiDay(day).date();
    return ctx.locale().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

AiringDayChipBar::AiringDayChipBar(
    QString selectedDay, std::function<void(QString)> onSelected, QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selectedDay))
    , m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("airingDayChipBar"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto *panel = new QWidget;
    panel->setAutoFillBackground(false);
    m_row = new QHBoxLayout(panel);
    m_row->setContentsMargins(16, 8, 16, 8);
    m_row->setSpacing(4);
    scroll->setWidget(panel);
    outer->addWidget(scroll);
    rebuild();
}

void AiringDayChipBar::setSelectedDay(const QString &day)
{
    if (day == m_selected)
        return;
    m_selected = day;
    rebuild();
}

void AiringDayChipBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { rebuild(); });
    // Showing again renews the labels, since the day that reads as today may have changed while
    // the bar was hidden.
    rebuild();
}

void AiringDayChipBar::rebuild()
{
    // takeAt() hands over the layout item but not its widget, so each is released separately; the
    // stretches have no widget. The chips go through deleteLater() because a chip's own press can
    // lead here through the callback and setSelectedDay().
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    m_chips.clear();
    // Equal stretches at both ends centre the chips when the panel is wider than the row needs.
    m_row->addStretch(1);
    for (const QString &day : chipOrder()) {
        ZuvoContainedButtonConfig config;
        config.text = localizedDayLabel(day, this);
        config.size = ZuvoContainedSize::verySmall;
        config.fitContent = true;
        const bool selected = day == m_selected;
        config.type = selected ? ZuvoContainedType::Default : ZuvoContainedType::primaryLE;
        config.isGradient = selected;
        // The callback and the day are captured by value, so the chip depends neither on the loop
        // variable nor on the bar's members.
        config.onPressed = [callback = m_onSelected, day] {
            if (callback)
                callback(day);
        };
        auto *chip = new ZuvoContainedButton(std::move(config));
        chip->setObjectName(day);
        m_row->addWidget(chip);
        m_chips << chip;
    }
    m_row->addStretch(1);
    // The vertical scroll bar is off, so the row's height becomes the minimum and the surrounding
    // layout cannot squeeze the chips.
    setMinimumHeight(m_row->sizeHint().height());
}

void AiringDayChipBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().surface());
}

} // namespace zuvo
