/*
 * Paints SVG assets at a requested size, either in their own colours or recoloured with one tint.
 * Painting goes through two process-wide caches: parsed renderers by asset path, then tinted
 * images by path, pixel size and colour. The widget derives its fixed size from the path and
 * options and looks its tint up again at each paint, so a changed theme colour needs just a
 * repaint. The caches are plain function statics without a lock, so painting belongs on the GUI
 * thread.
 */
#include "core/widgets/zuvo_svg.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_assets.h"

#include <QCache>
#include <QDebug>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace zuvo {

namespace {
// Renderers are shared per asset: parsing an SVG is far dearer than drawing it.
QSvgRenderer *rendererFor(const QString &assetPath)
{
    static QCache<QString, QSvgRenderer> cache(256);
    if (QSvgRenderer *r = cache.object(assetPath))
        return r;
    auto *r = new QSvgRenderer(resolveAssetPath(assetPath));
    if (!r->isValid())
        qDebug().noquote() << "svg asset not loaded" << assetPath;
    // The cache owns the renderer and may delete the least recently used one on a later insert, so
    // callers use the pointer at once and don't store it. An invalid renderer is cached too, so a
    // missing asset is logged once while its entry lasts.
    cache.insert(assetPath, r);
    return cache.object(assetPath);
}

// A tinted picture at one device size: icons repeat on every card and every frame.
const QImage &tintedLayer(QSvgRenderer *r, const QString &assetPath, QSize px, QColor tint)
{
    static QHash<QString, QImage> layers;
    const QString key = assetPath + QLatin1Char('|') + QString::number(px.width())
        + QLatin1Char('x') + QString::number(px.height()) + QLatin1Char('|')
        + QString::number(tint.rgba64(), 16);
    if (const auto it = layers.constFind(key); it != layers.constEnd())
        return *it;
    if (layers.size() >= 256)
        layers.clear();
    QImage layer(px, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        r->render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
        // Source-in multiplies the tint by the alpha already drawn: a half-covered edge pixel
        // takes the tint at half strength, an empty one stays empty.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(layer.rect(), tint);
    }
    return *layers.insert(key, layer);
}
} // namespace

QSizeF svgNaturalSize(const QString &assetPath)
{
    QSvgRenderer *r = rendererFor(assetPath);
    if (!r || !r->isValid())
        return {};
    return r->defaultSize();
}

QSizeF zuvoSvgSize(const QString &assetPath, const ZuvoSvgOptions &options)
{
    if (options.size)
        return { *options.size, *options.size };
    const QSizeF natural = svgNaturalSize(assetPath);
    // A side left out comes from the picture alone, so proportions aren't kept: a 24 by 24 picture
    // with width 40 is 40 by 24.
    return { options.width.value_or(natural.width()), options.height.value_or(natural.height()) };
}

void paintZuvoSvg(
    QPainter &painter, const QRectF &target, const QString &assetPath, const QColor &tint)
{
    QSvgRenderer *r = rendererFor(assetPath);
    if (!r || !r->isValid() || target.isEmpty())
        return;
    if (!tint.isValid()) {
        r->render(&painter, target);
        return;
    }
    // Tint off-screen at device resolution so that source-in only touches the picture.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounding up keeps a tiny target from giving a zero-sized image: 20.5 units at ratio 1.5 is
    // 30.75, so 31 pixels.
    const QSize px(std::ceil(target.width() * dpr), std::ceil(target.height() * dpr));
    // A copy: setting the ratio must not alter the cached image, and a later clearing of the hash
    // can't take it away.
    QImage layer = tintedLayer(r, assetPath, px, tint);
    layer.setDevicePixelRatio(dpr);
    painter.drawImage(target, layer);
}

ZuvoSvg::ZuvoSvg(QString assetPath, ZuvoSvgOptions options, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(assetPath))
    , m_options(std::move(options))
{
    setAttribute(Qt::WA_TranslucentBackground);
    const QSize s = sizeHint();
    setFixedSize(s);
}

void ZuvoSvg::setAssetPath(const QString &assetPath)
{
    m_path = assetPath;
    setFixedSize(sizeHint());
    update();
}

void ZuvoSvg::setOptions(const ZuvoSvgOptions &options)
{
    m_options = options;
    setFixedSize(sizeHint());
    update();
}

std::optional<QColor> ZuvoSvg::effectiveColor() const
{
    if (m_options.colorFilterEmpty)
        return std::nullopt;
    if (m_options.color)
        return m_options.color;
    return StyledCVontext(this).colors().textPrimary();
}

QSize ZuvoSvg::sizeHint() const
{
    return zuvoSvgSize(m_path, m_options).toSize();
}

void ZuvoSvg::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<QColor> tint = effectiveColor();
    paintZuvoSvg(p, rect(), m_path, tint ? *tint : QColor());
}

ZuvoSvg *zuvoSVG(const QString &assetPath, QWidget *context, ZuvoSvgOptions options)
{
    return new ZuvoSvg(assetPath, std::move(options), context);
}

} // namespace zuvo
