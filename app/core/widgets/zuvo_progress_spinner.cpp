/*
 * Draws either a turning arc or a still arc whose length follows a given progress. Setting the
 * progress, showing and hiding all lead to updateTurning(), which starts or stops the timer; the
 * timer's callback only asks for a repaint. The angle is worked out from the clock while painting,
 * so late or dropped frames do not slow the ring, and the time already turned is kept so that it
 * resumes where it stopped.
 */
#include "core/widgets/zuvo_progress_spinner.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "style/app_colors.h"

#include <QPainter>
#include <algorithm>

namespace zuvo {

namespace {

const ZuvoProgressSpinnerStyle &spinnerStyle()
{
    return ZuvoProgressSpinnerStyle::standard();
}

} // namespace

ZuvoProgressSpinnerConfig ZuvoProgressSpinnerConfig::small()
{
    ZuvoProgressSpinnerConfig config;
    config.size = spinnerStyle().smallSize;
    config.stroke = spinnerStyle().smallStroke;
    return config;
}

ZuvoProgressSpinner::ZuvoProgressSpinner(QWidget *parent)
    : ZuvoProgressSpinner(ZuvoProgressSpinnerConfig(), parent)
{ }

ZuvoProgressSpinner::ZuvoProgressSpinner(ZuvoProgressSpinnerConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // Must come before createTimer(): the timer and the elapsed time are both taken from this
    // clock.
    if (!m_config.clock)
        m_config.clock = SystemClock::instance();
    setFixedSize(m_config.size, m_config.size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer = m_config.clock->createTimer(true, [this] { update(); });
}

ZuvoProgressSpinner::~ZuvoProgressSpinner() = default;

QSize ZuvoProgressSpinner::sizeHint() const
{
    return { m_config.size, m_config.size };
}

void ZuvoProgressSpinner::setProgress(std::optional<qreal> progress)
{
    m_progress = progress;
    updateTurning();
    update();
}

bool ZuvoProgressSpinner::isTurning() const
{
    return m_timer->isActive();
}

void ZuvoProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTurning();
}

void ZuvoProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTurning();
}

// Turns only while it can be seen and shows no still progress.
void ZuvoProgressSpinner::updateTurning()
{
    const bool turning = isVisible() && !m_progress;
    // Without this return, a repeated call while turning would overwrite m_startedMs and lose the
    // time turned since then.
    if (turning == m_timer->isActive())
        return;
    const qint64 now = m_config.clock->monotonicMs();
    if (turning) {
        m_startedMs = now;
        m_timer->start(spinnerStyle().frame);
    } else {
        // Adds the run that ends here: started at 1000 and stopped at 1450, it adds 450 ms to the
        // total.
        m_turnedMs += now - m_startedMs;
        m_timer->stop();
    }
}

qreal ZuvoProgressSpinner::turn() const
{
    const qint64 period = spinnerStyle().period.count();
    qint64 turned = m_turnedMs;
    if (m_timer->isActive())
        turned += m_config.clock->monotonicMs() - m_startedMs;
    // Whole turns drop out first: with a period of 1000 ms, say, 2250 ms leaves 250, which is 90
    // degrees.
    return qreal(turned % period) * 360 / qreal(period);
}

// The ring turns clockwise in both directions, as a clock's hands do: it has no reading order
// to follow.
void ZuvoProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_config.stroke;
    // The pen is centred on the arc, so the square is one stroke smaller: a 40 pixel widget with a
    // stroke of 4 gives a side of 36, starting at 2.
    const qreal side = std::min(width(), height()) - stroke;
    const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
    const QColor color = m_config.color.value_or(StyledCVontext(this).colors().primary());
    p.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles anticlockwise from three o'clock in sixteenths of a degree: a negative
    // span runs clockwise.
    if (m_progress) {
        // Progress outside 0..1 is drawn as the nearer end; 0.5 draws half of pullArcDegrees.
        const qreal part = std::clamp(*m_progress, 0.0, 1.0);
        p.drawArc(ring, 90 * 16, -qRound(part * spinnerStyle().pullArcDegrees * 16));
        return;
    }
    // 90 degrees is the top, and subtracting moves the start clockwise: a quarter turn gives 0,
    // three o'clock.
    p.drawArc(ring, qRound((90 - turn()) * 16), -spinnerStyle().arcDegrees * 16);
}

} // namespace zuvo
