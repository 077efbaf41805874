/*
 * Offers an optional update in a bottom sheet, once for each newly offered version. The coroutine
 * compares the version with the stored one, shows the sheet, waits for it to end and only then
 * stores the version. The sheet holds a painted card around the shared update content, whose close
 * button dismisses the sheet.
 */
#include "share/app_update/widgets/flexible_update_modal.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "share/app_update/data/flexible_update_offers.h"
#include "share/app_update/widgets/app_update_content.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

// The sheet's card: top corners rounded, bottom corners square.
class UpdateSheetCard : public QWidget
{
public:
    explicit UpdateSheetCard(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("updateSheetCard"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool dark = StyledCVontext(this).isDarkMode();
        QPainterPath path;
        const QRectF r(rect());
        const qreal radius = 18;
        // Runs clockwise from the bottom left, with each top corner as the control point of its
        // curve. On a card 360 wide the straight top edge goes from 18 to 342.
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + radius);
        path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, dark ? QColor(0x17, 0x17, 0x21) : QColor(0xF5, 0xF5, 0xF5));
    }
};

QWidget *buildSheet(const AppUpdateArgs &args, ZuvoBottomSheet *sheet, QScrollArea *scroll)
{
    auto *card = new UpdateSheetCard;
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    AppUpdateContentConfig config;
    config.args = args;
    config.showCloseButton = true;
    // The handler keeps no plain pointer to the sheet: once the sheet is deleted the guard is null
    // and a press does nothing.
    QPointer<ZuvoBottomSheet> guard(sheet);
    config.onClose = [guard] {
        if (guard)
            guard->dismiss();
    };
    config.scrollController = scroll;
    config.showDragHandle = true;
    layout->addWidget(new AppUpdateContent(std::move(config), card));
    return card;
}

} // namespace

// args is taken by value so that it lives in the coroutine and is still valid after the wait.
// store is a plain pointer, so a store passed in must outlive the sheet.
QCoro::Task<void> showFlexibleUpdateModal(QWidget *context, AppUpdateArgs args, BoxStore *store)
{
    if (flexibleUpdateOffered(args.version, store))
        co_return;
    QPointer<QWidget> guard(context);
    // Without a context nothing is shown or stored, so a later call can still offer this version.
    if (!guard)
        co_return;
    const AppUpdateArgs shown = args;
    // The builder captures its own copy of the arguments and does not depend on the coroutine's
    // variables.
    ZuvoSheetBuilder builder = [shown](ZuvoBottomSheet *sheet, QScrollArea *scroll) {
        return buildSheet(shown, sheet, scroll);
    };
    co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.8, 0.9, 0.3);
    // Stored only after the wait, so if the program ends while the sheet is open, the version is
    // offered again.
    rememberFlexibleUpdateOffered(args.version, store);
}

} // namespace zuvo
