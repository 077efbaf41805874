/*
 * Lays out and paints the payment page's hero, benefits, plan cards and loading view. PaymentLines
 * is the text widget under most of them: it wraps and paints its own text and reports a height for
 * a given width, which the column layouts depend on. The cards decide in their constructors which
 * price rows exist, so a changed plan needs a new card, and their buttons pass the plan's id to
 * the owner's callback. PaymentGrid places its cells by hand and reports its height upward on
 * resize; the loading view reuses it with shimmer boxes.
 */
#include "features/payment/presentation/widgets/payment_cards.h"

#include "core/extension/price_extension.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "style/app_gradient_colors.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

namespace {

using Style = ZuvoText::StyleOf;
using Color = ZuvoText::ColorOf;

// These helpers return functions instead of fonts or colours. A label calls them with its own
// context at each measure or paint, so it follows the current style without being rebuilt.
Style bodyStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().body(); };
}
Style strongStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); };
}
Style titleStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().title(); };
}
Style cardCaptionStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().caption(); };
}
Style labelStyle()
{
    return [](const StyledCVontext &c) { return c.textStyle().label(); };
}
Color cardPrimaryColor()
{
    return [](const StyledCVontext &c) { return c.colors().textPrimary(); };
}
Color secondaryColor()
{
    return [](const StyledCVontext &c) { return c.colors().textSecondary(); };
}
// The hero's text colour comes from PaymentLayout and not from the context's colours, so it does
// not change with them.
Color heroColor()
{
    return [](const StyledCVontext &) { return PaymentLayout::onHero(); };
}
// Captures the colour by value, so the label needs nothing from the caller afterwards.
Color fixedColor(QColor color)
{
    return [color](const StyledCVontext &) { return color; };
}

// AlignAbsolute keeps left as left and right as right when Qt would otherwise mirror them in a
// right-to-left layout.
constexpr Qt::Alignment kAbsoluteLeft = Qt::AlignLeft | Qt::AlignAbsolute;
constexpr Qt::Alignment kAbsoluteRight = Qt::AlignRight | Qt::AlignAbsolute;

// Creates a label owned by the parent. A max of 0 removes the line limit, as linesFor shows. The
// default alignment follows the reading direction; an absolute one stays on its side and gives the
// label the name paymentFixedSide.
PaymentLines *lines(QWidget *parent, const QString &text, Style style, Color color, int max = 1,
    Qt::Alignment alignment = Qt::AlignLeading)
{
    auto *label = new PaymentLines(text, std::move(style), std::move(color), max, parent);
    label->setAlignment(alignment);
    if (alignment & Qt::AlignAbsolute)
        label->setObjectName(QStringLiteral("paymentFixedSide"));
    return label;
}

QVBoxLayout *column(QWidget *widget, int margin = 0, int spacing = PaymentLayout::rowGap)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

// Children kept left and right in both reading directions: a mirrored row gets them reversed.
void addFixedOrder(QHBoxLayout *row, bool rtl, QWidget *left, QWidget *right, int leftStretch = 1,
    int rightStretch = 0)
{
    // A right-to-left row is filled from its right edge, so the widget added first ends up on the
    // right. The stretch factors travel with their widgets, so the widths stay with the same child
    // too.
    if (rtl) {
        row->addWidget(right, rightStretch);
        row->addWidget(left, leftStretch);
    } else {
        row->addWidget(left, leftStretch);
        row->addWidget(right, rightStretch);
    }
}

QString money(const QWidget *context, double rials)
{
    const StyledCVontext c(context);
    return formatToman(c.texts(), c.languageCode(), rials);
}

QString moneyPerMonth(const QWidget *context, double rials)
{
    const StyledCVontext c(context);
    return formatTomanPerMonth(c.texts(), c.languageCode(), rials);
}

// QString::number writes Latin digits in both languages: 20 gives "20% OFF" in English, and the
// Persian text starts with 20 as well.
QString percentOff(const QWidget *context, qint64 percentage)
{
    return QString::number(percentage) + paymentText(context, "% OFF", "% تخفیف");
}

// The amount comes first in Persian and last in English, so the sentence is put together per
// language instead of sharing one prefix.
QString youSave(const QWidget *context, double rials)
{
    const QString amount = money(context, rials);
    return paymentIsPersian(context)
        ? amount + QString::fromUtf8(" صرفه‌جویی می‌کنید")
        : QStringLiteral("You save ") + amount;
}

// Collects what a block shows from its labels, in the order they were created. Nested labels are
// not counted. isHidden is used because isVisible would be false for all of them until the window
// is shown. A null block gives an empty list.
QStringList texts(const QWidget *block)
{
    QStringList out;
    if (!block)
        return out;
    for (auto *line : block->findChildren<PaymentLines *>(Qt::FindDirectChildrenOnly))
        if (!line->isHidden())
            out << line->text();
    return out;
}

} // namespace

