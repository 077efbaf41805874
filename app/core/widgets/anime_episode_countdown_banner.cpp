#include "core/widgets/anime_episode_countdown_banner.h"

#include "core/extension/extensions.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

namespace zuvo {

namespace {

constexpr int kRollMs = 480;

QString pad2(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

qint64 countdownTotalSeconds(const CountdownModel &countdown)
{
    if (countdown.totalSeconds && *countdown.totalSeconds > 0)
        return *countdown.totalSeconds;
    return countdown.days.value_or(0) * 86400 + countdown.hours.value_or(0) * 3600
        + countdown.minutes.value_or(0) * 60;
}

QString countdownDisplayText(qint64 s)
{
    if (s < 1)
        return {};
    const qint64 days = s / 86400;
    const qint64 hours = (s % 86400) / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 seconds = s % 60;
    QString text;
    if (days > 0)
        text = pad2(days) + QStringLiteral("d-");
    return text + pad2(hours) + QLatin1Char(':') + pad2(minutes) + QLatin1Char(':') + pad2(seconds);
}

AnimeEpisodeCountdownBanner::AnimeEpisodeCountdownBanner(
    CountdownModel countdown, bool onDarkSurface, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_countdown(std::move(countdown))
    , m_onDarkSurface(onDarkSurface)
    , m_compact(compact)
    , m_remainingSeconds(countdownTotalSeconds(m_countdown))
{
    m_timer.setInterval(1000);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimeEpisodeCountdownBanner::tick);
    setObjectName(QStringLiteral("episodeCountdown"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    syncCells();
}

AnimeEpisodeCountdownBanner::~AnimeEpisodeCountdownBanner() = default;

void AnimeEpisodeCountdownBanner::setCountdown(CountdownModel countdown)
{
    const qint64 total = countdownTotalSeconds(countdown);
    const bool changed = total != countdownTotalSeconds(m_countdown);
    m_countdown = std::move(countdown);
    if (!changed)
        return;
    m_remainingSeconds = total;
    syncCells();
    updateGeometry();
    update();
}

// Counting runs only while the banner is on screen (a covered route hides its pages).
void AnimeEpisodeCountdownBanner::syncTimer()
{
    if (isVisible() && m_remainingSeconds > 0) {
        if (!m_timer.isActive())
            m_timer.start();
    } else {
        m_timer.stop();
    }
}

void AnimeEpisodeCountdownBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncTimer();
}

void AnimeEpisodeCountdownBanner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void AnimeEpisodeCountdownBanner::tick()
{
    if (m_remainingSeconds < 1) {
        m_timer.stop();
        return;
    }
    --m_remainingSeconds;
    syncCells();
    // At zero there is nothing left to count: stop now rather than on one more empty tick.
    if (m_remainingSeconds < 1) {
        m_timer.stop();
        updateGeometry();
    }
    update();
}

QString AnimeEpisodeCountdownBanner::displayText() const
{
    return countdownDisplayText(m_remainingSeconds);
}

int AnimeEpisodeCountdownBanner::rollingDigits() const
{
    int n = 0;
    for (const Cell &cell : m_cells)
        n += cell.incoming >= 0 ? 1 : 0;
    return n;
}

// Digit cells follow the text by position; a change of shape (the day part comes or goes)
// starts them over without rolling.
void AnimeEpisodeCountdownBanner::syncCells()
{
    const QString text = displayText();
    QString shape = text;
    for (QChar &c : shape)
        if (isDigit(c))
            c = QLatin1Char('0');
    QString oldShape = m_layout;
    for (QChar &c : oldShape)
        if (isDigit(c))
            c = QLatin1Char('0');
    std::vector<int> digits;
    for (QChar c : text)
        if (isDigit(c))
            digits.push_back(c.unicode() - '0');
    if (shape != oldShape || m_cells.size() != digits.size()) {
        for (Cell &cell : m_cells)
            if (cell.roll)
                cell.roll->stop();
        m_cells.assign(digits.size(), Cell {});
        for (size_t i = 0; i < digits.size(); ++i)
            m_cells[i].displayed = digits[i];
        m_layout = text;
        return;
    }
    m_layout = text;
    for (size_t i = 0; i < digits.size(); ++i) {
        Cell &cell = m_cells[i];
        // A change that arrives while a roll runs is ignored.
        if (cell.incoming >= 0 || cell.displayed == digits[i])
            continue;
        cell.incoming = digits[i];
        cell.progress = 0;
        auto *roll = new QVariantAnimation(this);
        roll->setStartValue(0.0);
        roll->setEndValue(1.0);
        roll->setDuration(kRollMs);
        roll->setEasingCurve(QEasingCurve::InOutCubic);
        connect(roll, &QVariantAnimation::valueChanged, this, [this, i](const QVariant &v) {
            if (i < m_cells.size())
                m_cells[i].progress = v.toReal();
            update();
        });
        connect(roll, &QVariantAnimation::finished, this, [this, i] {
            if (i >= m_cells.size())
                return;
            Cell &done = m_cells[i];
            if (done.incoming >= 0)
                done.displayed = done.incoming;
            done.incoming = -1;
            done.progress = 0;
            update();
        });
        cell.roll = roll;
        roll->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

AnimeEpisodeCountdownBanner::Metrics AnimeEpisodeCountdownBanner::metrics() const
{
    const bool desktop = StyledCVontext(this).isDesktop();
    if (m_compact)
        return { desktop ? 16 : 11, 400, 0.15, 8.5, 16, 2 };
    return { desktop ? 24 : 16, 700, 0.5, 14, 28, 4 };
}

QFont AnimeEpisodeCountdownBanner::digitFont() const
{
    const Metrics m = metrics();
    QFont f = font();
    f.setPixelSize(m.fontSize);
    f.setWeight(QFont::Weight(m.weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, m.letterSpacing);
    return f;
}

QSize AnimeEpisodeCountdownBanner::sizeHint() const
{
    const QString text = displayText();
    if (text.isEmpty())
        return QSize(0, 0);
    const Metrics m = metrics();
    const QFontMetricsF fm(digitFont());
    qreal w = 0;
    for (QChar c : text)
        w += isDigit(c) ? m.cellWidth
                        : (c == QLatin1Char('d') ? fm.horizontalAdvance(c)
                                                 : fm.horizontalAdvance(c) + 2 * m.separatorSpace);
    return QSize(int(std::ceil(w)), int(std::ceil(m.cellHeight)));
}

void AnimeEpisodeCountdownBanner::paintEvent(QPaintEvent *)
{
    const QString text = displayText();
    if (text.isEmpty())
        return;
    const StyledCVontext ctx(this);
    const Metrics m = metrics();
    QColor digitColor;
    QColor separatorColor;
    if (m_onDarkSurface) {
        digitColor = QColor::fromRgb(0xEEEEEE);
        separatorColor = QColor::fromRgb(0x9E9E9E);
        separatorColor.setAlphaF(0.75f);
    } else {
        digitColor = ctx.colors().textPrimary();
        separatorColor = ctx.colors().textSecondary();
        separatorColor.setAlphaF(0.6f);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(digitFont());
    const QFontMetricsF fm(p.font());
    // Always left to right, centred in the full width.
    const QSize hint = sizeHint();
    qreal x = (width() - hint.width()) / 2.0;
    const qreal top = (height() - m.cellHeight) / 2.0;
    size_t cellIndex = 0;
    for (QChar c : text) {
        if (isDigit(c)) {
            const QRectF cellRect(x, top, m.cellWidth, m.cellHeight);
            const Cell &cell = cellIndex < m_cells.size() ? m_cells[cellIndex] : Cell {};
            p.save();
            p.setClipRect(cellRect);
            p.setPen(digitColor);
            if (cell.incoming < 0) {
                p.drawText(cellRect, Qt::AlignCenter, QString::number(cell.displayed));
            } else {
                const qreal v = cell.progress;
                p.drawText(cellRect.translated(0, -v * m.cellHeight), Qt::AlignCenter,
                    QString::number(cell.displayed));
                p.drawText(cellRect.translated(0, (1 - v) * m.cellHeight), Qt::AlignCenter,
                    QString::number(cell.incoming));
            }
            p.restore();
            x += m.cellWidth;
            ++cellIndex;
        } else {
            const bool letter = c == QLatin1Char('d');
            const qreal advance = fm.horizontalAdvance(c);
            const qreal w = letter ? advance : advance + 2 * m.separatorSpace;
            p.setPen(letter ? digitColor : separatorColor);
            p.drawText(QRectF(x, top, w, m.cellHeight), Qt::AlignCenter, QString(c));
            x += w;
        }
    }
}

} // namespace zuvo
