#include "share/carousel_slider/carousel_slider.h"

#include "core/extension/extensions.h"
#include "core/widgets/mapped_image.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "share/carousel_slider/item_carousel_slider.h"

#include <QEasingCurve>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace zuvo {

namespace {

constexpr qreal kSlideRadius = 16;
constexpr qreal kDot = 8;
constexpr qreal kDotGap = 8;
constexpr qreal kDotsBottom = 6;
// Below these a drag is not a swipe (its velocity counts as none).
constexpr qreal kMinFlingVelocity = 50; // logical pixels per second
constexpr qreal kMinFlingDistance = 18;
constexpr qint64 kVelocityWindowMs = 100;

// The slide's rounded outline: its picture and shade are cut to it with a smooth edge.
ZuvoImageShape slideShape()
{
    return ZuvoImageShape::rounded(kSlideRadius);
}

// Veil and bottom gradient over the cover, cut to the slide's outline. Both are black, so they
// make one vertical gradient (the veil's half alpha under the gradient's stops), painted
// directly: a vertical gradient fills row by row faster than a kept copy blends.
class SlideShade : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor::fromRgba(0x80000000));
        g.setColorAt(0.5, QColor::fromRgba(0xB3000000));
        g.setColorAt(1, QColor::fromRgba(0xE6000000));
        p.fillPath(slideShape().path(QRectF(rect())), g);
    }
};

class CarouselSlide : public QWidget
{
public:
    CarouselSlide(const AnimeModel &anime, QSizeF size, QWidget *parent)
        : QWidget(parent)
    {
        const qreal h = size.height();
        ZuvoCachedNetworkImageConfig c;
        c.imageUrl = anime.urlCover;
        c.fit = ZuvoBoxFit::cover;
        c.width = size.width();
        c.decodeWidth = displayDecodeSize(parent, size.width()).width;
        c.shape = slideShape();
        m_cover = new ZuvoCachedNetworkImage(c, this);
        m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *shade = new SlideShade(this);
        shade->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_shade = shade;
        m_text = new ItemCarouselSlider(anime, h, this);
        const int topPad = h >= 280 ? 32 : 16;
        const int bottomPad = 16 + (h >= 280 ? 28 : 12);
        m_padding = QMargins(16, topPad, 16, bottomPad);
        resize(size.toSize());
        // Laid out now: a slide made ahead, still hidden, gets no resize event until it shows,
        // and its picture is decoded for the box it has.
        place();
    }
    ItemCarouselSlider *text() const { return m_text; }
    ZuvoCachedNetworkImage *cover() const { return m_cover; }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        m_cover->setGeometry(rect());
        m_shade->setGeometry(rect());
        m_text->setGeometry(rect().marginsRemoved(m_padding));
    }

    ZuvoCachedNetworkImage *m_cover;
    QWidget *m_shade;
    ItemCarouselSlider *m_text;
    QMargins m_padding;
};

// The two slides of a switch, each caught once as it stands on the page's background, the
// arriving one drawn over the leaving one at the fade's opacity: a frame is one copy and one blend
// of opaque pixels, and nothing behind the fade is painted again. Opacity effects on the live
// slides would render both slides' whole trees off screen on every frame.
class SlideCrossFade : public QWidget
{
public:
    SlideCrossFade(QPixmap from, QPixmap to, QWidget *parent)
        : QWidget(parent)
        , m_from(std::move(from))
        , m_to(std::move(to))
    {
        setObjectName(QStringLiteral("carouselCrossFade"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void setProgress(qreal t)
    {
        m_progress = t;
        update();
    }
    // The arriving slide changed while it was faded in (its picture came): caught again.
    void setTo(QPixmap to)
    {
        m_to = std::move(to);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, m_from);
        p.setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(m_progress));
        p.drawPixmap(0, 0, m_to);
    }

private:
    QPixmap m_from;
    QPixmap m_to;
    qreal m_progress = 0;
};

} // namespace

QSizeF carouselSlideSize(qreal W, FormFactoryType formFactor)
{
    if (formFactor == FormFactoryType::mobile) {
        const qreal w = 0.90 * W;
        return QSizeF(w, 0.75 * w);
    }
    const qreal w = 0.92 * W;
    return QSizeF(w, std::clamp(0.55 * w, 240.0, 400.0));
}

// ---- ZuvoCarouselSlider ----