int maxLinesForHeight(const QString &text, const QFont &font, qreal width, qreal height,
    Qt::LayoutDirection direction)
{
    // An infinite or NaN height has no usable line count, and zero or less has no room, so all of
    // these give 0.
    if (!std::isfinite(height) || height <= 0)
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A widget that has not been laid out can have width 0, so the line gets at least one
        // pixel to wrap in.
        line.setLineWidth(std::max<qreal>(width, 1));
    }
    layout.endLayout();
    const int laidOut = layout.lineCount();
    if (laidOut == 0)
        return 1;
    const qreal first = layout.lineAt(0).height();
    const qreal fit = first > 0 ? std::floor(height / first) : 1;
    // The clamp runs before the conversion to int, so a very large height cannot overflow it.
    const int lines = int(std::clamp<qreal>(fit, 1, 999));
    return std::min(lines, laidOut);
}

// ---------------------------------------------------------------------------------------------

PaymentLines::PaymentLines(
    QString text, ZuvoText::StyleOf style, ZuvoText::ColorOf color, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_style(std::move(style))
    , m_color(std::move(color))
    , m_maxLines(maxLines)
{
    // The vertical policy is fixed, but the height depends on the width, so the flag makes layouts
    // ask heightForWidth. Without it they would go by the size hint, and text that wraps further
    // would be cut off.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Text and line limit can change the number of lines, so those two setters also tell the layout.
// Alignment, strike-out and gradient leave the size alone and just repaint.
void PaymentLines::setText(const QString &text)
{
    m_text = text;
    updateGeometry();
    update();
}

void PaymentLines::setMaxLines(int maxLines)
{
    m_maxLines = maxLines;
    updateGeometry();
    update();
}

void PaymentLines::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PaymentLines::setStrikeOut(bool strikeOut)
{
    m_strikeOut = strikeOut;
    update();
}

void PaymentLines::setGradient(std::optional<QLinearGradient> gradient)
{
    m_gradient = std::move(gradient);
    update();
}

// Measuring and painting both take the font from here. If one of them used another font, the lines
// could be wrapped for one size and drawn in another.
QFont PaymentLines::textFont() const
{
    QFont font = m_style(StyledCVontext(this)).font(this->font());
    font.setStrikeOut(m_strikeOut);
    return font;
}

// Empty text gives no lines at all. A limit of 0 or less is turned into 999, which serves as no
// limit.
QStringList PaymentLines::linesFor(qreal width) const
{
    if (m_text.isEmpty())
        return {};
    return wrapElidedLines(
        m_text, textFont(), std::max<qreal>(width, 1), m_maxLines > 0 ? m_maxLines : 999);
}

QStringList PaymentLines::lines() const
{
    return linesFor(width());
}

// Empty text still takes the height of one line, so its row does not collapse. The result is
// rounded up: 3 lines with a spacing of 18.4 make 55.2, reported as 56, so the last line is not
// clipped.
int PaymentLines::heightForWidth(int width) const
{
    const QFontMetricsF metrics(textFont());
    return int(std::ceil(std::max<qsizetype>(linesFor(width).size(), 1) * metrics.lineSpacing()));
}

QSize PaymentLines::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    // The two extra pixels leave room for rounding, so a label given just its hinted width can
    // keep its text on one line.
    const int natural = int(std::ceil(metrics.horizontalAdvance(m_text))) + 2;
    return { natural, heightForWidth(width() > 0 ? width() : natural) };
}

// A minimum width of 0 lets a row squeeze the label, which then wraps or elides instead of pushing
// its neighbours out.
QSize PaymentLines::minimumSizeHint() const
{
    return { 0, heightForWidth(std::max(width(), 1)) };
}

// Both the font and the direction feed into the hints, so the layout must ask for them again.
void PaymentLines::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

void PaymentLines::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = textFont();
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    if (m_gradient)
        painter.setPen(QPen(QBrush(*m_gradient), 1));
    else
        painter.setPen(m_color(StyledCVontext(this)));
    // This turns a leading alignment into a real side for the widget's direction and leaves
    // absolute ones alone. The result carries AlignAbsolute, so the text direction set on each
    // line below does not swap the side a second time.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(layoutDirection(), m_alignment) & Qt::AlignHorizontal_Mask;
    qreal y = 0;
    for (const QString &line : lines()) {
        const QRectF box(0, y, width(), metrics.lineSpacing());
        QTextOption option(horizontal | Qt::AlignVCenter);
        // The direction comes from the line's own characters, not from the page, so a Persian line
        // in an English layout still puts its punctuation at the right end.
        option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        // The lines are already wrapped by linesFor; wrapping again here could push words out of
        // the one-line box.
        option.setWrapMode(QTextOption::NoWrap);
        if (m_gradient) {
            // The gradient spans the text, not the whole line box.
            const qreal advance = metrics.horizontalAdvance(line);
            // The left edge of the drawn text. With a width of 200 and an advance of 80,
            // right-aligned text starts at 120 and centred text at 60, and the gradient then runs
            // 80 pixels from there.
            const qreal x = (horizontal & Qt::AlignRight) ? width() - advance
                : (horizontal & Qt::AlignHCenter)         ? (width() - advance) / 2
                                                          : 0;
            // Works on a copy, since the stops' positions differ per line. Logical mode makes
            // start and end count as painter coordinates; in an object mode they would be read as
            // fractions of a box.
            QLinearGradient gradient = *m_gradient;
            gradient.setCoordinateMode(QGradient::LogicalMode);
            gradient.setStart(x, 0);
            gradient.setFinalStop(x + advance, 0);
            painter.setPen(QPen(QBrush(gradient), 1));
        }
        painter.drawText(box, line, option);
        y += metrics.lineSpacing();
    }
}

