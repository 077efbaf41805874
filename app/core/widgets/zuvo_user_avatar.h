#pragma once
// The round user picture: the cached network image when there is an address, else a plain
// surface-coloured circle; optionally ringed in the brand colour.
#include <QWidget>
#include <functional>
#include <optional>

namespace zuvo {

class ZuvoUserAvatar : public QWidget
{
    Q_OBJECT
public:
    // Builds the picture view for an address, decoded at cachePx pixels wide (the network image
    // control installs it); no factory leaves the plain circle.
    using ImageFactory = std::function<QWidget *(const QString &url, int cachePx, QWidget *parent)>;
    static void setImageFactory(ImageFactory factory);

    ZuvoUserAvatar(
        std::optional<QString> url, qreal size, bool highlighted, QWidget *parent = nullptr);

    bool hasPicture() const { return !m_url.isEmpty(); }
    QString pictureUrl() const { return m_url; }
    QWidget *picture() const { return m_picture; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_url;
    qreal m_size;
    bool m_highlighted;
    QWidget *m_picture = nullptr;
};

// The slider thumb the themes install: a filled circle under a ring of the same radius.
struct BorderThumbShape
{
    qreal radius = 8;
    qreal borderWidth = 2;
    QColor fillColor;
    QColor borderColor;
    QSizeF preferredSize() const { return { 2 * radius, 2 * radius }; }
    void paint(class QPainter &painter, const QPointF &centre) const;
};

} // namespace zuvo