ZuvoCarouselSlider::ZuvoCarouselSlider(QList<AnimeModel> items, QWidget *parent)
    : QWidget(parent)
    , m_items(std::move(items))
    , m_dots(new CarouselDots(this))
{
    m_timer.setInterval(autoplayInterval);
    // A coarse timer may shift a 5.5 s step by a quarter of a second.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ZuvoCarouselSlider::next);
    m_switchFrames.setInterval(switchFrameInterval);
    // Due with the dots' frames, so that both paint in one pass.
    m_switchFrames.setTimerType(Qt::PreciseTimer);
    connect(&m_switchFrames, &QTimer::timeout, this, &ZuvoCarouselSlider::stepSwitch);
    m_prepareNext.setSingleShot(true);
    m_prepareNext.setInterval(prepareDelay);
    connect(&m_prepareNext, &QTimer::timeout, this, &ZuvoCarouselSlider::prepareNextSlide);
    m_dots->setCount(int(m_items.size()));
    m_dots->setActive(safeIndex(), false);
    m_clock.start();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ZuvoCarouselSlider::~ZuvoCarouselSlider() = default;

int ZuvoCarouselSlider::safeIndex() const
{
    if (m_items.isEmpty())
        return 0;
    return std::clamp(m_index, 0, int(m_items.size()) - 1);
}

QSizeF ZuvoCarouselSlider::slideSize() const
{
    const StyledCVontext ctx(this);
    const QSizeF byWindow = carouselSlideSize(ctx.width(), ctx.fromFactory());
    // Beside the side navigation the carousel is narrower than the window; measured against the
    // window alone the slide would overflow and be cut at both sides. The height stays the
    // window's, so the layout's fixed height holds.
    if (width() > 0) {
        const qreal own = carouselSlideSize(width(), ctx.fromFactory()).width();
        if (own < byWindow.width())
            return QSizeF(own, byWindow.height());
    }
    return byWindow;
}

QSize ZuvoCarouselSlider::sizeHint() const
{
    if (m_items.isEmpty())
        return QSize(0, 0);
    const QSizeF s = slideSize();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

QRect ZuvoCarouselSlider::slideRect() const
{
    const QSizeF s = slideSize();
    return QRectF((width() - s.width()) / 2, 0, s.width(), s.height()).toRect();
}

void ZuvoCarouselSlider::setItems(QList<AnimeModel> items)
{
    m_items = std::move(items);
    // Slides are kept by index: another list builds them anew.
    dropSlides();
    if (m_items.isEmpty())
        m_index = 0;
    else if (m_index >= m_items.size())
        m_index = int(m_items.size()) - 1;
    m_dots->setCount(int(m_items.size()));
    m_dots->setActive(safeIndex(), false);
    setFixedHeight(sizeHint().height());
    updateGeometry();
    showSlide(false);
}

void ZuvoCarouselSlider::startTimer()
{
    m_timer.stop();
    m_timer.start();
}

void ZuvoCarouselSlider::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFixedHeight(sizeHint().height());
    if (!m_everShown) {
        m_everShown = true;
        showSlide(false);
        startTimer();
        m_tickersEnabled = true;
        m_prepareNext.start();
        return;
    }
    tickersChanged(true);
}

// Hidden (another route covers the screen, or the screen left) stops the automatic step.
void ZuvoCarouselSlider::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    tickersChanged(false);
}

void ZuvoCarouselSlider::tickersChanged(bool enabled)
{
    if (enabled && !m_tickersEnabled) {
        startTimer();
        m_prepareNext.start();
    } else if (!enabled) {
        m_timer.stop();
        m_prepareNext.stop();
    }
    m_tickersEnabled = enabled;
}

void ZuvoCarouselSlider::next()
{
    const int n = int(m_items.size());
    if (!isVisible() || !m_tickersEnabled || n == 0)
        return;
    setIndex((m_index + 1) % n, true);
}

void ZuvoCarouselSlider::prev()
{
    const int n = int(m_items.size());
    if (!isVisible() || !m_tickersEnabled || n == 0)
        return;
    setIndex((m_index + n - 1) % n, true);
}

void ZuvoCarouselSlider::setIndex(int index, bool animate)
{
    const bool changed = index != m_index;
    m_index = index;
    // The slides are caught before the dots start, so that both run on one beat.
    if (changed)
        showSlide(animate);
    m_dots->setActive(safeIndex(), animate);
    if (changed)
        emit indexChanged(m_index);
}

// The slide the automatic step shows next is built while hidden and its picture loaded, so that
// it arrives whole: a picture coming in after its slide shows fades in over a second of frames.
void ZuvoCarouselSlider::prepareNextSlide()
{
    const int n = int(m_items.size());
    if (n < 2 || !isVisible())
        return;
    const int next = (safeIndex() + 1) % n;
    auto *slide = static_cast<CarouselSlide *>(slideAt(next));
    slide->setGeometry(slideRect());
    slide->cover()->preload();
}

// Ends a switch under way at once: the arriving slide stands alone.
void ZuvoCarouselSlider::finishSwitch()
{
    m_switchFrames.stop();
    m_arriving = -1;
    if (!m_crossFade)
        return;
    m_prepareNext.start();
    m_crossFade->hide();
    m_crossFade->deleteLater();
    m_crossFade = nullptr;
    if (m_slide)
        m_slide->show();
}