// ---------------------------------------------------------------------------------------------

PaymentPlanDescription::PaymentPlanDescription(QString text, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
{
    // Aligned right in both reading directions.
    setObjectName(QStringLiteral("paymentFixedSide"));
    // The description takes the height its card leaves over and may shrink to nothing, so in a
    // cell of fixed height it gives way before the price and the button do.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setMinimumHeight(0);
}

QFont PaymentPlanDescription::textFont() const
{
    return StyledCVontext(this).textStyle().caption().font(font());
}

// The count follows the widget's present size, so a resize alone can show more or fewer lines.
int PaymentPlanDescription::shownLines() const
{
    if (m_text.isEmpty())
        return 0;
    return maxLinesForHeight(m_text, textFont(), width(), height(), layoutDirection());
}

// Wraps to the number of lines that fit, so a longer text is elided at the last visible line
// instead of being cut through by the widget's edge.
QStringList PaymentPlanDescription::lines() const
{
    const int count = shownLines();
    if (count <= 0)
        return {};
    return wrapElidedLines(m_text, textFont(), std::max(width(), 1), count);
}

void PaymentPlanDescription::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(StyledCVontext(this).colors().textSecondary());
    const QFontMetricsF metrics(font);
    qreal y = 0;
    for (const QString &line : lines()) {
        QTextOption option(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter.drawText(QRectF(0, y, width(), metrics.lineSpacing()), line, option);
        y += metrics.lineSpacing();
    }
}

// ---------------------------------------------------------------------------------------------

PremiumHeroCard::PremiumHeroCard(PlanEntity plan, PaymentPlanAction onStart, QWidget *context)
    : PaymentDecoratedBox(PaymentLayout::Decoration::hero, context)
    , m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("PremiumHeroCard"));
    // The reading direction is read once, and the order of the children is fixed by it when the
    // card is built.
    const bool rtl = StyledCVontext(context).getLocaleDirectionRTL();
    auto *layout = column(this, PaymentLayout::heroPadding, PaymentLayout::sectionGap);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    auto *headings = new QWidget(header);
    auto *headingColumn = column(headings, 0, 4);
    headingColumn->addWidget(
        lines(headings, paymentText(this, "Zuvo Special Subscription", "اشتراک ویژه زوو"),
            titleStyle(), heroColor(), 1));
    headingColumn->addWidget(lines(headings,
        paymentText(this, "Unlimited viewing, higher quality, and a professional experience",
            "تماشای بدون محدودیت، کیفیت بالاتر و تجربه‌ای "
            "حرفه‌ای"),
        bodyStyle(), heroColor(), 2));
    m_badge = new PaymentDecoratedBox(PaymentLayout::Decoration::benefits, header);
    m_badge->setFixedSize(PaymentLayout::badgeSize, PaymentLayout::badgeSize);
    auto *badgeLayout = new QVBoxLayout(m_badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    ZuvoSvgOptions crown;
    crown.size = PaymentLayout::benefitIconBox - 8;
    crown.color = StyledCVontext(context).colors().primary();
    badgeLayout->addWidget(
        zuvoSVG(QStringLiteral("assets/icons/crown.svg"), m_badge, crown), 0, Qt::AlignCenter);
    addFixedOrder(headerRow, rtl, headings, m_badge);
    layout->addWidget(header);

    auto *summary = new QWidget(this);
    auto *summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    m_priceBlock = new QWidget(summary);
    auto *price = column(m_priceBlock, 0, 2);
    const bool active = m_plan.isDiscountActive;
    // The old price needs both an active discount and a stored original price; the second test
    // also guards the dereference.
    if (active && m_plan.originalPrice) {
        auto *struck = lines(m_priceBlock, money(this, *m_plan.originalPrice), bodyStyle(),
            heroColor(), 1, kAbsoluteLeft);
        struck->setStrikeOut(true);
        price->addWidget(struck);
    }
    price->addWidget(lines(
        m_priceBlock, money(this, m_plan.finalPrice),
        [](const StyledCVontext &c) { return c.textStyle().displayTitle(); }, heroColor(), 1,
        kAbsoluteLeft));
    if (active && m_plan.discountPercentage > 0)
        price->addWidget(lines(m_priceBlock, percentOff(this, m_plan.discountPercentage),
            labelStyle(), heroColor(), 1, kAbsoluteLeft));
    // The saving is shown when it is above zero. An original price of 300000 and a final one of
    // 240000 give 60000; equal prices leave the row out.
    if (active && m_plan.originalPrice && *m_plan.originalPrice - m_plan.finalPrice > 0)
        price->addWidget(
            lines(m_priceBlock, youSave(this, *m_plan.originalPrice - m_plan.finalPrice),
                labelStyle(), heroColor(), 1, kAbsoluteLeft));
    m_durationBlock = new QWidget(summary);
    auto *duration = column(m_durationBlock, 0, 2);
    // A plan without a title is named by its duration badge, so the heading is taken from the
    // duration instead of staying blank.
    const QString name = m_plan.title.isEmpty()
        ? m_plan.durationBadge(StyledCVontext(context).texts())
        : m_plan.title;
    duration->addWidget(lines(m_durationBlock, name, titleStyle(), heroColor(), 1, kAbsoluteRight));
    duration->addWidget(lines(
        m_durationBlock, m_plan.durationKeyLabel(), bodyStyle(), heroColor(), 1, kAbsoluteRight));
    if (const auto monthly = m_plan.effectiveMonthlyPrice())
        duration->addWidget(lines(m_durationBlock, moneyPerMonth(this, *monthly),
            cardCaptionStyle(), heroColor(), 1, kAbsoluteRight));
    // The two blocks can have different numbers of rows. The stretch at the end of both keeps
    // their first rows level at the top.
    price->addStretch();
    duration->addStretch();
    addFixedOrder(summaryRow, rtl, m_priceBlock, m_durationBlock, 1, 1);
    layout->addWidget(summary);

    ZuvoContainedButtonConfig start;
    start.text = paymentText(this, "Start recommended subscription", "شروع اشتراک پیشنهادی");
    start.width = std::numeric_limits<qreal>::infinity();
    start.type = ZuvoContainedType::primaryLE;
    // The lambda holds copies of the id and the callback, so it does not reach back into the card.
    // An empty callback makes the button do nothing.
    const qint64 id = m_plan.id;
    start.onPressed = [onStart, id] {
        if (onStart)
            onStart(id);
    };
    m_start = new ZuvoContainedButton(start, this);
    layout->addWidget(m_start);
}

