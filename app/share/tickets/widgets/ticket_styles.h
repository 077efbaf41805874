/*
 * Gathers sizes, margins, alphas and a colour as defaults of one struct and hands out a single
 * shared, read-only instance through ticketScreenStyle.
 */
#pragma once
// Metrics and fixed colours of the ticket and help-centre screens.
#include <QColor>
#include <QMargins>

namespace zuvo {

struct TicketScreenStyle
{
    // fromRgb ignores the alpha byte and gives an opaque colour; fromRgba would read this value as
    // fully transparent.
    QColor amber = QColor::fromRgb(0xFFC107);
    qreal cardRadius = 16;
    // Left, top, right, bottom: 16 at the sides, 14 above and below.
    QMargins cardPadding { 16, 14, 16, 14 };
    int cardGap = 12;
    int lineGap = 6;
    int listMargin = 16;
    int badgeHeight = 24;
    int badgePaddingX = 10;
    int badgeTintAlpha = 38;
    int starSize = 16;
    int iconSize = 22;
    int fabSize = 56;
    int fabMargin = 24;
    qreal bubbleWidthFactor = 0.82;
    qreal bubbleRadius = 16;
    qreal bubbleSmallRadius = 4;
    QMargins bubblePadding { 12, 10, 12, 10 };
    int bubbleTintAlpha = 46;
    int imageTileHeight = 120;
    int messageGap = 12;
    int separatorPaddingX = 12;
    int separatorHeight = 26;
    int emptyMargin = 32;
    int headerPadding = 12;
    int faqGap = 8;
    qreal faqRadius = 16;
    int faqAnimationMs = 200;
    qreal faqLineHeight = 1.5;
    int sectionGap = 16;
    int avatarSize = 96;
};

inline const TicketScreenStyle &ticketScreenStyle()
{
    static const TicketScreenStyle style;
    return style;
}

} // namespace zuvo
