#pragma once
// A bare libmpv render context in a plain QOpenGLWidget: the benchmarks' floor, libmpv drawing
// with nothing of the client around it.
#include <QMetaObject>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <utility>

#include <mpv/client.h>
#include <mpv/render.h>
#include <mpv/render_gl.h>

namespace zuvo::bench {

class BenchMpvView : public QOpenGLWidget
{
public:
    explicit BenchMpvView(QWidget *parent = nullptr)
        : QOpenGLWidget(parent)
        , m_handle(mpv_create())
    {
        // The player's own options: a default handle would also load the built-in scripts, whose
        // start-up costs more than the whole player route.
        for (const auto &[name, value] : { std::pair { "vo", "libmpv" }, { "config", "no" },
                 { "terminal", "no" }, { "load-scripts", "no" }, { "osc", "no" }, { "ytdl", "no" },
                 { "input-default-bindings", "no" }, { "hwdec", "auto-safe" } })
            mpv_set_option_string(m_handle, name, value);
        mpv_initialize(m_handle);
        // A client reads its events: the queue is drained on the event loop.
        mpv_set_wakeup_callback(
            m_handle,
            [](void *self) {
                QMetaObject::invokeMethod(static_cast<BenchMpvView *>(self),
                    &BenchMpvView::drainEvents, Qt::QueuedConnection);
            },
            this);
    }
    ~BenchMpvView() override
    {
        mpv_set_wakeup_callback(m_handle, nullptr, nullptr);
        makeCurrent();
        if (m_context)
            mpv_render_context_free(m_context);
        doneCurrent();
        mpv_terminate_destroy(m_handle);
    }
    bool ready() const { return m_context != nullptr; }
    bool drewFrame() const { return m_drewFrame; }

protected:
    mpv_handle *handle() const { return m_handle; }
    // The render context exists: what a view loads at once, it loads here.
    virtual void contextCreated() { }

    void initializeGL() override
    {
        mpv_opengl_init_params init { &procAddress, nullptr };
        mpv_render_param params[] = { { MPV_RENDER_PARAM_API_TYPE,
                                          const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL) },
            { MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &init }, { MPV_RENDER_PARAM_INVALID, nullptr } };
        if (mpv_render_context_create(&m_context, m_handle, params) < 0) {
            m_context = nullptr;
            return;
        }
        mpv_render_context_set_update_callback(
            m_context,
            [](void *self) {
                QMetaObject::invokeMethod(static_cast<BenchMpvView *>(self),
                    &BenchMpvView::onUpdate, Qt::QueuedConnection);
            },
            this);
        contextCreated();
    }
    void paintGL() override
    {
        if (!m_context)
            return;
        mpv_opengl_fbo fbo { int(defaultFramebufferObject()), int(width() * devicePixelRatioF()),
            int(height() * devicePixelRatioF()), 0 };
        int flip = 1;
        mpv_render_param params[] = { { MPV_RENDER_PARAM_OPENGL_FBO, &fbo },
            { MPV_RENDER_PARAM_FLIP_Y, &flip }, { MPV_RENDER_PARAM_INVALID, nullptr } };
        mpv_render_context_render(m_context, params);
        m_drewFrame = m_drewFrame || std::exchange(m_framePending, false);
    }

private:
    static void *procAddress(void *, const char *name)
    {
        QOpenGLContext *context = QOpenGLContext::currentContext();
        return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
    }
    void drainEvents()
    {
        while (mpv_wait_event(m_handle, 0)->event_id != MPV_EVENT_NONE) { }
    }
    void onUpdate()
    {
        if (m_context && (mpv_render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME)) {
            m_framePending = true;
            update();
        }
    }

    mpv_handle *m_handle;
    mpv_render_context *m_context = nullptr;
    bool m_framePending = false;
    bool m_drewFrame = false;
};

} // namespace zuvo::bench
