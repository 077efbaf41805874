#pragma once
// The texts a widget tree paints, as a viewer sees them: the tree is rendered onto a device
// whose engine keeps every text run drawn, whichever way a control draws it (labels, styles,
// text layouts, custom painting). Hidden widgets and those outside a scrolled view draw nothing.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QTextItem>
#include <QWidget>

namespace zuvo::test {

class PaintedTextEngine : public QPaintEngine
{
public:
    PaintedTextEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    { }
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawPath(const QPainterPath &) override { }
    void drawTextItem(const QPointF &, const QTextItem &item) override
    {
        if (!item.text().trimmed().isEmpty())
            texts << item.text();
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;
};

class PaintedTextDevice : public QPaintDevice
{
public:
    explicit PaintedTextDevice(QSize size)
        : m_size(size)
    { }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QStringList texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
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
    mutable PaintedTextEngine m_engine;
};

// Every text run `widget` and its shown children paint now.
inline QStringList paintedTexts(QWidget *widget)
{
    PaintedTextDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(),
        QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return device.texts();
}

// Whether a text holds letters of the Arabic script (Persian's).
inline bool hasPersianLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic && c.isLetter())
            return true;
    return false;
}

} // namespace zuvo::test