void ZuvoCarouselSlider::stepSwitch()
{
    const qreal t = qreal(m_switchClock.elapsed()) / qreal(switchDuration.count());
    // The last frame is the arriving slide itself.
    if (t >= 1 || !m_crossFade)
        return finishSwitch();
    static_cast<SlideCrossFade *>(m_crossFade.data())->setProgress(t);
}

ZuvoCarouselSlider::SlideLook ZuvoCarouselSlider::currentLook() const
{
    const StyledCVontext ctx(this);
    return { slideRect().size(), devicePixelRatioF(), ctx.isDarkMode(), layoutDirection(),
        ctx.languageCode() };
}

// Each slide is built once for a look and kept, hidden while another one shows.
QWidget *ZuvoCarouselSlider::slideAt(int index)
{
    const SlideLook look = currentLook();
    KeptSlide &kept = m_kept[index];
    if (kept.slide && kept.look == look)
        return kept.slide;
    if (kept.slide) {
        kept.slide->hide();
        kept.slide->deleteLater();
    }
    auto *slide = new CarouselSlide(m_items.at(index), slideSize(), this);
    slide->hide();
    kept = KeptSlide { slide, look, {}, false };
    // Its picture came (or failed): what was caught of it is stale, and a switch fading it in
    // shows it from then on.
    connect(slide->cover(), &ZuvoCachedNetworkImage::phaseChanged, this, [this, index] {
        m_kept[index].capture = QPixmap();
        if (m_crossFade && m_arriving == index)
            static_cast<SlideCrossFade *>(m_crossFade.data())->setTo(captureOf(index));
    });
    return slide;
}

// A slide is caught again only when its look changed: its picture came, or another size,
// theme, language or direction.
QPixmap ZuvoCarouselSlider::captureOf(int index)
{
    KeptSlide &kept = m_kept[index];
    if (!kept.slide)
        return {};
    const SlideLook look = currentLook();
    if (!kept.capture.isNull() && kept.settled && kept.look == look)
        return kept.capture;
    auto *slide = static_cast<CarouselSlide *>(kept.slide.data());
    // Laid on the page the carousel lies on, seen at the slide's rounded corners: the fade then
    // blends opaque pixels. In memory mapped at once, where a fresh buffer of this size would
    // fault page by page as it is filled.
    const qreal ratio = devicePixelRatioF();
    QImage capture = mappedImage(
        (QSizeF(slide->size()) * ratio).toSize(), QImage::Format_RGB32);
    capture.setDevicePixelRatio(ratio);
    capture.fill(StyledCVontext(this).colors().background());
    slide->render(&capture, QPoint(), QRegion(), QWidget::DrawChildren);
    kept.capture = QPixmap::fromImage(std::move(capture));
    kept.look = look;
    const ZuvoCachedNetworkImage *cover = slide->cover();
    kept.settled = cover->phase() != ZuvoCachedNetworkImage::Phase::loading
        && !cover->isShowingPlaceholder();
    return kept.capture;
}

void ZuvoCarouselSlider::dropSlides()
{
    for (auto &[index, kept] : m_kept)
        if (kept.slide) {
            kept.slide->hide();
            kept.slide->deleteLater();
        }
    m_kept.clear();
    m_slide = nullptr;
}

void ZuvoCarouselSlider::showSlide(bool animate)
{
    finishSwitch();
    if (m_items.isEmpty()) {
        dropSlides();
        return;
    }
    QPointer<QWidget> old = m_slide;
    int oldIndex = -1;
    for (const auto &[index, kept] : m_kept)
        if (old && kept.slide == old)
            oldIndex = index;
    const int index = safeIndex();
    QWidget *slide = slideAt(index);
    slide->setGeometry(slideRect());
    m_slide = slide;
    if (!old || old == slide || !animate || !isVisible() || oldIndex < 0) {
        slide->show();
        m_dots->raise();
        if (old && old != slide)
            old->hide();
        return;
    }
    // The arriving slide shows itself once the fade ends; its picture comes meanwhile.
    static_cast<CarouselSlide *>(slide)->cover()->preload();
    auto *crossFade = new SlideCrossFade(captureOf(oldIndex), captureOf(index), this);
    crossFade->setGeometry(slideRect());
    crossFade->show();
    old->hide();
    m_crossFade = crossFade;
    m_arriving = index;
    m_dots->raise();
    m_switchClock.start();
    m_switchFrames.start();
}

