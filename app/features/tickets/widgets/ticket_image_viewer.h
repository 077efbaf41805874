#pragma once
// The full-screen picture of an attachment, pushed as its own page.
#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace zuvo {

class ZuvoIconButton;

// The full-screen picture: fitted at first, zoomed by the wheel and panned by dragging.
class TicketImageViewer : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { loading, image, broken };
    static constexpr qreal kMinScale = 1.0;
    static constexpr qreal kMaxScale = 4.0;

    explicit TicketImageViewer(QString url, QWidget *parent = nullptr);
    Shown shown() const { return m_shown; }
    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    ZuvoIconButton *closeButton() const { return m_close; }
    void zoomBy(qreal factor, QPointF around);

signals:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> load();
    QRectF fittedRect() const;
    void clampOffset();

    QString m_url;
    Shown m_shown = Shown::loading;
    QImage m_image;
    qreal m_scale = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
    QWidget *m_spinner;
    ZuvoIconButton *m_close;
};

// Pushes the viewer as a full-screen page on the navigator around the context.
void showTicketAttachmentImageViewer(QWidget *context, const QString &url);

} // namespace zuvo
