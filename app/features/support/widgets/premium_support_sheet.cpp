/*
 * Puts the upsell card together and opens it in a modal bottom sheet. A picture and two centred
 * texts sit in a scroll area, with the buy and close buttons fixed below it, while the card's own
 * painting supplies the rounded surface and the grab handle. Both buttons dismiss the sheet, and
 * buying also pushes the payment route from the page that opened it. The sheet and that page are
 * held by guarded pointers, because either may be gone by the time a button is pressed. The modal
 * call wraps the sheet's task so that callers wait for the close and get no value back.
 */
#include "features/support/widgets/premium_support_sheet.h"

#include "core/extension/extensions.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "share/tickets/widgets/ticket_styles.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kSupportSheetPadding = 20;
constexpr qreal kRadius = 24;

// The picture clipped to a circle.
class RoundPicture : public QWidget
{
public:
    // Loads the picture once, here, so painting never touches the disk. A path that cannot be read
    // leaves a null image, and the circle then stays empty.
    RoundPicture(const QString &asset, int side, QWidget *parent)
        : QWidget(parent)
        , m_image(resolveAssetPath(asset))
    {
        // The equal fixed sides make the ellipse clipped in paintEvent a true circle.
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(rect()));
        p.setClipPath(clip);
        // The image is stretched over the whole square whatever its own size, so the asset has to
        // be square to keep its proportions.
        p.drawImage(QRectF(rect()), m_image);
    }

private:
    QImage m_image;
};

ZuvoText *supportCentredText(
    const QString &text, ZuvoText::StyleOf style, ZuvoText::ColorOf color, QWidget *parent)
{
    auto *label = new ZuvoText(text, std::move(style), std::move(color), parent);
    // Plain text keeps characters such as < or & in a translation from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

PremiumSupportSheet::PremiumSupportSheet(ZuvoBottomSheet *sheet, QWidget *context)
    : QWidget(context)
    , m_sheet(sheet)
    , m_context(context)
{
    QWidget *parent = context;
    setObjectName(QStringLiteral("PremiumSupportSheet"));
    auto *layout = new QVBoxLayout(this);
    const int handleHeight = ZuvoBottomSheetStyle::standard().handleSize.height();
    // The top margin leaves room for the handle that paintEvent draws at half the padding. With a
    // handle 4 high, the handle covers 10 to 14 and the content starts at 20 + 4 + 8 = 32.
    layout->setContentsMargins(kSupportSheetPadding, kSupportSheetPadding + handleHeight + 8,
        kSupportSheetPadding, kSupportSheetPadding);
    layout->setSpacing(12);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setSpacing(12);
    column->addWidget(new RoundPicture(QStringLiteral("assets/images/app_update.png"),
                          ticketScreenStyle().avatarSize, content),
        0, Qt::AlignHCenter);
    // The words are looked up once, through the opening page, so they keep the language the sheet
    // was opened in.
    column->addWidget(supportCentredText(
        StyledCVontext(parent).texts().supportPremiumSupport(),
        [](const StyledCVontext &c) { return c.textStyle().title(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, content));
    column->addWidget(supportCentredText(
        StyledCVontext(parent).texts().supportPremiumOnlyMessage(),
        [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, content));
    column->addStretch();
    scroll->setWidget(content);
    // Taking the widget turns its background filling on: the sheet's surface shows through.
    content->setAutoFillBackground(false);
    // The stretch gives the scroll area the height that is left over, so on a short sheet the
    // texts scroll while both buttons stay in view.
    layout->addWidget(scroll, 1);

    QPointer<PremiumSupportSheet> self(this);
    ZuvoContainedButtonConfig buy;
    buy.text = StyledCVontext(parent).texts().buySubscription();
    buy.type = ZuvoContainedType::Default;
    buy.width = std::numeric_limits<qreal>::infinity();
    buy.onPressed = [self] {
        if (!self)
            return;
        // Copied to a local before the dismissal, since the sheet may take this card with it.
        // After that point the handler no longer reads anything through self.
        const QPointer<QWidget> context = self->m_context;
        if (self->m_sheet)
            self->m_sheet->dismiss();
        if (context)
            pushLocation(context, QStringLiteral("/mainWrapper/payment"));
    };
    m_buy = new ZuvoContainedButton(buy, this);
    layout->addWidget(m_buy);
    ZuvoContainedButtonConfig close;
    close.text = StyledCVontext(parent).texts().close();
    close.type = ZuvoContainedType::primaryLE;
    close.width = std::numeric_limits<qreal>::infinity();
    close.onPressed = [self] {
        if (self && self->m_sheet)
            self->m_sheet->dismiss();
    };
    m_close = new ZuvoContainedButton(close, this);
    layout->addWidget(m_close);
}

void PremiumSupportSheet::paintEvent(QPaintEvent *)
{
    const AppColors &colors = StyledCVontext(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    // The colours are read at each paint, so a repaint after a theme change picks up the new ones.
    p.fillPath(card, colors.surface());
    p.setPen(Qt::NoPen);
    p.setBrush(colors.border());
    const ZuvoBottomSheetStyle &sheet = ZuvoBottomSheetStyle::standard();
    const QSizeF handle(sheet.handleSize);
    p.drawRoundedRect(
        QRectF(QPointF((width() - handle.width()) / 2.0, kSupportSheetPadding / 2.0), handle),
        sheet.handleRadius, sheet.handleRadius);
}

namespace {

// Takes the task by value so that it lives in this coroutine's frame until the sheet has closed,
// then drops the sheet's result.
QCoro::Task<void> awaitClosed(QCoro::Task<std::optional<QVariant>> sheet)
{
    co_await std::move(sheet);
}

} // namespace

QCoro::Task<void> showPremiumSupportModal(QWidget *context)
{
    // The builder leaves the offered scroll area unused, because the card brings its own that
    // covers just the part above the buttons.
    ZuvoSheetBuilder builder = [context](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        return new PremiumSupportSheet(sheet, context);
    };
    return awaitClosed(showZuvoModalBottomSheetValue(context, std::move(builder), 0.45, 0.6, 0.3));
}

} // namespace zuvo