void ZuvoCarouselSlider::placeChildren()
{
    const QRect box = slideRect();
    if (m_slide)
        m_slide->setGeometry(box);
    if (m_crossFade)
        m_crossFade->setGeometry(box);
    const QSize dots = m_dots->sizeHint();
    m_dots->setGeometry(box.x() + (box.width() - dots.width()) / 2,
        box.bottom() + 1 - int(kDotsBottom) - dots.height(), dots.width(), dots.height());
    m_dots->raise();
}

void ZuvoCarouselSlider::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_slide && m_slide->size() != slideRect().size())
        showSlide(false);
    placeChildren();
}

void ZuvoCarouselSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !slideRect().contains(event->position().toPoint()))
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_pressPos = event->position();
    m_samples.clear();
    m_stamped = event->timestamp() != 0;
    addSample(event);
    event->accept();
}

// When the window system saw the event: a busy moment of the event loop delays the handling of a
// swipe's last moves, and timed by their handling, the pointer would seem to have stopped.
qint64 ZuvoCarouselSlider::sampleTime(const QMouseEvent *event) const
{
    return m_stamped ? qint64(event->timestamp()) : m_clock.elapsed();
}

void ZuvoCarouselSlider::addSample(const QMouseEvent *event)
{
    const qint64 now = sampleTime(event);
    m_samples.append({ now, event->position().x() });
    while (m_samples.size() > 2 && now - m_samples.first().first > kVelocityWindowMs)
        m_samples.removeFirst();
}

void ZuvoCarouselSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    addSample(event);
}

// The velocity is physical: a leftward swipe goes forward in both layout directions.
void ZuvoCarouselSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragging = false;
    addSample(event);
    const qreal distance = event->position().x() - m_pressPos.x();
    const qreal dx = m_samples.last().second - m_samples.first().second;
    const qreal dt = std::max<qint64>(1, m_samples.last().first - m_samples.first().first) / 1000.0;
    const qreal velocity = dx / dt;
    if (std::abs(distance) < kMinFlingDistance || std::abs(velocity) < kMinFlingVelocity
        || velocity == 0)
        return;
    if (velocity < 0)
        next();
    else
        prev();
    startTimer();
}

// ---- CarouselDots ----

CarouselDots::CarouselDots(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Always laid out left to right.
    setLayoutDirection(Qt::LeftToRight);
    m_frames.setInterval(ZuvoCarouselSlider::switchFrameInterval);
    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &CarouselDots::stepFrame);
}

void CarouselDots::setCount(int count)
{
    m_count = count;
    m_active = std::clamp(m_active, 0, std::max(0, count - 1));
    m_previous = m_active;
    m_progress = 1;
    m_frames.stop();
    resize(sizeHint());
    update();
}

void CarouselDots::setActive(int active, bool animate)
{
    if (active == m_active && !isAnimating())
        return;
    m_previous = m_active;
    m_active = active;
    m_frames.stop();
    m_progress = animate ? 0 : 1;
    update();
    if (!animate)
        return;
    // In step with the slides' cross-fade: the dots lie over it, so a frame of theirs between
    // two of its frames would paint it once more.
    m_clock.start();
    m_frames.start();
}

void CarouselDots::stepFrame()
{
    const qreal t = qreal(m_clock.elapsed()) / qreal(ZuvoCarouselSlider::dotsDuration.count());
    if (t >= 1)
        m_frames.stop();
    m_progress = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(std::min<qreal>(1, t));
    update();
}

bool CarouselDots::isAnimating() const
{
    return m_frames.isActive();
}

qreal CarouselDots::dotWidth(int i) const
{
    const qreal wide = 3 * kDot;
    qreal w = kDot;
    if (i == m_active)
        w += (wide - kDot) * m_progress;
    if (i == m_previous && m_previous != m_active)
        w += (wide - kDot) * (1 - m_progress);
    return w;
}

QSize CarouselDots::sizeHint() const
{
    if (m_count == 0)
        return QSize(0, 0);
    const qreal w = (m_count - 1) * (kDot + kDotGap) + 3 * kDot;
    return QSize(int(std::ceil(w)), int(kDot));
}

void CarouselDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor inactive = QColor::fromRgb(0xE0E0E0);
    const QColor activeColor = QColor::fromRgb(0xFF3D9A);
    qreal x = 0;
    for (int i = 0; i < m_count; ++i) {
        const qreal w = dotWidth(i);
        qreal weight = 0;
        if (i == m_active)
            weight = m_progress;
        else if (i == m_previous)
            weight = 1 - m_progress;
        const QColor c
            = QColor::fromRgbF(inactive.redF() + (activeColor.redF() - inactive.redF()) * weight,
                inactive.greenF() + (activeColor.greenF() - inactive.greenF()) * weight,
                inactive.blueF() + (activeColor.blueF() - inactive.blueF()) * weight);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(x, 0, w, kDot), kDot / 2, kDot / 2);
        x += w + kDotGap;
    }
}

} // namespace zuvo
