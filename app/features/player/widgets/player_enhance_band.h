#pragma once
// The picture-enhance filter on the video view and the light band that sweeps out from the centre
// while the filter fades in.
#include "core/playback/video_enhance_matrix.h"

#include <QSizeF>
#include <QWidget>

class QPainter;

namespace zuvo {

class DesktopVideoPlayerState;

class DesktopEnhanceRevealPainter
{
public:
    double progress = 0; // the eased reveal value
    void paint(QPainter &painter, QSizeF size) const;
    bool shouldRepaint(const DesktopEnhanceRevealPainter &previous) const
    {
        return progress != previous.progress;
    }
};

// Draws the band; never takes the pointer.
class EnhanceRevealBand : public QWidget
{
    Q_OBJECT
public:
    explicit EnhanceRevealBand(QWidget *parent);
    void setProgress(double progress);
    double progress() const { return m_painter.progress; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesktopEnhanceRevealPainter m_painter;
};

// Keeps `videoView`'s colour matrix and `band` in step with the state's switch and reveal;
// returns the view to place in the video area.
QWidget *wrapVideoWithEnhanceFilter(
    DesktopVideoPlayerState *state, QWidget *videoView, EnhanceRevealBand *band);

} // namespace zuvo
