#include "video_view.h"

#include "mpv_engine.h"

#include <QDebug>
#include <QDynamicPropertyChangeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace zuvo {

namespace {

void *glProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

// Called on an engine thread: only posts.
void postFrame(void *view)
{
    QMetaObject::invokeMethod(static_cast<QObject *>(view), "requestFrame", Qt::QueuedConnection);
}

void postSoftwareFrame(void *view)
{
    QMetaObject::invokeMethod(static_cast<QObject *>(view), "renderFrame", Qt::QueuedConnection);
}

// A remade window keeps the widgets' memory of the OpenGL view: an exposure would only be handed
// to a compositor that is no longer there, and what another window left on it would stay. Each
// exposure repaints the window instead.
class ExposureRepaint : public QObject
{
public:
    explicit ExposureRepaint(QWidget *window)
        : QObject(window->windowHandle())
        , m_window(window)
    {
        window->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && m_window)
            m_window->update();
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

// Makes a top-level's native window again: the toolkit picks its surface anew from the widgets
// now inside it. Frame position, size, state, visibility and focus are kept.
class NativeWindowRemake : public QWidget
{
public:
    static void remake(QWidget *window)
    {
        // Named through this class, the protected members may be called on any widget.
        void (QWidget::*destroyNative)(bool, bool) = &NativeWindowRemake::destroy;
        void (QWidget::*createNative)(WId, bool, bool) = &NativeWindowRemake::create;
        const QPoint framePosition = window->pos();
        const QSize size = window->size();
        const Qt::WindowStates states = window->windowState();
        const bool shown = window->isVisible();
        const bool active = window->isActiveWindow();
        QPointer<QWidget> focus = window->focusWidget();
        (window->*destroyNative)(true, true);
        (window->*createNative)(0, true, true);
        new ExposureRepaint(window);
        window->resize(size);
        window->move(framePosition);
        window->setWindowState(states);
        if (!shown)
            return;
        window->show();
        if (active)
            window->activateWindow();
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
};

// From the first OpenGL view shown in it, a window composes every repaint through OpenGL (on
// machines without a GPU, in software threads), and the toolkit keeps it so after the view is
// gone: an idle page would cost many times what it costs in raster. Once the last OpenGL view
// has left a window, the window is made again so that it draws as it did before the video came.
void restoreRasterComposition(QPointer<QWidget> window);

// Waits, on a window asked to keep its OpenGL drawing, until it is no longer asked to.
class KeptDrawingWatch : public QObject
{
public:
    static void watch(QWidget *window)
    {
        if (window->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly))
            return;
        window->installEventFilter(new KeptDrawingWatch(window));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName()
                == kKeepVideoDrawingProperty
            && !watched->property(kKeepVideoDrawingProperty).toBool()) {
            QPointer<QWidget> window = static_cast<QWidget *>(watched);
            deleteLater();
            // Not inside the property change: the window is made again on the next turn.
            QTimer::singleShot(0, window, [window] { restoreRasterComposition(window); });
        }
        return false;
    }

private:
    static constexpr QLatin1StringView kName { "keptVideoDrawingWatch" };

    explicit KeptDrawingWatch(QWidget *window)
        : QObject(window)
    {
        setObjectName(kName);
    }
};

void restoreRasterComposition(QPointer<QWidget> window)
{
    if (!window || !window->isWindow())
        return;
    const QWindow *native = window->windowHandle();
    if (!native || native->surfaceType() == QSurface::RasterSurface)
        return;
    if (!window->findChildren<QOpenGLWidget *>().isEmpty()
        || qEnvironmentVariableIntValue("QT_WIDGETS_RHI") != 0)
        return;
    // A page a video starts from is static: it costs nothing idle in OpenGL, and the next video
    // then finds the window's compositor already running.
    if (window->property(kKeepVideoDrawingProperty).toBool()) {
        KeptDrawingWatch::watch(window);
        return;
    }
    NativeWindowRemake::remake(window);
}

} // namespace

GlVideoView::GlVideoView(MpvEngine *engine, bool failRenderContext, QWidget *parent)
    : QOpenGLWidget(parent)
    , m_engine(engine)
    , m_failRenderContext(failRenderContext)
{ }

GlVideoView::~GlVideoView()
{
    // The base class destroys the context after this object is gone: its notice must not call
    // back into it.
    if (QOpenGLContext *current = context())
        disconnect(current, nullptr, this, nullptr);
    releaseRenderContext();
    // Once this view is gone: the window it leaves must not be made again while it is being
    // destroyed or in the middle of the event that removes the view.
    QPointer<QWidget> window = this->window();
    if (window != this)
        QTimer::singleShot(0, window, [window] { restoreRasterComposition(window); });
}

