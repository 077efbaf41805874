/*
 * Tints a video view through a dynamic property and draws a band of light over it while the tint
 * fades in. wrapVideoWithEnhanceFilter() ties both to the player state: on each signal it eases
 * the reveal value once, then hands the same number to the colour matrix and to the band. The band
 * passes it to its painter, which works out the geometry and the gradient from it.
 */
#include "features/player/widgets/player_enhance_band.h"

#include "features/player/bloc/desktop_video_player_state.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPointer>

namespace zuvo {

void DesktopEnhanceRevealPainter::paint(QPainter &painter, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    if (progress <= 0 || w <= 0 || h <= 0)
        return;
    const double p = std::clamp(progress, 0.0, 1.0);
    // The band grows from the middle to both sides: at progress 0.5 in a width of 1000 it starts
    // at 250 and is 500 wide.
    const QRectF band((w - p * w) / 2, 0, p * w, h);
    const double k = enhanceBandIntensity(progress);
    QLinearGradient gradient(band.topLeft(), band.topRight());
    // Clamped because setAlphaF() takes values from 0 to 1.
    auto white = [](double opacity) {
        QColor c(Qt::white);
        c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
        return c;
    };
    // The stops are relative to the band, so the gradient widens with it. The outer edges are
    // transparent to avoid a hard border, and the centre is dimmer than the two shoulders.
    gradient.setColorAt(0, white(0));
    gradient.setColorAt(0.28, white(0.38 * k));
    gradient.setColorAt(0.5, white(0.22 * k));
    gradient.setColorAt(0.72, white(0.38 * k));
    gradient.setColorAt(1, white(0));
    painter.fillRect(band, gradient);
}

EnhanceRevealBand::EnhanceRevealBand(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("enhanceRevealBand"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

// An unchanged value costs no repaint.
void EnhanceRevealBand::setProgress(double progress)
{
    DesktopEnhanceRevealPainter next { progress };
    if (!next.shouldRepaint(m_painter))
        return;
    m_painter = next;
    update();
}

void EnhanceRevealBand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_painter.paint(painter, size());
}

QWidget *wrapVideoWithEnhanceFilter(
    DesktopVideoPlayerState *state, QWidget *videoView, EnhanceRevealBand *band)
{
    // Both widgets may be destroyed before the state, so they are held weakly and tested on each
    // run. The state itself must not be null.
    QPointer<QWidget> view(videoView);
    QPointer<EnhanceRevealBand> shownBand(band);
    auto sync = [state, view, shownBand] {
        if (!state->videoEnhanceEnabled()) {
            // An invalid QVariant takes the matrix off the view again.
            if (view)
                view->setProperty(kVideoColorMatrixProperty, QVariant());
            if (shownBand)
                shownBand->hide();
            return;
        }
        const double t = enhanceEaseOutCubic(state->enhanceRevealValue());
        if (view) {
            const ColorMatrix matrix = interpolateEnhanceMatrix(t);
            QVariantList values;
            for (double v : matrix)
                values << v;
            view->setProperty(kVideoColorMatrixProperty, values);
        }
        if (shownBand) {
            shownBand->setProgress(t);
            // The band shows just while the reveal runs; the matrix stays on the view afterwards.
            shownBand->setVisible(state->enhanceRevealRunning());
        }
    };
    // The connections end with this context object: the band if there is one, otherwise the view.
    // With neither, nothing is connected.
    QObject *context = band ? static_cast<QObject *>(band) : static_cast<QObject *>(videoView);
    if (context) {
        QObject::connect(
            state, &DesktopVideoPlayerState::videoEnhanceEnabledChanged, context, sync);
        QObject::connect(state, &DesktopVideoPlayerState::enhanceRevealChanged, context, sync);
    }
    // Signals report changes alone, so the present state is applied here.
    sync();
    return videoView;
}

} // namespace zuvo