// Returns the texts of the labels actually built, so rows left out by the conditions above do not
// appear.
QStringList PremiumHeroCard::priceLines() const
{
    return texts(m_priceBlock);
}

QStringList PremiumHeroCard::durationLines() const
{
    return texts(m_durationBlock);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Both languages sit side by side as plain character data, and benefitRow picks one when the row
// is built.
struct Benefit
{
    const char *icon;
    const char *english;
    const char *persian;
};

// The position decides where a benefit appears: 0 to 3 are always in view, 4 to 6 sit behind the
// toggle. The loops in the card's constructor use these numbers directly, so they must change
// along with the table.
const Benefit kBenefits[] = {
    { "assets/icons/wifi.svg", "Half-price internet usage",
        "مصرف اینترنت به‌صورت نیم‌بها" },
    { "assets/icons/maximize.svg", "Higher quality streams up to 4K", "کیفیت بالاتر تا 4K" },
    { "assets/icons/document-download.svg", "Unlimited downloads", "امکان دانلود نامحدود" },
    { "assets/icons/play.svg", "Access to updated anime and donghua archive",
        "دسترسی به آرشیو به‌روز انیمه و دونگهواها" },
    { "assets/icons/speedometer.svg", "Access to faster and more powerful servers",
        "دسترسی به سرورهای قدرتمندتر و سریع‌تر" },
    { "assets/icons/video-remove.svg", "Ad-free experience", "بدون نمایش تبلیغات" },
    { "assets/icons/support_24.svg",
        "Direct support for the Zuvo team, translators, and of course the technical team for "
        "faster app development.",
        "حمایت مستقیم از تیم زوو ، مترجمان و البته تیم فنی برای توسعه "
        "سریع‌تر "
        "اپلیکیشن\n" },
};

QWidget *benefitRow(QWidget *parent, const Benefit &benefit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(PaymentLayout::rowGap + 4);
    auto *badge = new PaymentDecoratedBox(PaymentLayout::Decoration::plainCard, row);
    badge->setFixedSize(PaymentLayout::benefitIconBox, PaymentLayout::benefitIconBox);
    auto *badgeLayout = new QVBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    ZuvoSvgOptions icon;
    icon.size = PaymentLayout::benefitIconSize;
    icon.color = StyledCVontext(parent).colors().primary();
    badgeLayout->addWidget(
        zuvoSVG(QString::fromLatin1(benefit.icon), badge, icon), 0, Qt::AlignCenter);
    // Aligned to the top, so the badge stays beside the first line when the text wraps.
    layout->addWidget(badge, 0, Qt::AlignTop);
    // The Persian last row ends in a line break of its own; it shows as nothing more.
    const QString text = paymentText(row, benefit.english, benefit.persian).trimmed();
    // With a limit of 0 the text wraps as far as it needs, which the long support text relies on;
    // the stretch gives it the width the badge leaves.
    layout->addWidget(lines(row, text, bodyStyle(), cardPrimaryColor(), 0), 1);
    return row;
}

// The toggle's arrow: the down arrow, turned over while expanded.
class ToggleArrow : public QWidget
{
public:
    explicit ToggleArrow(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(PaymentLayout::benefitIconSize, PaymentLayout::benefitIconSize);
    }
    void setUp(bool up)
    {
        m_up = up;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A turn of 180 degrees around the top left corner would put the arrow outside the widget.
        // Moving the origin to the opposite corner first brings it back: the point (0, 0) is then
        // drawn at (width, height).
        if (m_up) {
            painter.translate(width(), height());
            painter.rotate(180);
        }
        paintZuvoSvg(painter, QRectF(rect()), QStringLiteral("assets/icons/arrow_down.svg"),
            StyledCVontext(this).colors().primary());
    }

private:
    bool m_up = false;
};

class ClickArea : public QWidget
{
public:
    ClickArea(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // The action runs on release and only if the pointer is still over the area, so a press can be
    // taken back by dragging away.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

PaymentBenefitsCard::PaymentBenefitsCard(
    bool expanded, std::function<void()> onToggle, QWidget *context)
    : PaymentDecoratedBox(PaymentLayout::Decoration::benefits, context)
    , m_expanded(expanded)
{
    setObjectName(QStringLiteral("PaymentBenefitsCard"));
    auto *layout = column(this, PaymentLayout::cardPadding + 4, PaymentLayout::rowGap + 4);
    layout->addWidget(lines(this, paymentText(this, "Why Zuvo Premium?", "چرا زوو Premium؟"),
        titleStyle(), cardPrimaryColor(), 1));
    for (int i = 0; i < 4; ++i)
        layout->addWidget(benefitRow(this, kBenefits[i]));
    // One holder for the three extra rows lets a single effect and a single height cap fold them
    // as a unit.
    m_extra = new QWidget(this);
    auto *extra = column(m_extra, 0, PaymentLayout::rowGap + 4);
    for (int i = 4; i < 7; ++i)
        extra->addWidget(benefitRow(m_extra, kBenefits[i]));
    // The effect's opacity also serves as the record of how far the reveal has come; setExpanded
    // reads it back as the next start value.
    m_extraOpacity = new QGraphicsOpacityEffect(m_extra);
    m_extra->setGraphicsEffect(m_extraOpacity);
    layout->addWidget(m_extra);

    m_toggle = new ClickArea(std::move(onToggle), this);
    auto *toggleRow = new QHBoxLayout(m_toggle);
    toggleRow->setContentsMargins(0, 0, 0, 0);
    toggleRow->setSpacing(4);
    // The text is empty for now. The setExpanded call at the end of the constructor fills it in.
    m_toggleText = lines(
        m_toggle, QString(), labelStyle(),
        [](const StyledCVontext &c) { return c.colors().primary(); }, 1);
    // The label may not grow past its text, which keeps the arrow next to it; the stretch after
    // the arrow takes the spare width.
    m_toggleText->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    toggleRow->addWidget(m_toggleText);
    m_toggleArrow = new ToggleArrow(m_toggle);
    toggleRow->addWidget(m_toggleArrow);
    toggleRow->addStretch();
    layout->addWidget(m_toggle);
    layout->addWidget(lines(this,
        paymentText(this,
            "This version may contain some bugs. These issues will be resolved in upcoming "
            "updates. If you encounter any problems, please report them to support so we can "
            "identify and fix them.",
            "این نسخه ممکن است دارای باگ‌هایی باشد. در نسخه‌های آینده این مشکلات "
            "برطرف "
            "خواهند "
            "شد. در صورت مشاهده هرگونه مشکل، لطفاً به پشتیبانی گزارش دهید تا بتوانیم "
            "آن‌ها "
            "را "
            "شناسایی و رفع کنیم."),
        cardCaptionStyle(), secondaryColor(), 0));
    // Runs after all the parts exist, because it touches the extra rows, their effect, the
    // toggle's text and the arrow. It does not animate, so the card does not unfold while first
    // appearing.
    setExpanded(expanded, false);
}

QString PaymentBenefitsCard::toggleText() const
{
    return m_toggleText->text();
}

void PaymentBenefitsCard::applyToggleLook()
{
    m_toggleText->setText(m_expanded
            ? paymentText(this, "Show less benefits", "نمایش مزایای کمتر")
            : paymentText(this, "Show more benefits", "نمایش مزایای بیشتر"));
    // The member is a plain QWidget because ToggleArrow is local to this source; the constructor
    // stores a ToggleArrow there, so the cast holds.
    static_cast<ToggleArrow *>(m_toggleArrow)->setUp(m_expanded);
}

// Sets the state and the toggle's look at once, then brings the extra rows there, in one step or
// by animation. It does not call the toggle callback, so an owner may call it from that callback
// without a loop.
void PaymentBenefitsCard::setExpanded(bool expanded, bool animate)
{
    m_expanded = expanded;
    applyToggleLook();
    // An early stop does not emit finished, so the previous run's end handler cannot interfere
    // with the new target. The rows keep the opacity they had reached.
    if (m_reveal)
        m_reveal->stop();
    // Measured from the layout, because the holder's own height is reduced by the cap while folded
    // or in motion.
    const int full = m_extra->layout()->sizeHint().height();
    const int target = expanded ? full : 0;
    if (!animate) {
        m_extra->setMaximumHeight(target);
        m_extra->setVisible(expanded);
        m_extraOpacity->setOpacity(expanded ? 1.0 : 0.0);
        return;
    }
    // Needed before opening, as hidden rows would not show the animation. When closing, the rows
    // stay visible until the end.
    m_extra->setVisible(true);
    auto *reveal = new QVariantAnimation(this);
    reveal->setDuration(PaymentLayout::revealMs);
    reveal->setEasingCurve(QEasingCurve::InOutCubic);
    // Begins at the opacity reached so far: a closing stopped at 0.7 opens again from 0.7, so a
    // quick second click causes no jump.
    reveal->setStartValue(m_extraOpacity->opacity());
    reveal->setEndValue(expanded ? 1.0 : 0.0);
    connect(reveal, &QVariantAnimation::valueChanged, this, [this, full](const QVariant &value) {
        const qreal t = value.toReal();
        m_extraOpacity->setOpacity(t);
        // Height and opacity move by the same factor: with a full height of 120 and a value of
        // 0.25, the rows are capped at 30 pixels.
        m_extra->setMaximumHeight(int(std::round(full * t)));
    });
    // After closing, hiding the holder also removes its spacing from the column. After opening,
    // the cap is lifted, so rows whose text wraps further at a narrower width are not clipped.
    connect(reveal, &QVariantAnimation::finished, this, [this] {
        m_extra->setVisible(m_expanded);
        m_extra->setMaximumHeight(m_expanded ? QWIDGETSIZE_MAX : 0);
    });
    m_reveal = reveal;
    reveal->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---------------------------------------------------------------------------------------------

PaymentPlanCard::PaymentPlanCard(PlanEntity plan, PaymentPlanAction onBuy, QWidget *context)
    : PaymentDecoratedBox(plan.isRecommended ? PaymentLayout::Decoration::selectedShell
                                             : PaymentLayout::Decoration::plainCard,
        context)
    , m_plan(std::move(plan))
{
    // The base class is set up before m_plan, so it could still read plan.isRecommended. By now
    // plan has been moved from, and the body must use m_plan.
    setObjectName(QStringLiteral("PaymentPlanCard"));
    auto *layout = column(this, PaymentLayout::cardPadding, PaymentLayout::rowGap);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(PaymentLayout::rowGap);
    m_title = lines(this, m_plan.title, strongStyle(), cardPrimaryColor(), 1);
    titleRow->addWidget(m_title, 1);
    // Without an active discount m_pill stays null, and pillText answers with an empty string.
    if (m_plan.isDiscountActive) {
        m_pill = lines(this, percentOff(this, m_plan.discountPercentage), labelStyle(),
            fixedColor(PaymentLayout::pillFill()), 1);
        // The pill keeps to the width of its text, while the title beside it has the stretch and
        // is elided first when space runs short.
        m_pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        titleRow->addWidget(m_pill);
    }
    layout->addLayout(titleRow);
    if (m_plan.badgeLabel)
        layout->addWidget(
            lines(this, *m_plan.badgeLabel, labelStyle(), secondaryColor(), 2, kAbsoluteRight));
    m_description = new PaymentPlanDescription(m_plan.description, this);
    // The description has the only stretch in the column, so it takes up the spare height and the
    // prices and the button sit at the bottom of the card. In cells of equal height the buttons of
    // a row therefore line up.
    layout->addWidget(m_description, 1);

    if (m_plan.isDiscountActive && m_plan.originalPrice) {
        m_struck = lines(this, money(this, *m_plan.originalPrice), cardCaptionStyle(),
            secondaryColor(), 1, kAbsoluteRight);
        m_struck->setStrikeOut(true);
        layout->addWidget(m_struck);
    }
    m_final = lines(
        this, money(this, m_plan.finalPrice), strongStyle(), cardPrimaryColor(), 2, kAbsoluteRight);
    // While a gradient is set, PaymentLines paints with it and the colour passed above is not
    // used.
    m_final->setGradient(
        m_plan.isRecommended ? AppGradientColors::purple() : AppGradientColors::primary());
    layout->addWidget(m_final);
    // Some plans give no monthly price; the row is then not built, and m_monthly stays null.
    if (const auto monthly = m_plan.effectiveMonthlyPrice()) {
        m_monthly = lines(this, moneyPerMonth(this, *monthly), cardCaptionStyle(), secondaryColor(),
            2, kAbsoluteRight);
        layout->addWidget(m_monthly);
    }

    ZuvoContainedButtonConfig buy;
    buy.text = paymentText(this, "Shopping", "خرید");
    buy.width = std::numeric_limits<qreal>::infinity();
    buy.size = ZuvoContainedSize::small;
    if (m_plan.isRecommended) {
        buy.isGradient = true;
        buy.gradient = AppGradientColors::purple();
    }
    // The id is copied into the lambda, so a press does not depend on the card's own plan.
    const qint64 id = m_plan.id;
    buy.onPressed = [onBuy, id] {
        if (onBuy)
            onBuy(id);
    };
    m_buy = new ZuvoContainedButton(buy, this);
    layout->addWidget(m_buy);
}

QString PaymentPlanCard::titleText() const
{
    return m_title->text();
}

// The pill, the struck price and the monthly price are optional rows, so their getters test for
// null; the title and the final price are always built.
QString PaymentPlanCard::pillText() const
{
    return m_pill ? m_pill->text() : QString();
}

QString PaymentPlanCard::struckPriceText() const
{
    return m_struck ? m_struck->text() : QString();
}

QString PaymentPlanCard::finalPriceText() const
{
    return m_final->text();
}

QString PaymentPlanCard::monthlyText() const
{
    return m_monthly ? m_monthly->text() : QString();
}

// ---------------------------------------------------------------------------------------------

PaymentGrid::PaymentGrid(QWidget *parent)
    : QWidget(parent)
{
    // The number of rows depends on the width, so the grid asks its layout for a height that
    // matches the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the cell's parent and so its owner. Changing the parent hides a widget, which
// is why show is called afterwards.
void PaymentGrid::addCell(QWidget *cell)
{
    cell->setParent(this);
    m_cells.append(cell);
    cell->show();
    layoutCells();
    updateGeometry();
}

// Deletes the cells at once, so pointers taken from cells() before this call must not be used
// again.
void PaymentGrid::clearCells()
{
    qDeleteAll(m_cells);
    m_cells.clear();
}

int PaymentGrid::heightForWidth(int width) const
{
    // An empty grid needs this early return: zero rows would otherwise count minus one gap and
    // give a negative height.
    if (m_cells.isEmpty())
        return 0;
    const int columns = PaymentLayout::gridColumns(width);
    // Rounds up to whole rows: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, with two gaps
    // between them.
    const int rows = int((m_cells.size() + columns - 1) / columns);
    return int(std::ceil(
        rows * PaymentLayout::cellHeight(width) + (rows - 1) * PaymentLayout::gridSpacing));
}

QSize PaymentGrid::sizeHint() const
{
    // Before the first layout there is no width yet, so the hint is worked out for 600 pixels.
    const int w = width() > 0 ? width() : 600;
    return { w, heightForWidth(w) };
}

void PaymentGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This hook comes before layoutCells because a subclass may replace the cells in it;
    // ShimmerGrid does, and the new ones must then be placed.
    widthChanged();
    layoutCells();
    // The parent layout learns the new height for this width.
    if (minimumHeight() != heightForWidth(width())) {
        // Reached only when the value differs, so the further resize this can cause settles
        // instead of repeating.
        setMinimumHeight(heightForWidth(width()));
        updateGeometry();
    }
}

void PaymentGrid::layoutCells()
{
    const int columns = PaymentLayout::gridColumns(width());
    const qreal spacing = PaymentLayout::gridSpacing;
    // The gaps are taken off first and the rest is shared out. With 3 columns, a spacing of 10 and
    // a width of 620, a cell is 200 wide and the columns start at 0, 210 and 420.
    const qreal cellWidth = (width() - spacing * (columns - 1)) / columns;
    const qreal cellHeight = PaymentLayout::cellHeight(width());
    for (int i = 0; i < m_cells.size(); ++i) {
        // Cells fill row by row: in 3 columns, index 4 goes to row 1, column 1.
        const int row = i / columns;
        const int col = i % columns;
        const QRectF box(
            col * (cellWidth + spacing), row * (cellHeight + spacing), cellWidth, cellHeight);
        // Positions stay fractional until this point, so rounding errors do not add up across the
        // columns.
        m_cells[i]->setGeometry(mirrored(this, box).toRect());
    }
}

PaymentPlansSection::PaymentPlansSection(
    const QList<PlanEntity> &plans, PaymentPlanAction onBuy, QWidget *context)
    : QWidget(context)
{
    setObjectName(QStringLiteral("PaymentPlansSection"));
    auto *layout = column(this, 0, PaymentLayout::rowGap);
    layout->addWidget(
        lines(this, paymentText(this, "Select subscription plan", "انتخاب پلن اشتراک"),
            titleStyle(), cardPrimaryColor(), 1));
    layout->addWidget(lines(this,
        paymentText(this, "Choose the plan that suits you and activate now",
            "پلن مناسب خود را انتخاب کنید و همین حالا فعال شوید"),
        bodyStyle(), secondaryColor(), 0));
    layout->addSpacing(PaymentLayout::rowGap);
    m_grid = new PaymentGrid(this);
    // The cards start with the section as parent and are handed to the grid by addCell, in the
    // order of the plans.
    for (const PlanEntity &plan : plans)
        m_grid->addCell(new PaymentPlanCard(plan, onBuy, this));
    layout->addWidget(m_grid);
}

QList<PaymentPlanCard *> PaymentPlansSection::cards() const
{
    QList<PaymentPlanCard *> out;
    // The cast relies on the constructor, which puts nothing but PaymentPlanCard into this grid.
    for (QWidget *cell : m_grid->cells())
        out << static_cast<PaymentPlanCard *>(cell);
    return out;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The grid's shape in placeholder boxes; their number follows the column count.
class ShimmerGrid : public PaymentGrid
{
public:
    using PaymentGrid::PaymentGrid;

protected:
    void widthChanged() override
    {
        const int wanted = PaymentLayout::shimmerCardCount(width());
        // The boxes are replaced only when the number changes, so other resizes keep the existing
        // ones and just adjust their height.
        if (cells().size() != wanted) {
            clearCells();
            // The boxes start with a height of 1; the loop below gives them the real one.
            for (int i = 0; i < wanted; ++i)
                addCell(new ZuvoShimmerBox(std::nullopt, 1, PaymentLayout::cardBorderRadius));
        }
        // The boxes take the cell's height.
        const int height = int(PaymentLayout::cellHeight(width()));
        for (QWidget *cell : cells())
            static_cast<ZuvoShimmer *>(cell)->child()->setFixedHeight(height);
    }
};

// Sizes in pixels for the loading view alone; the real cards work out their own.
constexpr int kHeroBoxHeight = 260;
constexpr int kBenefitsBoxHeight = 220;
constexpr int kHeadingBoxWidth = 200;
constexpr int kLineBoxWidth = 300;
constexpr int kHeadingBoxHeight = 24;
constexpr int kLineBoxHeight = 16;

} // namespace

PaymentLoadingShimmer::PaymentLoadingShimmer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PaymentLoadingShimmer"));
    auto *layout = column(this, 0, PaymentLayout::sectionGap);
    layout->addWidget(
        new ZuvoShimmerBox(std::nullopt, kHeroBoxHeight, PaymentLayout::heroBorderRadius, this));
    layout->addWidget(new ZuvoShimmerBox(
        std::nullopt, kBenefitsBoxHeight, PaymentLayout::cardBorderRadius, this));
    // These two boxes take the place of the plans section's heading and the line under it, so they
    // have fixed widths instead of filling the column.
    layout->addWidget(new ZuvoShimmerBox(kHeadingBoxWidth, kHeadingBoxHeight, 8, this));
    layout->addWidget(new ZuvoShimmerBox(kLineBoxWidth, kLineBoxHeight, 8, this));
    // The grid starts without boxes. It adds them on its first resize, when the width and so the
    // number of columns is known.
    m_grid = new ShimmerGrid(this);
    layout->addWidget(m_grid);
    layout->addStretch();
}

// Gives 0 until the grid has been resized for the first time.
int PaymentLoadingShimmer::cardBoxCount() const
{
    return int(m_grid->cells().size());
}

// Puts the column into a vertical scroll area, centred and capped in width. The column moves into
// the holder and is owned through the returned scroll area, which itself belongs to the parent.
QScrollArea *paymentContentFrame(QWidget *columnWidget, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The holder takes the viewport's width, so texts wrap to it. That is what makes it possible
    // to do without a horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(PaymentLayout::pagePadding, PaymentLayout::pagePadding,
        PaymentLayout::pagePadding, PaymentLayout::pagePadding);
    columnWidget->setMaximumWidth(PaymentLayout::maxContentWidth);
    // Centred: the side stretches take what the capped column leaves.
    row->addStretch();
    // With stretch 1 against 0 at the sides, the column grows first, up to its maximum width.
    row->addWidget(columnWidget, 1);
    row->addStretch();
    // The scroll area takes ownership of the holder here. Qt wants the holder's layout in place
    // before this call.
    scroll->setWidget(holder);
    return scroll;
}

} // namespace zuvo