void GlVideoView::initializeGL()
{
    if (!m_engine || m_engine->isDisposed()) {
        emit renderContextFailed(QStringLiteral("no engine"));
        return;
    }
    // The window's context may be recreated (reparenting): the render context goes with it.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
        &GlVideoView::releaseRenderContext, Qt::DirectConnection);
    mpv_opengl_init_params init { &glProcAddress, nullptr };
    mpv_render_param params[] = { { MPV_RENDER_PARAM_API_TYPE,
                                      const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL) },
        { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init }, { MPV_RENDER_PARAM_INVALID, nullptr } };
    const int error = m_failRenderContext
        ? MPV_ERROR_UNSUPPORTED
        : mpv_render_context_create(&m_context, m_engine->handle(), params);
    if (error < 0) {
        m_context = nullptr;
        emit renderContextFailed(QString::fromUtf8(mpv_error_string(error)));
        return;
    }
    mpv_render_context_set_update_callback(m_context, &postFrame, this);
    m_engine->setHardwareDecoding(true);
    m_engine->setRenderContextReady(true);
}

void GlVideoView::paintGL()
{
    if (!m_context)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize size(int(width() * ratio), int(height() * ratio));
    // With the enhance matrix the picture goes to an intermediate framebuffer first.
    QOpenGLFramebufferObject *intermediate = nullptr;
    if (m_matrix) {
        if (!m_matrixPass)
            m_matrixPass = std::make_unique<GlColorMatrixPass>();
        intermediate = m_matrixPass->target(size);
    }
    mpv_opengl_fbo fbo { int(intermediate ? intermediate->handle() : defaultFramebufferObject()),
        size.width(), size.height(), 0 };
    int flip = 1;
    mpv_render_param params[] = { { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
        { MPV_RENDER_PARAM_FLIP_Y, &flip }, { MPV_RENDER_PARAM_INVALID, nullptr } };
    mpv_render_context_render(m_context, params);
    if (intermediate)
        m_matrixPass->draw(context()->functions(), defaultFramebufferObject(), size, *m_matrix);
    // Exposures and resizes repaint too: only a paint that drew the reported frame counts.
    if (std::exchange(m_framePending, false))
        ++m_frames;
}

void GlVideoView::setColorMatrix(std::optional<ColorMatrix> matrix)
{
    if (matrix == m_matrix)
        return;
    m_matrix = matrix;
    update();
}

void GlVideoView::requestFrame()
{
    if (m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME)) {
        m_framePending = true;
        update();
    }
}

void GlVideoView::releaseRenderContext()
{
    if (!m_context)
        return;
    if (m_engine)
        m_engine->setRenderContextReady(false);
    // Freed with its own GL context current, as the render API requires.
    makeCurrent();
    mpv_render_context_free(std::exchange(m_context, nullptr));
    m_framePending = false;
    m_matrixPass.reset();
    doneCurrent();
}

SoftwareVideoView::SoftwareVideoView(MpvEngine *engine, QWidget *parent)
    : QWidget(parent)
    , m_engine(engine)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!m_engine || m_engine->isDisposed())
        return;
    mpv_render_param params[]
        = { { MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW) },
              { MPV_RENDER_PARAM_INVALID, nullptr } };
    if (mpv_render_context_create(&m_context, m_engine->handle(), params) < 0) {
        m_context = nullptr;
        qWarning() << "video engine: the software render context could not be created";
        return;
    }
    mpv_render_context_set_update_callback(m_context, &postSoftwareFrame, this);
    m_engine->setHardwareDecoding(false);
    m_engine->setRenderContextReady(true);
}

SoftwareVideoView::~SoftwareVideoView()
{
    releaseRenderContext();
}

void SoftwareVideoView::releaseRenderContext()
{
    if (!m_context)
        return;
    if (m_engine)
        m_engine->setRenderContextReady(false);
    mpv_render_context_free(std::exchange(m_context, nullptr));
}

