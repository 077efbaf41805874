/*
 * Draws a round avatar and the round slider thumb. The avatar paints a plain disc, with a ring if
 * highlighted, and a picture view from the installed factory lies over it as a child widget. The
 * factory is shared by all avatars and asked only in the constructor, so it must be installed
 * first: an avatar built earlier keeps the plain disc.
 */
#include "core/widgets/zuvo_user_avatar.h"

#include "core/extension/extensions.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QPainterPath>

namespace zuvo {

namespace {
// A static inside the function is built on first use, so the factory can be installed at any point
// of start-up.
ZuvoUserAvatar::ImageFactory &factory()
{
    static ZuvoUserAvatar::ImageFactory f;
    return f;
}
int ring(bool highlighted)
{
    return highlighted ? ZuvoAvatarStyle::standard().ringWidth : 0;
}
} // namespace

void ZuvoUserAvatar::setImageFactory(ImageFactory f)
{
    factory() = std::move(f);
}

// A missing address and one of blanks alone both end as an empty string and give no picture. The
// factory may also return null, which leaves the disc.
ZuvoUserAvatar::ZuvoUserAvatar(
    std::optional<QString> url, qreal size, bool highlighted, QWidget *parent)
    : QWidget(parent)
    , m_url(url ? url->trimmed() : QString())
    , m_size(size)
    , m_highlighted(highlighted)
{
    setFixedSize(sizeHint());
    if (!m_url.isEmpty() && factory()) {
        m_picture = factory()(m_url, qRound(m_size), this);
        if (m_picture) {
            const int r = ring(m_highlighted);
            m_picture->setGeometry(r, r, qRound(m_size), qRound(m_size));
        }
    }
}

QSize ZuvoUserAvatar::sizeHint() const
{
    // The ring is added outside the picture: size 40 with a ring of 2 would give a side of 44 and
    // a picture at (2, 2).
    const int s = qRound(m_size) + 2 * ring(m_highlighted);
    return QSize(s, s);
}

void ZuvoUserAvatar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_picture) {
        const int r = ring(m_highlighted);
        const QRect square(r, r, qRound(m_size), qRound(m_size));
        // The picture view cuts itself to the circle, with a smooth edge.
        m_picture->setGeometry(square);
    }
}

void ZuvoUserAvatar::paintEvent(QPaintEvent *)
{
    const AppColors &c = StyledCVontext(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int r = ring(m_highlighted);
    if (m_highlighted) {
        p.setPen(QPen(c.primary(), r));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its outline, so the ellipse is inset by half the ring's width to
        // keep the whole stroke inside the widget.
        p.drawEllipse(QRectF(rect()).adjusted(r / 2.0, r / 2.0, -r / 2.0, -r / 2.0));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c.surface());
    p.drawEllipse(QRectF(r, r, m_size, m_size));
}

void BorderThumbShape::paint(QPainter &painter, const QPointF &centre) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor);
    painter.drawEllipse(centre, radius, radius);
    // The stroke straddles the edge of the fill: with radius 8 and width 2 it covers the distances
    // 7 to 9 from the centre.
    painter.setPen(QPen(borderColor, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

} // namespace zuvo
