#pragma once
// The look the pieces of the profile details page share: the rounded tile behind cards and
// stats, and the styles of their labels and values. Its own piece so the rows, the stats and the
// header card draw alike.
#include "core/widgets/zuvo_text.h"

#include <QWidget>

namespace zuvo {

// A rounded tile in the surface colour; a faint accent border when asked.
class ProfileDetailTile : public QWidget
{
public:
    ProfileDetailTile(bool accentBorder, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_border;
};

ZuvoTextStyle profileCaptionStyle(const StyledCVontext &c);
QColor profileMutedColor(const StyledCVontext &c);
QColor profilePrimaryColor(const StyledCVontext &c);

} // namespace zuvo