void SoftwareVideoView::renderFrame()
{
    if (!m_context || !(mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME))
        return;
    const qreal ratio = devicePixelRatioF();
    // The engine writes whole 64-byte rows into 64-byte aligned memory.
    const int width = (qMax(16, int(this->width() * ratio)) + 15) / 16 * 16;
    const int height = qMax(16, int(this->height() * ratio));
    const size_t stride = size_t(width) * 4;
    void *memory = std::aligned_alloc(64, stride * size_t(height));
    if (!memory)
        return;
    QImage image(
        static_cast<uchar *>(memory), width, height, int(stride), QImage::Format_RGB32,
        [](void *data) { std::free(data); }, memory);
    int size[2] = { width, height };
    size_t rowBytes = stride;
    mpv_render_param params[] = { { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0") },
        { MPV_RENDER_PARAM_SW_STRIDE, &rowBytes }, { MPV_RENDER_PARAM_SW_POINTER, memory },
        { MPV_RENDER_PARAM_INVALID, nullptr } };
    if (mpv_render_context_render(m_context, params) < 0)
        return;
    m_frame = image;
    m_frame.setDevicePixelRatio(ratio);
    m_filtered = QImage();
    ++m_frames;
    update();
}

void SoftwareVideoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull())
        painter.drawImage(rect(), shownFrame());
}

void SoftwareVideoView::setColorMatrix(std::optional<ColorMatrix> matrix)
{
    if (matrix == m_matrix)
        return;
    m_matrix = matrix;
    m_filtered = QImage();
    update();
}

QImage SoftwareVideoView::shownFrame()
{
    if (!m_matrix || m_frame.isNull())
        return m_frame;
    if (m_filtered.isNull()) {
        m_filtered = applyColorMatrix(m_frame, *m_matrix);
        m_filtered.setDevicePixelRatio(m_frame.devicePixelRatio());
    }
    return m_filtered;
}

VideoView::VideoView(MpvEngine *engine, Output output, QWidget *parent, bool failGlRenderContext)
    : QWidget(parent)
    , m_engine(engine)
{
    auto *layout = new QStackedLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString platform = QGuiApplication::platformName();
    // A shown QOpenGLWidget cannot work without a real window system.
    const bool software = output == Output::software || platform == QLatin1String("offscreen")
        || platform == QLatin1String("minimal");
    if (software) {
        useSoftware();
    } else {
        m_gl = new GlVideoView(engine, failGlRenderContext, this);
        layout->addWidget(m_gl);
        connect(m_gl, &GlVideoView::renderContextFailed, this, [this](const QString &reason) {
            qWarning().noquote() << "video engine: OpenGL output failed (" + reason
                    + "), drawing in software";
            // Swapped on the next turn: the failing widget is inside its own initializeGL.
            QMetaObject::invokeMethod(
                this,
                [this, reason] {
                    useSoftware();
                    emit fellBackToSoftware(reason);
                },
                Qt::QueuedConnection);
        });
    }
    if (m_engine)
        m_engine->setRenderContextRelease([this] { releaseRenderContext(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &VideoView::onApplicationState);
}

VideoView::~VideoView()
{
    releaseRenderContext();
    if (m_engine)
        m_engine->setRenderContextRelease(nullptr);
}

void VideoView::useSoftware()
{
    if (m_software)
        return;
    if (m_gl) {
        m_gl->releaseRenderContext();
        m_gl->hide();
        m_gl->deleteLater();
        m_gl = nullptr;
    }
    m_software = new SoftwareVideoView(m_engine, this);
    m_software->setColorMatrix(colorMatrixFromProperty(property(kVideoColorMatrixProperty)));
    auto *stack = static_cast<QStackedLayout *>(layout());
    stack->addWidget(m_software);
    stack->setCurrentWidget(m_software);
}

void VideoView::releaseRenderContext()
{
    if (m_gl)
        m_gl->releaseRenderContext();
    if (m_software)
        m_software->releaseRenderContext();
}

bool VideoView::event(QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange
        && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName()
            == kVideoColorMatrixProperty)
        applyColorMatrixProperty();
    return QWidget::event(event);
}

void VideoView::applyColorMatrixProperty()
{
    const std::optional<ColorMatrix> matrix
        = colorMatrixFromProperty(property(kVideoColorMatrixProperty));
    if (m_gl)
        m_gl->setColorMatrix(matrix);
    if (m_software)
        m_software->setColorMatrix(matrix);
}

int VideoView::framesRendered() const
{
    return m_software ? m_software->framesRendered() : m_gl ? m_gl->framesRendered() : 0;
}

QImage VideoView::currentFrame()
{
    if (m_software)
        return m_software->shownFrame();
    return m_gl ? m_gl->grabFramebuffer() : QImage();
}

void VideoView::onApplicationState(Qt::ApplicationState state)
{
    // Hidden or suspended: nobody sees the picture, so it stops.
    if ((state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) && m_engine
        && !m_engine->isDisposed()) {
        m_engine->pauseUnawaited();
    }
}

} // namespace zuvo
