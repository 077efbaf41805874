#include "core/widgets/anime_episode_countdown_banner.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <map>

namespace zuvo {

namespace {

// Short enough that a roll is five or six frames: the seconds of every countdown on screen roll
// each second, and each frame is a pass of the whole window.
constexpr int kRollMs = 240;
// A digit moves at most a cell's height in a roll: 25 frames a second show it as smoothly as 60
// on the cell sizes used, at less than half the repaints.
constexpr std::chrono::milliseconds kRollFrame { 40 };

QString pad2(qint64 value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// The characters between the numbers: the day letter, the hyphen after it and the colon.
const QLatin1StringView kMarks("d-:");

// A character laid out once for the font: every frame of a roll draws its cells again, and a
// roll's cell touches its neighbours' boxes.
QStaticText preparedGlyph(QChar c, const QFont &font)
{
    QStaticText glyph { QString(c) };
    glyph.setTextFormat(Qt::PlainText);
    glyph.prepare(QTransform(), font);
    return glyph;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The text with every digit as 0: what its layout depends on.
QString countdownShape(QString text)
{
    for (QChar &c : text)
        if (isDigit(c))
            c = QLatin1Char('0');
    return text;
}

} // namespace

class CountdownDriver;

namespace {

struct CountdownAnchors
{
    std::shared_ptr<IClock> clock;
    // The moment each title's countdown ends, by the total an answer gave for it.
    std::map<std::pair<QString, qint64>, qint64> deadlines;
    // The beat of the banners on that clock.
    std::shared_ptr<CountdownDriver> driver;
};

CountdownAnchors &countdownAnchors()
{
    static CountdownAnchors anchors;
    return anchors;
}

} // namespace

// One beat for every countdown on a clock: the seconds of all of them change at the same moment,
// and their rolls move on the same frames, so a page's countdowns cost one timer event a frame,
// not one a banner.
class CountdownDriver
{
public:
    explicit CountdownDriver(std::shared_ptr<IClock> clock)
        : m_clock(std::move(clock))
        , m_tick(m_clock->createTimer(false, [this] { tick(); }))
        , m_frames(m_clock->createTimer(true, [this] { frame(); }))
    {
    }

    const IClock &clock() const { return *m_clock; }

    void startTicking(AnimeEpisodeCountdownBanner *banner)
    {
        if (!contains(m_ticking, banner))
            m_ticking.push_back(banner);
        schedule();
    }
    void stopTicking(AnimeEpisodeCountdownBanner *banner)
    {
        std::erase(m_ticking, banner);
        if (m_ticking.empty())
            m_tick->stop();
    }
    bool ticks(const AnimeEpisodeCountdownBanner *banner) const
    {
        return contains(m_ticking, banner);
    }
    // A banner whose count changed under a running beat: its next change may come sooner.
    void reschedule()
    {
        if (!m_ticking.empty())
            schedule();
    }

    void startRolling(AnimeEpisodeCountdownBanner *banner)
    {
        if (contains(m_rolling, banner))
            return;
        m_rolling.push_back(banner);
        if (!m_frames->isActive())
            m_frames->start(kRollFrame);
    }
    void stopRolling(AnimeEpisodeCountdownBanner *banner)
    {
        std::erase(m_rolling, banner);
        if (m_rolling.empty())
            m_frames->stop();
    }

private:
    template <typename List> static bool contains(const List &list, const void *banner)
    {
        return std::find(list.begin(), list.end(), banner) != list.end();
    }

    // The next tick falls when the first of the shown seconds changes.
    void schedule()
    {
        qint64 soonest = 1000;
        for (const AnimeEpisodeCountdownBanner *banner : m_ticking)
            soonest = std::min(soonest, banner->msUntilChange());
        m_tick->start(std::chrono::milliseconds(std::max<qint64>(soonest, 1)));
    }

    // A banner may leave the beat while it runs (its count ended, or it was hidden).
    void tick()
    {
        const std::vector<AnimeEpisodeCountdownBanner *> ticking = m_ticking;
        for (AnimeEpisodeCountdownBanner *banner : ticking)
            if (contains(m_ticking, banner))
                banner->tick();
        reschedule();
    }
    void frame()
    {
        const std::vector<AnimeEpisodeCountdownBanner *> rolling = m_rolling;
        for (AnimeEpisodeCountdownBanner *banner : rolling)
            if (contains(m_rolling, banner))
                banner->rollFrame();
    }

    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<ITimer> m_tick;
    std::unique_ptr<ITimer> m_frames;
    std::vector<AnimeEpisodeCountdownBanner *> m_ticking;
    std::vector<AnimeEpisodeCountdownBanner *> m_rolling;
};

namespace {

// Made when the first banner needs it: a new clock drops the old one's.
std::shared_ptr<CountdownDriver> countdownDriver()
{
    CountdownAnchors &anchors = countdownAnchors();
    if (!anchors.driver)
        anchors.driver = std::make_shared<CountdownDriver>(
            anchors.clock ? anchors.clock : SystemClock::instance());
    return anchors.driver;
}

// A card drawn again from the same answer counts to the moment the first one fixed, not from
// the answer's total once more.
qint64 countdownDeadline(const QString &animeId, qint64 total, qint64 nowMs)
{
    // On a whole second of the clock: the service counts in whole seconds, and every countdown on
    // screen then ticks at the same moment, drawn in one pass.
    const qint64 fresh = nowMs - nowMs % 1000 + total * 1000;
    if (animeId.isEmpty())
        return fresh;
    auto &known = countdownAnchors().deadlines;
    std::erase_if(known, [nowMs](const auto &entry) { return entry.second <= nowMs; });
    return known.try_emplace({ animeId, total }, fresh).first->second;
}

} // namespace

void setCountdownClock(std::shared_ptr<IClock> clock)
{
    CountdownAnchors &anchors = countdownAnchors();
    anchors.clock = std::move(clock);
    anchors.deadlines.clear();
    anchors.driver.reset();
}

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

AnimeEpisodeCountdownBanner::AnimeEpisodeCountdownBanner(CountdownModel countdown,
    bool onDarkSurface, bool compact, QWidget *parent, QString animeId)
    : QWidget(parent)
    , m_countdown(std::move(countdown))
    , m_onDarkSurface(onDarkSurface)
    , m_compact(compact)
    , m_animeId(std::move(animeId))
    , m_driver(countdownDriver())
{
    setObjectName(QStringLiteral("episodeCountdown"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    anchor();
    m_remainingSeconds = secondsLeft();
    syncCells();
}

AnimeEpisodeCountdownBanner::~AnimeEpisodeCountdownBanner()
{
    m_driver->stopTicking(this);
    m_driver->stopRolling(this);
}

const IClock &AnimeEpisodeCountdownBanner::clock() const
{
    return m_driver->clock();
}

void AnimeEpisodeCountdownBanner::anchor()
{
    m_deadlineMs = countdownDeadline(m_animeId, countdownTotalSeconds(m_countdown),
        clock().now().toMSecsSinceEpoch());
}

qint64 AnimeEpisodeCountdownBanner::secondsLeft() const
{
    const qint64 left = m_deadlineMs - clock().now().toMSecsSinceEpoch();
    return left <= 0 ? 0 : (left + 999) / 1000;
}

bool AnimeEpisodeCountdownBanner::isTicking() const
{
    return m_driver->ticks(this);
}

void AnimeEpisodeCountdownBanner::setCountdown(CountdownModel countdown)
{
    const qint64 total = countdownTotalSeconds(countdown);
    const bool changed = total != countdownTotalSeconds(m_countdown);
    m_countdown = std::move(countdown);
    if (!changed)
        return;
    anchor();
    m_remainingSeconds = secondsLeft();
    syncCells();
    m_driver->reschedule();
    updateGeometry();
    update();
}

// Counting runs only while the banner is on screen (a covered route hides its pages); shown
// again, it shows the time left now.
void AnimeEpisodeCountdownBanner::syncTimer()
{
    if (isVisible() && m_remainingSeconds > 0)
        m_driver->startTicking(this);
    else
        m_driver->stopTicking(this);
}

qint64 AnimeEpisodeCountdownBanner::msUntilChange() const
{
    const qint64 left = m_deadlineMs - clock().now().toMSecsSinceEpoch();
    return std::clamp<qint64>(left - (m_remainingSeconds - 1) * 1000, 1, 1000);
}

bool AnimeEpisodeCountdownBanner::catchUp()
{
    const qint64 now = secondsLeft();
    if (now == m_remainingSeconds)
        return false;
    const QSize hintBefore = sizeHint();
    const QString shapeBefore = countdownShape(displayText());
    m_remainingSeconds = now;
    // Changed digits roll, each repainting its own cell; only a new shape repaints the row.
    syncCells();
    if (sizeHint() != hintBefore)
        updateGeometry();
    if (countdownShape(displayText()) != shapeBefore)
        update();
    return true;
}

void AnimeEpisodeCountdownBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window may have changed its form factor while the banner was hidden.
    m_paintLayout.valid = false;
    m_paintedRatio = devicePixelRatioF();
    if (m_remainingSeconds > 0)
        catchUp();
    syncTimer();
}

void AnimeEpisodeCountdownBanner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nothing moves off screen: a roll under way lands at once.
    finishRolls();
    syncTimer();
}

void AnimeEpisodeCountdownBanner::tick()
{
    catchUp();
    // At zero there is nothing left to count.
    if (m_remainingSeconds < 1 || !isVisible())
        m_driver->stopTicking(this);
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
    std::vector<int> digits;
    for (QChar c : text)
        if (isDigit(c))
            digits.push_back(c.unicode() - '0');
    if (countdownShape(text) != countdownShape(m_cellsText) || m_cells.size() != digits.size()) {
        m_driver->stopRolling(this);
        m_cells.assign(digits.size(), Cell {});
        for (size_t i = 0; i < digits.size(); ++i)
            m_cells[i].displayed = digits[i];
        m_cellsText = text;
        m_cellsShape = countdownShape(text);
        return;
    }
    m_cellsText = text;
    bool rolls = false;
    for (size_t i = 0; i < digits.size(); ++i) {
        Cell &cell = m_cells[i];
        // A change that arrives while a roll runs is ignored.
        if (cell.incoming >= 0 || cell.displayed == digits[i])
            continue;
        cell.incoming = digits[i];
        cell.rollStart = clock().monotonicMs();
        cell.drawnShift = 0;
        rolls = true;
    }
    if (!rolls)
        return;
    // Nothing of it on screen (a card scrolled out of its row or the page): the digits land at
    // once, and it is drawn as it stands when it comes into view.
    if (isVisible() && !visibleRegion().isEmpty())
        m_driver->startRolling(this);
    else
        finishRolls();
}

// A frame that moves a digit by no whole device pixel draws nothing new; each moved cell
// repaints only itself.
void AnimeEpisodeCountdownBanner::rollFrame()
{
    const qint64 now = clock().monotonicMs();
    const Layout &l = layout();
    const qreal travel = l.metrics.cellHeight * m_paintedRatio;
    const QEasingCurve curve(QEasingCurve::InOutCubic);
    bool rolling = false;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        Cell &cell = m_cells[i];
        if (cell.incoming < 0)
            continue;
        const qreal t = qreal(now - cell.rollStart) / kRollMs;
        const int shift
            = t >= 1 ? 0 : qRound(curve.valueForProgress(std::max<qreal>(0, t)) * travel);
        // A digit moved its whole cell looks as it will when landed: it lands now.
        if (t >= 1 || shift >= qRound(travel)) {
            cell.displayed = cell.incoming;
            cell.incoming = -1;
            cell.drawnShift = 0;
            if (i < l.cells.size())
                update(l.cells[i].toAlignedRect());
            continue;
        }
        rolling = true;
        if (shift == cell.drawnShift)
            continue;
        cell.drawnShift = shift;
        if (i < l.cells.size())
            update(l.cells[i].toAlignedRect());
    }
    if (!rolling)
        m_driver->stopRolling(this);
}

void AnimeEpisodeCountdownBanner::finishRolls()
{
    m_driver->stopRolling(this);
    for (Cell &cell : m_cells) {
        if (cell.incoming >= 0)
            cell.displayed = cell.incoming;
        cell.incoming = -1;
        cell.drawnShift = 0;
    }
}

AnimeEpisodeCountdownBanner::Metrics AnimeEpisodeCountdownBanner::metrics() const
{
    const bool desktop = StyledCVontext(this).isDesktop();
    if (m_compact)
        return { desktop ? 16 : 11, 400, 0.15, 8.5, 16, 2 };
    return { desktop ? 24 : 16, 700, 0.5, 14, 28, 4 };
}

QFont AnimeEpisodeCountdownBanner::digitFont(const Metrics &m) const
{
    QFont f = font();
    f.setPixelSize(m.fontSize);
    f.setWeight(QFont::Weight(m.weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, m.letterSpacing);
    return f;
}

// Each tick and each frame of a roll paints from here: the text's shape, the size and the look
// change far more rarely than the digits.
const AnimeEpisodeCountdownBanner::Layout &AnimeEpisodeCountdownBanner::layout() const
{
    // The cells follow every change of the time left, and keep its shape.
    const QString &shape = m_cellsShape;
    Layout &l = m_paintLayout;
    if (l.valid && l.shape == shape && l.size == size())
        return l;
    const bool lookChanged = !l.valid;
    l.valid = true;
    l.shape = shape;
    l.size = size();
    if (lookChanged) {
        l.metrics = metrics();
        l.font = digitFont(l.metrics);
        for (int d = 0; d < 10; ++d)
            l.digits[size_t(d)] = preparedGlyph(QChar(u'0' + d), l.font);
        for (int i = 0; i < kMarks.size(); ++i)
            l.marks[size_t(i)] = preparedGlyph(kMarks.at(i), l.font);
    }
    const Metrics &m = l.metrics;
    const QFontMetricsF fm(l.font);
    qreal total = 0;
    std::vector<qreal> widths;
    for (QChar c : shape) {
        qreal w = m.cellWidth;
        if (!isDigit(c))
            w = fm.horizontalAdvance(c) + (c == QLatin1Char('d') ? 0 : 2 * m.separatorSpace);
        widths.push_back(w);
        total += w;
    }
    // Always left to right, centred in the full width.
    qreal x = (width() - std::ceil(total)) / 2.0;
    const qreal top = (height() - m.cellHeight) / 2.0;
    l.boxes.clear();
    l.cells.clear();
    for (int i = 0; i < shape.size(); ++i) {
        l.boxes.emplace_back(x, top, widths[size_t(i)], m.cellHeight);
        if (isDigit(shape.at(i)))
            l.cells.push_back(l.boxes.back());
        x += widths[size_t(i)];
    }
    return l;
}

void AnimeEpisodeCountdownBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_paintLayout.valid = false;
}

void AnimeEpisodeCountdownBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange
        || event->type() == QEvent::PaletteChange)
        m_paintLayout.valid = false;
}

