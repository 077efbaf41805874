#pragma once
// The picture-enhance colour matrix applied to drawn frames: per-channel lookup tables over an
// image for the software view, one shader pass from an intermediate framebuffer for OpenGL.
#include "core/playback/video_enhance_matrix.h"

#include <QImage>
#include <QSize>
#include <array>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QOpenGLFunctions;

namespace zuvo {

// Reads the view property: 20 reals, else none (no filter).
std::optional<ColorMatrix> colorMatrixFromProperty(const QVariant &value);

class ColorMatrixLut
{
public:
    explicit ColorMatrixLut(const ColorMatrix &matrix);
    // An RGB32/ARGB32 image through the matrix; alpha is kept.
    QImage apply(const QImage &image) const;

private:
    // [output channel][input channel][value], in 1/1024 steps; offsets likewise.
    std::array<std::array<std::array<int, 256>, 3>, 3> m_tables {};
    std::array<int, 3> m_offsets {};
};

QImage applyColorMatrix(const QImage &image, const ColorMatrix &matrix);

// Owns an intermediate framebuffer and the matrix shader; lives with one GL context.
class GlColorMatrixPass
{
public:
    GlColorMatrixPass();
    ~GlColorMatrixPass();
    // The framebuffer the picture goes into first, sized to `size` (device pixels).
    QOpenGLFramebufferObject *target(QSize size);
    // Draws the target through `matrix` into the framebuffer `output`.
    void draw(QOpenGLFunctions *gl, unsigned output, QSize size, const ColorMatrix &matrix);

private:
    std::unique_ptr<QOpenGLFramebufferObject> m_fbo;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
};

} // namespace zuvo
