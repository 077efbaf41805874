#pragma once
// The one routine screens draw the SVG icons and pictures of the asset bundle through, tinted in
// the theme's primary text colour unless told otherwise.
#include <QColor>
#include <QSizeF>
#include <QWidget>
#include <optional>

class QPainter;

namespace zuvo {

// Every member has an initialiser: a designated initialiser names only those it sets.
struct ZuvoSvgOptions
{
    std::optional<QColor> color {};
    bool colorFilterEmpty = false; // keep the picture's own colours
    std::optional<qreal> width {};
    std::optional<qreal> height {};
    std::optional<qreal> size {}; // both width and height; wins over them
};

// The picture's own size, or an empty size when the asset cannot be read.
QSizeF svgNaturalSize(const QString &assetPath);

// The drawn size: size when given, else width and height as given, the picture's own otherwise.
QSizeF zuvoSvgSize(const QString &assetPath, const ZuvoSvgOptions &options);

// Draws the asset into target; an invalid tint keeps the picture's own colours, a valid one
// replaces every painted pixel's colour (source-in) keeping its coverage.
void paintZuvoSvg(
    QPainter &painter, const QRectF &target, const QString &assetPath, const QColor &tint);

class ZuvoSvg : public QWidget
{
    Q_OBJECT
public:
    ZuvoSvg(QString assetPath, ZuvoSvgOptions options, QWidget *parent = nullptr);

    QString assetPath() const { return m_path; }
    void setAssetPath(const QString &assetPath);
    void setOptions(const ZuvoSvgOptions &options);
    const ZuvoSvgOptions &options() const { return m_options; }
    // The tint in effect: none when the picture keeps its colours.
    std::optional<QColor> effectiveColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_path;
    ZuvoSvgOptions m_options;
};

// An SVG picture control for the asset at path, themed by context (and parented to it).
ZuvoSvg *zuvoSVG(const QString &assetPath, QWidget *context, ZuvoSvgOptions options = {});

} // namespace zuvo
