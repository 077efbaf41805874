/*
 * Paints the rounded tile and picks the caption style and text colours for the profile details
 * widgets, reading the theme anew at each call so that nothing here caches a colour.
 */
#include "features/profile/widgets/profile_detail_parts.h"

#include "core/extension/extensions.h"

#include <QPainter>

namespace zuvo {

ProfileDetailTile::ProfileDetailTile(bool accentBorder, QWidget *parent)
    : QWidget(parent)
    , m_border(accentBorder)
{
}

void ProfileDetailTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    QColor border = ctx.colors().accent();
    border.setAlphaF(0.25);
    p.setPen(m_border ? QPen(border, 1) : Qt::NoPen);
    QColor fill = ctx.colors().accent();
    fill.setAlphaF(0.06);
    p.setBrush(m_border ? QBrush(fill) : QBrush(ctx.colors().surface()));
    // The half-pixel inset keeps the 1-pixel border wholly inside the widget; on the bare edge,
    // half of its width would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

ZuvoTextStyle profileCaptionStyle(const StyledCVontext &c)
{
    return c.textStyle().caption();
}

QColor profileMutedColor(const StyledCVontext &c)
{
    return c.colors().textSecondary();
}

QColor profilePrimaryColor(const StyledCVontext &c)
{
    return c.colors().textPrimary();
}

} // namespace zuvo
