#include "core/widgets/hyper_text.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QTimer>

namespace zuvo {

namespace {
const ZuvoTextEffectStyle &S()
{
    return ZuvoTextEffectStyle::standard();
}

QStringList lettersOf(const QString &text)
{
    QStringList letters;
    for (QChar c : text)
        letters << QString(c);
    return letters;
}
} // namespace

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
    m_timer->start(std::max<qint64>(1, m_duration.count() / S().hyperTicksPerDuration));
}

void HyperText::tick()
{
    const qreal count = m_text.size();
    if (m_iterations < count && m_timerRun == m_runId) {
        for (int i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == QLatin1Char(' '))
                m_displayText[i] = QStringLiteral(" ");
            else if (i > m_iterations)
                m_displayText[i] = QString(QChar(u'A' + m_random.bounded(26)));
            else
                m_displayText[i] = QString(m_text.at(i));
        }
        update();
        m_iterations += S().hyperStep;
        return;
    }
    m_timer->stop();
    if (m_timerRun == m_runId) {
        m_displayText = lettersOf(m_text);
        update();
    }
}

void HyperText::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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

QSize HyperText::sizeHint() const
{
    const QFontMetrics fm(styledFont());
    int w = 0;
    // Wide enough for the widest letter in every place, so scrambling never shifts the row.
    const int widest = fm.horizontalAdvance(QLatin1Char('W'));
    for (QChar c : m_text)
        w += std::max(fm.horizontalAdvance(c), widest);
    return QSize(w, fm.height());
}

void HyperText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(styledFont());
    p.setPen(m_style.color.value_or(StyledCVontext(this).colors().textPrimary()));
    const QFontMetrics fm(styledFont());
    const int widest = fm.horizontalAdvance(QLatin1Char('W'));
    // The product name reads left to right in both languages.
    int x = 0;
    for (int i = 0; i < m_displayText.size(); ++i) {
        const int w = std::max(fm.horizontalAdvance(m_text.at(i)), widest);
        p.drawText(QRect(x, 0, w, height()), Qt::AlignCenter, m_displayText.at(i));
        x += w;
    }
}

} // namespace zuvo