QSize AnimeEpisodeCountdownBanner::sizeHint() const
{
    const QString text = displayText();
    if (text.isEmpty())
        return QSize(0, 0);
    const Metrics m = metrics();
    const QFontMetricsF fm(digitFont(m));
    qreal w = 0;
    for (QChar c : text)
        w += isDigit(c) ? m.cellWidth
                        : (c == QLatin1Char('d') ? fm.horizontalAdvance(c)
                                                 : fm.horizontalAdvance(c) + 2 * m.separatorSpace);
    return QSize(int(std::ceil(w)), int(std::ceil(m.cellHeight)));
}

void AnimeEpisodeCountdownBanner::paintEvent(QPaintEvent *event)
{
    const QString &text = m_cellsText;
    if (text.isEmpty())
        return;
    const Layout &l = layout();
    QColor digitColor;
    QColor separatorColor;
    if (m_onDarkSurface) {
        digitColor = QColor::fromRgb(0xEEEEEE);
        separatorColor = QColor::fromRgb(0x9E9E9E);
        separatorColor.setAlphaF(0.75f);
    } else {
        const StyledCVontext ctx(this);
        digitColor = ctx.colors().textPrimary();
        separatorColor = ctx.colors().textSecondary();
        separatorColor.setAlphaF(0.6f);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(l.font);
    const QRectF dirty = event->rect();
    const qreal dpr = p.device()->devicePixelRatioF();
    // What a roll's frames measure their pixels in, without asking the screen each frame.
    m_paintedRatio = dpr;
    const qreal cellHeight = l.metrics.cellHeight;
    auto drawCentred = [&](const QStaticText &glyph, const QRectF &box, qreal dy) {
        const QSizeF size = glyph.size();
        p.drawStaticText(QPointF(box.center().x() - size.width() / 2,
                             box.center().y() - size.height() / 2 + dy),
            glyph);
    };
    size_t cellIndex = 0;
    for (int i = 0; i < text.size() && size_t(i) < l.boxes.size(); ++i) {
        const QChar c = text.at(i);
        const QRectF &box = l.boxes[size_t(i)];
        const bool digit = isDigit(c);
        const size_t index = cellIndex;
        cellIndex += digit ? 1 : 0;
        if (!box.intersects(dirty))
            continue;
        if (!digit) {
            p.setPen(c == QLatin1Char('d') ? digitColor : separatorColor);
            drawCentred(l.marks[size_t(kMarks.indexOf(c))], box, 0);
            continue;
        }
        const Cell &cell = index < m_cells.size() ? m_cells[index] : Cell {};
        p.save();
        p.setClipRect(box);
        p.setPen(digitColor);
        if (cell.incoming < 0) {
            drawCentred(l.digits[size_t(cell.displayed)], box, 0);
        } else {
            // Whole device pixels: the frames the roll skips would look the same.
            const qreal shift = cell.drawnShift / dpr;
            drawCentred(l.digits[size_t(cell.displayed)], box, -shift);
            drawCentred(l.digits[size_t(cell.incoming)], box, cellHeight - shift);
        }
        p.restore();
    }
}

} // namespace zuvo
