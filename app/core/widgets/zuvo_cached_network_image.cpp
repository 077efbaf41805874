/*
 * Loads a picture from a list of mirror hosts, decodes it off the UI thread and paints it cut to a
 * shape, with a placeholder before it and an error view when the attempts run out. Showing the
 * control or calling preload starts the first load; a failed one repairs the file cache once,
 * moves to the next mirror or gives up. Each start raises m_generation, and a load that finds its
 * number out of date drops its result. Decoded pictures are shared through a memory cache, while
 * each control keeps its own frame fitted to its box.
 */
#include "core/widgets/zuvo_cached_network_image.h"

#include "core/extension/extensions.h"
#include "core/model/cover_host.h"
#include "core/utils/detach.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/picture_decode.h"
#include "core/widgets/stale_cached_image.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "style/control_styles.h"

#include <QCache>
#include <QCoroFuture>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent>
#include <cmath>

namespace zuvo {

namespace {

constexpr int kMaxCachePx = 4096;
// Decoded pictures shared by every control (covers scrolled back into view are not decoded
// again). The cost is in kilobytes.
constexpr int kMemoryCacheKb = 96 * 1024;

// The cache owns its images and may delete one at a later insert, so callers copy a hit at once;
// the copy shares the pixels. QCache has no locking, so it must not be touched from the decoding
// thread.
QCache<QString, QImage> &memoryCache()
{
    static QCache<QString, QImage> cache(kMemoryCacheKb);
    return cache;
}

QString memoryKey(const QString &cacheKey, std::optional<int> decodeWidth)
{
    // The same picture at two widths makes two entries, such as `/covers/a.jpg@96` and
    // `/covers/a.jpg@192`; 0 stands for no requested width.
    return cacheKey + QLatin1Char('@') + QString::number(decodeWidth.value_or(0));
}

using FrameRequest = ZuvoCachedNetworkImage::FrameRequest;

FrameRequest frameRequestOf(const QWidget *w, const ZuvoCachedNetworkImageConfig &config)
{
    FrameRequest wanted;
    wanted.ratio = w->devicePixelRatioF();
    // Rounded up so that the frame reaches the edge of the box: 101 wide at ratio 1.25 is 126.25
    // and becomes 127 device pixels.
    wanted.pixels = QSize(
        int(std::ceil(w->width() * wanted.ratio)), int(std::ceil(w->height() * wanted.ratio)));
    wanted.fit = config.fit;
    wanted.shape = config.shape;
    wanted.smooth = config.filterQuality != ZuvoFilterQuality::none;
    return wanted;
}

// The shape of the image control a child (its placeholder or error view) lies in, if any.
const ZuvoImageShape *shapeAround(const QWidget *child)
{
    // Goes up through every ancestor, because a view from a caller's factory may hold the child
    // deeper than one level. The pointer leads into the owner's config and is meant for use at
    // once.
    for (const QWidget *w = child->parentWidget(); w; w = w->parentWidget())
        if (const auto *owner = qobject_cast<const ZuvoCachedNetworkImage *>(w))
            return &owner->config().shape;
    return nullptr;
}

// Fills a child of the image control in the control's shape.
void fillInImageShape(QWidget *child, QPainter &p, const QColor &color)
{
    const ZuvoImageShape *shape = shapeAround(child);
    if (!shape || !shape->cutsCorners()) {
        p.fillRect(child->rect(), color);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape->path(QRectF(child->rect())), color);
}

// The default placeholder: a border-coloured box in the picture's shape that pulses, and fades
// out under a picture that arrives. It is painted directly each time: a solid fill is as quick
// as blending a kept copy, and a kept copy of a wide placeholder costs more to make than a
// whole page of pulses.
class ImageLoadingPulse : public QWidget
{
public:
    ImageLoadingPulse() { setAttribute(Qt::WA_TransparentForMouseEvents); }
    // The shared clock holds a callback that captures this widget, so it must be dropped before
    // the widget goes.
    ~ImageLoadingPulse() override { ShimmerPulseClock::shared().unwatch(this); }
    void setFade(qreal fade)
    {
        m_fade = fade;
        update();
    }

protected:
    // No layer of its own to fade: dozens of those made each frame of a page of covers costly.
    void showEvent(QShowEvent *) override
    {
        // Watched only while shown, so a hidden placeholder causes no repaints.
        ShimmerPulseClock::shared().watch(this, [this] { update(); });
    }
    void hideEvent(QHideEvent *) override { ShimmerPulseClock::shared().unwatch(this); }
    void paintEvent(QPaintEvent *) override
    {
        QColor color = StyledCVontext(this).colors().border();
        // The three factors multiply: an opaque border colour at a pulse of 0.6 and a fade of 0.5
        // is painted at 0.3.
        color.setAlphaF(color.alphaF() * ShimmerPulseClock::shared().opacity() * m_fade);
        QPainter p(this);
        fillInImageShape(this, p, color);
    }

private:
    qreal m_fade = 1;
};

class ImageErrorIcon : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At most 24, less in a small box: in one 16 wide and 40 high the icon is 16 across and
        // sits at (0, 12).
        const qreal side = std::min<qreal>(24, std::min(width(), height()));
        const QRectF target((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        paintZuvoSvg(p, target, QStringLiteral("assets/icons/danger.svg"),
            StyledCVontext(this).colors().textSecondary());
    }
};

// The box with only the named corners rounded (radius already clamped to the box).
QPainterPath roundedCornersPath(
    const QRectF &box, qreal r, bool topLeft, bool topRight, bool bottomRight, bool bottomLeft)
{
    // The outline runs clockwise from the top left. Each arcTo first draws a straight line from
    // the current point to the start of its arc, so the sides between rounded corners need no
    // lineTo of their own.
    QPainterPath path;
    const qreal d = 2 * r;
    if (topLeft) {
        path.moveTo(box.left(), box.top() + r);
        path.arcTo(QRectF(box.left(), box.top(), d, d), 180, -90);
    } else {
        path.moveTo(box.topLeft());
    }
    if (topRight)
        path.arcTo(QRectF(box.right() - d, box.top(), d, d), 90, -90);
    else
        path.lineTo(box.topRight());
    if (bottomRight)
        path.arcTo(QRectF(box.right() - d, box.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(box.bottomRight());
    if (bottomLeft)
        path.arcTo(QRectF(box.left(), box.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(box.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

QPainterPath ZuvoImageShape::path(const QRectF &box) const
{
    QPainterPath path;
    // Limited to half the shorter side so that neighbouring corners do not overlap: a radius of 20
    // in a box of 100 by 30 becomes 15.
    const qreal r = std::min({ radius, box.width() / 2, box.height() / 2 });
    switch (kind) {
    case Kind::rectangle:
        path.addRect(box);
        break;
    case Kind::rounded:
        path.addRoundedRect(box, r, r);
        break;
    case Kind::roundedTop:
        return roundedCornersPath(box, r, true, true, false, false);
    case Kind::roundedLeft:
        return roundedCornersPath(box, r, true, false, false, true);
    case Kind::roundedRight:
        return roundedCornersPath(box, r, false, true, true, false);
    case Kind::circle:
        // Ignores the radius and fills the box, so a box that is not square gives an ellipse.
        path.addEllipse(box);
        break;
    }
    return path;
}

int cachePxFor(qreal logicalSize, qreal devicePixelRatio)
{
    const double px = std::round(double(logicalSize) * double(devicePixelRatio));
    // Written as a negation so that NaN also ends as 1. The upper limit is tested before the
    // conversion to int, which could not hold a huge value: 120 at ratio 1.5 gives 180, and 3000
    // at ratio 2 gives 4096 instead of 6000.
    if (!(px >= 1))
        return 1;
    return px > kMaxCachePx ? kMaxCachePx : int(px);
}

int cachePx(const QWidget *context, qreal logicalSize)
{
    // Without a widget the application's ratio is used, which is the highest among the screens.
    qreal ratio = context ? context->devicePixelRatioF() : qGuiApp->devicePixelRatio();
    return cachePxFor(logicalSize, ratio);
}

DisplayDecodeSize displayDecodeSize(const QWidget *context, qreal logicalWidth)
{
    return DisplayDecodeSize { std::nullopt, cachePx(context, logicalWidth) };
}

QStringList ZuvoCachedNetworkImage::defaultHosts()
{
    // The order is the order of attempts: a new address starts with the first host and each switch
    // moves on by one.
    return { mirrorHost(1), mirrorHost(2), mirrorHost(4), mirrorHost(5) };
}

void ZuvoCachedNetworkImage::clearMemoryCache()
{
    // Controls already showing a picture keep it, since they hold their own implicitly shared
    // copy.
    memoryCache().clear();
}

ZuvoCachedNetworkImage::ZuvoCachedNetworkImage(ZuvoCachedNetworkImageConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
    , m_hosts(defaultHosts())
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Must come before the cache lookup, whose key is the path of the address parsed here.
    resetForAddress();
    // A picture decoded before shows at once, without placeholder or fade.
    if (QImage *hit = memoryCache().object(memoryKey(cacheKey(), m_config.decodeWidth))) {
        // Marks the load as done, so that the first show does not start another.
        m_started = true;
        ++m_loadAttempts;
        showImage(*hit, false);
    } else {
        // Nothing is fetched yet; the load waits for the first show or for preload.
        showPlaceholder();
    }
}

ZuvoCachedNetworkImage::~ZuvoCachedNetworkImage() = default;

void ZuvoCachedNetworkImage::resetForAddress()
{
    // Parsed strictly, so a malformed address stays invalid and startLoad can tell. A new address
    // begins again at the first host with its one cache repair unused.
    m_originalUri = QUrl(m_config.imageUrl.trimmed(), QUrl::StrictMode);
    m_hostIndex = 0;
    m_missingFileRetries = 0;
    m_evictInFlight = false;
}

void ZuvoCachedNetworkImage::setConfig(ZuvoCachedNetworkImageConfig config)
{
    // Both comparisons need the old config and so come before the move.
    const bool newAddress = config.imageUrl != m_config.imageUrl;
    const bool newWidth = config.decodeWidth != m_config.decodeWidth;
    m_config = std::move(config);
    if (newAddress)
        resetForAddress();
    if (newAddress || newWidth) {
        // A control not yet started loads nothing here; its first show will use the new config.
        if (m_started)
            startLoad();
    }
    // A new fit or shape needs no load: prepareFrame notices that the kept frame was made for
    // another request.
    update();
}

void ZuvoCachedNetworkImage::setImageUrl(const QString &imageUrl)
{
    ZuvoCachedNetworkImageConfig c = m_config;
    c.imageUrl = imageUrl;
    setConfig(std::move(c));
}

QString ZuvoCachedNetworkImage::cacheKey() const
{
    // Leaves out the host, so a file or decoded picture fetched from one mirror serves for all of
    // them.
    return m_originalUri.path();
}

QUrl ZuvoCachedNetworkImage::currentUrl() const
{
    QUrl url = m_originalUri;
    // The host is replaced on the first attempt too; the address supplies the rest, such as the
    // scheme and the path.
    url.setHost(m_hosts.value(m_hostIndex));
    return url;
}

QString ZuvoCachedNetworkImage::viewKey() const
{
    // Changes with each switch of mirror and each repair: `/a.jpg-0-0` becomes `/a.jpg-1-0` after
    // one switch.
    return cacheKey() + QLatin1Char('-') + QString::number(m_hostIndex) + QLatin1Char('-')
        + QString::number(m_missingFileRetries);
}

QSize ZuvoCachedNetworkImage::sizeHint() const
{
    if (m_config.width)
        return QSize(qRound(*m_config.width), qRound(*m_config.width));
    return QSize(64, 64);
}

bool ZuvoCachedNetworkImage::isShowingPlaceholder() const
{
    // Asks whether the placeholder itself was hidden, not whether it is visible, so the answer
    // does not depend on the control being on screen.
    return m_placeholder && !m_placeholder->isHidden();
}

void ZuvoCachedNetworkImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    preload();
}

void ZuvoCachedNetworkImage::preload()
{
    if (m_started)
        return;
    m_started = true;
    startLoad();
}

void ZuvoCachedNetworkImage::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    emit phaseChanged(phase);
}

void ZuvoCachedNetworkImage::startLoad()
{
    // Raised before any early return, so a load still running for the former address is dropped
    // even when the new one is invalid or found in memory.
    ++m_generation;
    if (m_fade)
        m_fade->stop();
    // No address, or one that cannot be parsed, loads nothing: it shows the error view at once
    // rather than a placeholder that would pulse forever.
    if (!m_originalUri.isValid() || m_originalUri.isRelative() || m_originalUri.path().isEmpty()) {
        showErrorView();
        setPhase(Phase::idle);
        return;
    }
    // Looked up again, as another control may have decoded the same picture since this one was
    // made.
    if (QImage *hit = memoryCache().object(memoryKey(cacheKey(), m_config.decodeWidth))) {
        ++m_loadAttempts;
        showImage(*hit, false);
        return;
    }
    m_image = QImage();
    m_frame = QPixmap();
    showPlaceholder();
    setPhase(Phase::loading);
    detach(load(m_generation), "ZuvoCachedNetworkImage::load");
}

QCoro::Task<void> ZuvoCachedNetworkImage::load(int generation)
{
    // The control can be deleted during any wait. After each one this pointer is tested first,
    // because reading m_generation needs a living object.
    QPointer self(this);
    ++m_loadAttempts;
    // Key, address and width are taken before the first wait, so the whole load works with one set
    // of values.
    const QString key = cacheKey();
    const QUrl url = currentUrl();
    const std::optional<int> decodeWidth = m_config.decodeWidth;
    // The frame is made with the picture, off the UI thread, for the box as it is now; a box
    // that changes before the picture arrives gets its frame when painted.
    const FrameRequest wanted = frameRequestOf(this, m_config);
    LoadFailure failure;
    try {
        const CachedPicture picture = co_await ImageFileCache::shared().getPicture(url, key);
        if (!self || generation != m_generation)
            co_return;
        // The worker gets copies of its arguments and does not touch the widget.
        const DecodedPicture decoded
            = co_await QtConcurrent::run(decodePicture, picture, decodeWidth.value_or(0), wanted);
        if (!self || generation != m_generation)
            co_return;
        if (!decoded.image.isNull()) {
            // A picture of 300 by 450 at 4 bytes a pixel is 540000 bytes and costs 527; one below
            // a kilobyte still costs 1.
            const qsizetype kb = std::max<qsizetype>(1, decoded.image.sizeInBytes() / 1024);
            // The cache takes ownership and deletes at once an image that costs more than its
            // whole limit, which is why the decoded image and not the cached one is shown next.
            memoryCache().insert(memoryKey(key, decodeWidth), new QImage(decoded.image), kb);
            showImage(decoded.image, true);
            // Comes after showImage because takeFrame records which m_image the frame belongs to.
            // A frame made for a box, fit or shape that has changed meanwhile is dropped, and
            // painting makes a new one.
            if (!decoded.frame.isNull() && wanted == frameRequestOf(this, m_config))
                takeFrame(decoded.frame, wanted);
            co_return;
        }
        failure.missingFile = decoded.missingFile;
        failure.message = decoded.error;
        if (!decoded.missingFile) {
            // Undecodable data must not answer for the next mirror from the disk cache.
            co_await ImageFileCache::shared().removeEntry(key);
            if (!self || generation != m_generation)
                co_return;
        }
    } catch (const std::exception &error) {
        // A failure of a load already replaced is dropped, so it cannot move the newer one to
        // another mirror.
        if (!self || generation != m_generation)
            co_return;
        failure.message = QString::fromUtf8(error.what());
    }
    qDebug().noquote() << "Image load failed from" << url.host() << ":" << failure.message;
    onLoadFailed(failure);
}

void ZuvoCachedNetworkImage::onLoadFailed(const LoadFailure &failure)
{
    // A missing file is tried once more on the same host after the cache entry is evicted. The
    // count belongs to the address, not to the host, so a later missing file goes straight to the
    // next mirror.
    if (failure.missingFile && m_missingFileRetries == 0) {
        showPlaceholder();
        // Started from the event loop, after the failed load has returned; with `this` as context
        // the call is cancelled if the control is deleted first.
        QTimer::singleShot(0, this, [this] { detach(repairCache(), "ZuvoCachedNetworkImage"); });
        return;
    }
    // With four hosts the index goes from 0 to 3, and a failure at 3 leads to the error view.
    if (m_hostIndex < m_hosts.size() - 1) {
        showPlaceholder();
        QTimer::singleShot(0, this, &ZuvoCachedNetworkImage::switchHost);
        return;
    }
    showErrorView();
    setPhase(Phase::failed);
}

void ZuvoCachedNetworkImage::switchHost()
{
    if (m_hostIndex >= m_hosts.size() - 1)
        return;
    ++m_hostIndex;
    startLoad();
}

QCoro::Task<void> ZuvoCachedNetworkImage::repairCache()
{
    if (m_evictInFlight || m_missingFileRetries >= 1)
        co_return;
    QPointer self(this);
    m_evictInFlight = true;
    co_await evictStaleCachedImage(cacheKey());
    if (!self)
        co_return;
    // Counted before the new load starts, so that a second missing file cannot ask for another
    // repair.
    ++m_missingFileRetries;
    m_evictInFlight = false;
    startLoad();
}

void ZuvoCachedNetworkImage::clearChildren()
{
    // Removes only the error view; the placeholder is kept for the next load.
    if (m_errorView)
        delete m_errorView;
}

void ZuvoCachedNetworkImage::showPlaceholder()
{
    clearChildren();
    if (!m_placeholder) {
        // A missing factory and one that returns null both lead to the default pulse.
        QWidget *placeholder = m_config.placeholder ? m_config.placeholder() : nullptr;
        if (!placeholder)
            placeholder = new ImageLoadingPulse;
        placeholder->setParent(this);
        m_placeholder = placeholder;
        m_placeholderEffect = nullptr;
    }
    // The default pulse fades by its own colour, a caller's placeholder through a graphics effect.
    // Either may have been left half faded by a stopped fade, so it is set back to full here.
    if (auto *pulse = dynamic_cast<ImageLoadingPulse *>(m_placeholder.data()))
        pulse->setFade(1);
    else if (m_placeholderEffect)
        m_placeholderEffect->setOpacity(1);
    m_placeholder->setGeometry(rect());
    m_placeholder->show();
    m_imageOpacity = 0;
    update();
}

void ZuvoCachedNetworkImage::showErrorView()
{
    if (m_placeholder)
        m_placeholder->hide();
    clearChildren();
    QWidget *view = m_config.errorView ? m_config.errorView() : nullptr;
    if (!view)
        view = new ImageErrorIcon;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    m_errorView = view;
    // The old picture is dropped so that paintEvent draws nothing beneath the error view.
    m_image = QImage();
    m_frame = QPixmap();
    update();
}

void ZuvoCachedNetworkImage::showImage(QImage image, bool animate)
{
    clearChildren();
    m_image = std::move(image);
    setPhase(Phase::loaded);
    // Nobody saw the placeholder of a picture that came while off screen: nothing to fade from.
    if (!animate || !isVisible() || !m_placeholder || m_placeholder->isHidden()) {
        if (m_placeholder)
            m_placeholder->hide();
        m_imageOpacity = 1;
        update();
        return;
    }
    // The picture fades in while the placeholder fades out (each over its own duration).
    auto *pulse = dynamic_cast<ImageLoadingPulse *>(m_placeholder.data());
    if (!pulse && !m_placeholderEffect) {
        m_placeholderEffect = new QGraphicsOpacityEffect(m_placeholder);
        m_placeholder->setGraphicsEffect(m_placeholderEffect);
    }
    // At least 1, since both durations are divisors below.
    const qreal fadeIn = qMax<qint64>(1, m_config.fadeInDuration.count());
    const qreal fadeOut = qMax<qint64>(1, m_config.fadeOutDuration.count());
    const int total = int(std::max(fadeIn, fadeOut));
    if (m_fade)
        m_fade->stop();
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    // The value runs from 0 to the total over that many milliseconds, so it equals the elapsed
    // time. With a fade-in of 500 and a fade-out of 1000, at 250 the picture stands at 0.5 and the
    // placeholder at 0.75; at 600 they stand at 1 and 0.4.
    fade->setEndValue(qreal(total));
    fade->setDuration(total);
    QPointer<ImageLoadingPulse> fading = pulse;
    connect(fade, &QVariantAnimation::valueChanged, this,
        [this, fadeIn, fadeOut, fading](const QVariant &v) {
            const qreal t = v.toReal();
            m_imageOpacity = std::min<qreal>(1, t / fadeIn);
            const qreal placeholder = 1 - std::min<qreal>(1, t / fadeOut);
            if (fading)
                fading->setFade(placeholder);
            else if (m_placeholderEffect)
                m_placeholderEffect->setOpacity(placeholder);
            update();
        });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        m_imageOpacity = 1;
        if (m_placeholder) {
            m_placeholder->hide();
            // Only while it fades: a placeholder shown again starts at full opacity anyway.
            m_placeholder->setGraphicsEffect(nullptr);
        }
        // Removing the effect from the placeholder deleted it, so the pointer is cleared and the
        // next fade makes a new one.
        m_placeholderEffect = nullptr;
        update();
    });
    m_fade = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZuvoCachedNetworkImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages these children, so they are resized by hand, a hidden placeholder
    // included, as it may be shown again.
    if (m_placeholder)
        m_placeholder->setGeometry(rect());
    if (m_errorView)
        m_errorView->setGeometry(rect());
}

// Fits the picture into the box once and cuts it to the shape with an antialiased edge (a clip
// path would cut it hard).
void ZuvoCachedNetworkImage::prepareFrame()
{
    const FrameRequest wanted = frameRequestOf(this, m_config);
    // The frame is reused only for the same image and an equal request, so repeated paints cost
    // one draw, while a resize, a new fit or a move to a screen of another ratio makes it again.
    if (!m_frame.isNull() && m_frameSource == m_image.cacheKey() && m_frameMadeFor == wanted)
        return;
    m_frame = QPixmap();
    if (wanted.pixels.isEmpty())
        return;
    // Composed on the UI thread; this happens for a picture from memory or a box that changed
    // during the load.
    takeFrame(composeFrame(m_image, wanted), wanted);
}

void ZuvoCachedNetworkImage::takeFrame(QImage frame, const FrameRequest &madeFor)
{
    m_frame = QPixmap::fromImage(std::move(frame));
    m_frameSource = m_image.cacheKey();
    m_frameMadeFor = madeFor;
}

void ZuvoCachedNetworkImage::paintEvent(QPaintEvent *)
{
    // While the picture is fully transparent no frame is made for it either.
    if (m_image.isNull() || m_imageOpacity <= 0)
        return;
    prepareFrame();
    QPainter p(this);
    p.setOpacity(m_imageOpacity);
    p.drawPixmap(0, 0, m_frame);
}

void installCachedImageFactories()
{
    ZuvoUserAvatar::setImageFactory([](const QString &url, int size, QWidget *parent) -> QWidget * {
        ZuvoCachedNetworkImageConfig c;
        c.imageUrl = url;
        c.fit = ZuvoBoxFit::cover;
        c.width = size;
        // An avatar of 40 at ratio 2 is decoded 80 pixels wide, not at the full size of the
        // picture.
        c.decodeWidth = cachePx(parent, size);
        c.shape = ZuvoImageShape::circle();
        c.errorView = [] {
            // A plain surface box when loading fails.
            class Plain : public QWidget
            {
            protected:
                void paintEvent(QPaintEvent *) override
                {
                    QPainter p(this);
                    // The shape is looked up at paint time because the view gets its parent only
                    // after the factory has returned it. The box therefore comes out as a circle,
                    // like the avatar it replaces.
                    fillInImageShape(this, p, StyledCVontext(this).colors().surface());
                }
            };
            return static_cast<QWidget *>(new Plain);
        };
        return new ZuvoCachedNetworkImage(c, parent);
    });
}

} // namespace zuvo
