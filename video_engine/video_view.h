#pragma once
// The video views of the libmpv engine: OpenGL through the render API in a QOpenGLWidget, and a
// software path (the render API drawing into a QImage) for the offscreen platform or when OpenGL
// or its render context fails. VideoView picks one and falls back by itself.
#include "video_enhance_filter.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QPointer>
#include <QWidget>

struct mpv_render_context;

namespace zuvo {

class MpvEngine;

class GlVideoView : public QOpenGLWidget
{
    Q_OBJECT
public:
    GlVideoView(MpvEngine *engine, bool failRenderContext, QWidget *parent = nullptr);
    ~GlVideoView() override;

    void releaseRenderContext();
    // Video frames drawn: paints the engine asked for with a new frame, not every paint.
    int framesRendered() const { return m_frames; }
    // Draws through the matrix from the next frame on; none: straight.
    void setColorMatrix(std::optional<ColorMatrix> matrix);

signals:
    void renderContextFailed(const QString &reason);

protected:
    void initializeGL() override;
    void paintGL() override;

private slots:
    void requestFrame();

private:
    QPointer<MpvEngine> m_engine;
    mpv_render_context *m_context = nullptr;
    bool m_failRenderContext;
    // The engine reported a new frame that no paint has drawn yet.
    bool m_framePending = false;
    int m_frames = 0;
    std::optional<ColorMatrix> m_matrix;
    std::unique_ptr<GlColorMatrixPass> m_matrixPass;
};

class SoftwareVideoView : public QWidget
{
    Q_OBJECT
public:
    explicit SoftwareVideoView(MpvEngine *engine, QWidget *parent = nullptr);
    ~SoftwareVideoView() override;

    void releaseRenderContext();
    int framesRendered() const { return m_frames; }
    QImage lastFrame() const { return m_frame; }
    void setColorMatrix(std::optional<ColorMatrix> matrix);
    // The last frame as drawn: through the matrix when one is set.
    QImage shownFrame();

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void renderFrame();

private:
    QPointer<MpvEngine> m_engine;
    mpv_render_context *m_context = nullptr;
    QImage m_frame;
    int m_frames = 0;
    std::optional<ColorMatrix> m_matrix;
    QImage m_filtered;
};

class VideoView : public QWidget
{
    Q_OBJECT
public:
    enum class Output { automatic, software };
    // `failGlRenderContext` makes the OpenGL render context fail, to exercise the fallback.
    VideoView(MpvEngine *engine, Output output, QWidget *parent = nullptr,
        bool failGlRenderContext = false);
    ~VideoView() override;

    bool usesSoftware() const { return m_software != nullptr; }
    int framesRendered() const;
    // The last frame drawn: the software image, or the OpenGL framebuffer read back.
    QImage currentFrame();

signals:
    void fellBackToSoftware(const QString &reason);

protected:
    // The player sets the enhance matrix as a property (kVideoColorMatrixProperty).
    bool event(QEvent *event) override;

private:
    void applyColorMatrixProperty();
    void useSoftware();
    void releaseRenderContext();
    void onApplicationState(Qt::ApplicationState state);

    QPointer<MpvEngine> m_engine;
    GlVideoView *m_gl = nullptr;
    SoftwareVideoView *m_software = nullptr;
};

} // namespace zuvo
