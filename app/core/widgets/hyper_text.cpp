/*
 * Draws a text whose letters after the first begin as random capitals and settle from left to
 * right, driven by a timer. The first show starts a run; ticks rebuild the shown letters, and
 * painting lays them out in cells whose widths also add up to the size hint. The first tick of a
 * later run also starts an animation that blends the previous letters into the new ones while the
 * ticks go on.
 */
#include "core/widgets/hyper_text.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

namespace zuvo {

namespace {
const ZuvoTextEffectStyle &hyperTextStyle()
{
    return ZuvoTextEffectStyle::standard();
}

// Makes one entry per QChar, so an index into the text is also an index into the shown letters;
// tick() relies on that.
QStringList lettersOf(const QString &text)
{
    QStringList letters;
    for (QChar c : text)
        letters << QString(c);
    return letters;
}
} // namespace

// The letters are split from m_text, not from the parameter, which has been moved from by then;
// m_text must therefore stay declared before m_displayText.
HyperText::HyperText(
    QString text, std::chrono::milliseconds duration, ZuvoTextStyle style, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_duration(duration)
    , m_style(std::move(style))
    , m_displayText(lettersOf(m_text))
    , m_random(QRandomGenerator::securelySeeded())
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &HyperText::tick);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool HyperText::isRunning() const
{
    return m_timer->isActive();
}

void HyperText::startRun()
{
    m_iterations = 0;
    m_timer->stop();
    m_timerRun = ++m_runId;
    // The first run is the one the control is built with: nothing to fade from.
    if (m_shownRun == 0)
        m_shownRun = m_runId;
    // At least 1 ms, because a zero interval would fire on every pass of the event loop.
    m_timer->start(
        std::max<qint64>(1, m_duration.count() / hyperTextStyle().hyperTicksPerDuration));
}

void HyperText::tick()
{
    const qreal count = m_text.size();
    if (m_iterations < count && m_timerRun == m_runId) {
        const QStringList before = m_displayText;
        for (int i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == QLatin1Char(' '))
                m_displayText[i] = QStringLiteral(" ");
            else if (i > m_iterations)
                m_displayText[i] = QString(QChar(u'A' + m_random.bounded(26)));
            else
                m_displayText[i] = QString(m_text.at(i));
        }
        // Holds only on the first tick of a rerun; before still has the letters shown until then,
        // which the fade starts from.
        if (m_shownRun != m_timerRun) {
            m_shownRun = m_timerRun;
            startCrossFade(before);
        }
        // Letters differ in width and the size policy is fixed, so the layout has to ask for the
        // size hint again.
        updateGeometry();
        update();
        m_iterations += hyperTextStyle().hyperStep;
        return;
    }
    m_timer->stop();
    if (m_timerRun == m_runId) {
        m_displayText = lettersOf(m_text);
        updateGeometry();
        update();
    }
}

void HyperText::startCrossFade(const QStringList &from)
{
    m_fadingFrom = from;
    m_crossFade = 0;
    // Stopping also deletes the old animation, and stopping it midway does not emit finished, so
    // the letters just stored are not cleared.
    if (m_fade)
        m_fade->stop();
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(int(hyperTextStyle().hyperFade.count()));
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_crossFade = v.toReal();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        m_crossFade = 1;
        m_fadingFrom.clear();
        // Cells may have been held wide by the old letters and can shrink now.
        updateGeometry();
        update();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QString HyperText::fadingFrom(int i) const
{
    return i >= 0 && i < m_fadingFrom.size() ? m_fadingFrom.at(i) : QString();
}

void HyperText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the widget again after hiding it does not replay the effect.
    if (!m_started) {
        m_started = true;
        startRun();
    }
}

QFont HyperText::styledFont() const
{
    QFont f = m_style.font(font());
    return f;
}

// A letter takes its own width; while it fades, the wider of what it leaves and what it shows.
int HyperText::cellWidth(const QFontMetrics &metrics, int i) const
{
    int w = metrics.horizontalAdvance(m_displayText.at(i));
    if (m_crossFade < 1 && i < m_fadingFrom.size())
        w = std::max(w, metrics.horizontalAdvance(m_fadingFrom.at(i)));
    return w;
}

QSize HyperText::sizeHint() const
{
    const QFontMetrics fm(styledFont());
    int w = 0;
    for (int i = 0; i < m_displayText.size(); ++i)
        w += cellWidth(fm, i);
    return QSize(w, fm.height());
}

void HyperText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(styledFont());
    p.setPen(m_style.color.value_or(StyledCVontext(this).colors().textPrimary()));
    const QFontMetrics fm(styledFont());
    // The product name reads left to right in both languages.
    int x = 0;
    for (int i = 0; i < m_displayText.size(); ++i) {
        const int w = cellWidth(fm, i);
        const QRect cell(x, 0, w, height());
        const QString from = fadingFrom(i);
        // At a progress of 0.25 the old letter is drawn at 0.75 opacity and the new one over it at
        // 0.25; without an old letter the new one is drawn fully opaque.
        if (m_crossFade < 1 && !from.isEmpty()) {
            p.setOpacity(1 - m_crossFade);
            p.drawText(cell, Qt::AlignCenter, from);
            p.setOpacity(m_crossFade);
        }
        p.drawText(cell, Qt::AlignCenter, m_displayText.at(i));
        p.setOpacity(1);
        x += w;
    }
}

} // namespace zuvo
