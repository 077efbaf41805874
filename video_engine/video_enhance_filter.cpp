/*
 * Applies a 4x5 colour matrix, 20 numbers in rows of four multipliers and an offset on the 0..255
 * scale, to video pictures in two separate ways. The software path turns the matrix into integer
 * tables and sums table entries for each pixel on the CPU. The OpenGL path has the picture
 * rendered into the framebuffer from target(), then draw() passes its texture through a shader
 * into the output. So target() must come before draw() in each paint, with the same GL context
 * current for both.
 */
#include "video_enhance_filter.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QVariant>
#include <cmath>

namespace zuvo {

namespace {

constexpr int kLutScale = 1024;

const char *const kMatrixVertexShader = R"(
attribute vec2 corner;
varying vec2 texel;
void main() {
    texel = (corner + 1.0) * 0.5;
    gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// Rows of the matrix as a 4x4 part and an offset on the 0..1 scale.
const char *const kMatrixFragmentShader = R"(
uniform sampler2D picture;
uniform mat4 multipliers;
uniform vec4 offsets;
varying vec2 texel;
void main() {
    vec4 c = texture2D(picture, texel);
    gl_FragColor = clamp(multipliers * c + offsets, 0.0, 1.0);
}
)";

} // namespace

// An unset property converts to an empty list, so clearing it turns the filter off.
std::optional<ColorMatrix> colorMatrixFromProperty(const QVariant &value)
{
    const QVariantList list = value.toList();
    if (list.size() != 20)
        return std::nullopt;
    ColorMatrix matrix {};
    for (int i = 0; i < 20; ++i)
        matrix[std::size_t(i)] = list.at(i).toDouble();
    return matrix;
}

ColorMatrixLut::ColorMatrixLut(const ColorMatrix &matrix)
{
    for (int out = 0; out < 3; ++out) {
        for (int in = 0; in < 3; ++in) {
            const double k = matrix[std::size_t(out * 5 + in)];
            for (int v = 0; v < 256; ++v)
                m_tables[out][in][v] = int(std::lround(k * v * kLutScale));
        }
        // Alpha is opaque in video frames: its multiplier joins the offset.
        const double offset
            = matrix[std::size_t(out * 5 + 4)] + matrix[std::size_t(out * 5 + 3)] * 255;
        m_offsets[out] = int(std::lround(offset * kLutScale));
    }
}

QImage ColorMatrixLut::apply(const QImage &image) const
{
    // scanLine() detaches the copy from any shared pixels, so the caller's image stays unfiltered
    // and can be reused with another matrix.
    QImage out = image.convertToFormat(
        image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb p = row[x];
            const int rgb[3] = { qRed(p), qGreen(p), qBlue(p) };
            int result[3];
            for (int c = 0; c < 3; ++c) {
                const int sum = m_tables[c][0][rgb[0]] + m_tables[c][1][rgb[1]]
                    + m_tables[c][2][rgb[2]] + m_offsets[c];
                // Adding half a step rounds to nearest: multiplier 1.5 on value 101 gives 155136,
                // plus 512 is 155648, and dividing by 1024 yields 152.
                result[c] = sum <= 0 ? 0 : std::min((sum + kLutScale / 2) / kLutScale, 255);
            }
            row[x] = qRgba(result[0], result[1], result[2], qAlpha(p));
        }
    }
    return out;
}

// Builds all tables anew on each call, so the software view caches the result until the frame or
// matrix changes.
QImage applyColorMatrix(const QImage &image, const ColorMatrix &matrix)
{
    return ColorMatrixLut(matrix).apply(image);
}

// Defined here because the header only forward-declares the types the unique_ptrs must delete.
GlColorMatrixPass::GlColorMatrixPass() = default;
GlColorMatrixPass::~GlColorMatrixPass() = default;

QOpenGLFramebufferObject *GlColorMatrixPass::target(QSize size)
{
    // A size change replaces the framebuffer, so callers must take its handle afresh after each
    // call.
    if (!m_fbo || m_fbo->size() != size)
        m_fbo = std::make_unique<QOpenGLFramebufferObject>(size);
    return m_fbo.get();
}

void GlColorMatrixPass::draw(
    QOpenGLFunctions *gl, unsigned output, QSize size, const ColorMatrix &matrix)
{
    if (!m_fbo)
        return;
    if (!m_program) {
        m_program = std::make_unique<QOpenGLShaderProgram>();
        m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, kMatrixVertexShader);
        m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, kMatrixFragmentShader);
        // Takes effect only at linking, so it must precede link().
        m_program->bindAttributeLocation("corner", 0);
        if (!m_program->link())
            qWarning("video engine: the enhance shader did not link");
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, output);
    gl->glViewport(0, 0, size.width(), size.height());
    gl->glDisable(GL_BLEND);
    m_program->bind();
    float multipliers[16]; // row-major, as QMatrix4x4 reads it
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            multipliers[row * 4 + column] = float(matrix[std::size_t(row * 5 + column)]);
    m_program->setUniformValue("multipliers", QMatrix4x4(multipliers));
    // Texture samples run 0..1, so offsets are scaled down to match: 51 becomes 0.2.
    m_program->setUniformValue("offsets",
        QVector4D(float(matrix[4] / 255.0), float(matrix[9] / 255.0), float(matrix[14] / 255.0),
            float(matrix[19] / 255.0)));
    m_program->setUniformValue("picture", 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_fbo->texture());
    static const GLfloat corners[] = { -1, -1, 1, -1, -1, 1, 1, 1 };
    m_program->enableAttributeArray(0);
    m_program->setAttributeArray(0, GL_FLOAT, corners, 2);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->disableAttributeArray(0);
    m_program->release();
    gl->glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace zuvo
