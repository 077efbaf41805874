/*
 * Finds out which texts a widget paints by rendering it onto a paint device that produces no
 * pixels. paintedTexts sets up the device and its painter, the widget's drawing reaches
 * TextRecordingEngine, and each non-blank text item is stored with its box. paintedTextLines then
 * joins those runs by height. Transforms arrive as state updates ahead of the text they affect, so
 * the engine has to remember the latest one.
 */
#include "support/painted_text.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <algorithm>

namespace zuvo::test {

namespace {

class TextRecordingEngine : public QPaintEngine
{
public:
    // Declaring all features keeps QPainter from emulating missing ones, which could turn text
    // into drawing calls that are not recorded.
    TextRecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        // The item's position lies on the baseline, so the top is one ascent above it: at (10, 20)
        // with ascent 12, descent 4 and width 50 the box starts at (10, 8) and is 50 by 16.
        // Mapping it then applies the painter's translation or scale.
        const QRectF box(
            at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts << PaintedText { m_transform.mapRect(box), item.text() };
    }
    // Everything but text is of no interest here.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawImage(
        const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override
    { }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override { }
    void drawRects(const QRectF *, int) override { }
    void drawRects(const QRect *, int) override { }
    void drawLines(const QLineF *, int) override { }
    void drawLines(const QLine *, int) override { }
    void drawEllipse(const QRectF &) override { }
    void drawEllipse(const QRect &) override { }
    void drawPoints(const QPointF *, int) override { }
    void drawPoints(const QPoint *, int) override { }

    QList<PaintedText> texts;

private:
    QTransform m_transform;
};

class TextRecordingDevice : public QPaintDevice
{
public:
    explicit TextRecordingDevice(QSize size)
        : m_size(size)
    { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    TextRecordingEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            // 254 / 960 is 25.4 / 96, the millimetres per pixel at 96 dpi, in whole numbers: 960
            // pixels give 254 mm, and 100 give 26.
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must return a pointer through which painting adds
    // texts.
    mutable TextRecordingEngine m_engine;
};

} // namespace

QList<PaintedText> paintedTexts(QWidget *widget)
{
    TextRecordingDevice device(widget->size().expandedTo(QSize(1, 1)));
    // A painter on the screen takes the application's direction, one on a device of this kind
    // none, which would align text by its own script; the widget's paint event shares this
    // painter, so it starts as on the screen.
    QPainter painter(&device);
    painter.setLayoutDirection(QGuiApplication::layoutDirection());
    widget->render(&painter, QPoint(), QRegion(), QWidget::RenderFlags());
    painter.end();
    return device.engine().texts;
}

QList<PaintedText> paintedTextLines(QWidget *widget)
{
    QList<PaintedText> lines;
    for (const PaintedText &run : paintedTexts(widget)) {
        // Compared with the line's current box, whose centre moves as runs join: centres 20 and 22
        // merge, and with equal heights the joined box is centred at 21, so a run at 24 joins too.
        // Text is appended in painting order, which need not be reading order.
        auto line = std::find_if(lines.begin(), lines.end(), [&](const PaintedText &l) {
            return std::abs(l.box.center().y() - run.box.center().y()) <= 3;
        });
        if (line == lines.end()) {
            lines << run;
        } else {
            line->box = line->box.united(run.box);
            line->text += run.text;
        }
    }
    return lines;
}

} // namespace zuvo::test
