/*
 * Builds and paints a rounded, focusable row with a picture and a title. A left-button release
 * inside it and an accepted key press both end in tap(), which runs the caller's callback and may
 * then dismiss the bottom sheet around the tile. The callback may delete the tile, so tap() checks
 * for that before it reads a member again.
 */
#include "features/settings/widgets/zuvo_flag_language.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace zuvo {

ZuvoFlagLanguage::ZuvoFlagLanguage(QString title, QString picture, std::function<void()> onTap,
    bool tint, bool closeAfter, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_onTap(std::move(onTap))
    , m_closeAfter(closeAfter)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    ZuvoSvgOptions options;
    options.size = 24;
    // The accent is read once, during construction, while the text below receives functions that
    // take a context.
    if (tint)
        options.color = StyledCVontext(parent ? parent : this).colors().accent();
    else
        options.colorFilterEmpty = true;
    row->addWidget(new ZuvoSvg(picture, options, this));
    auto *text = new ZuvoText(
        m_title, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    row->addWidget(text, 1);
    // Mouse events must land on the tile itself, not on the picture or text. This runs last
    // because findChildren sees only the children that exist by now.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ZuvoFlagLanguage::tap()
{
    QPointer<ZuvoFlagLanguage> self(this);
    if (m_onTap)
        m_onTap();
    // self turns null if the callback destroyed the tile, so it has to be tested before
    // m_closeAfter.
    if (!self || !m_closeAfter)
        return;
    // Climbs to the nearest enclosing sheet; without one, nothing is closed.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *sheet = qobject_cast<ZuvoBottomSheet *>(w)) {
            sheet->dismiss();
            return;
        }
}

void ZuvoFlagLanguage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, ctx.colors().background());
    p.setPen(QPen(ctx.colors().border(), 1));
    p.drawPath(shape);
    paintFocusRing(p, this, QRectF(rect()), 15);
}

void ZuvoFlagLanguage::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing outside the tile cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void ZuvoFlagLanguage::keyPressEvent(QKeyEvent *event)
{
    if (pressesControl(event))
        tap();
    else
        QWidget::keyPressEvent(event);
}

} // namespace zuvo
