/*
 * Supplies the building blocks of the account forms, so that their pages share one look and
 * behaviour. The factories return either widgets parented to the caller's widget or configs and
 * formatters to be handed to a field or button. Styles and colours are looked up through the
 * styled context when they are needed, which lets the custom-painted controls pick up the current
 * theme at each repaint. The phone row joins such a painted badge to a text field and keeps both
 * left to right.
 */
#include "share/account/widgets/login_widgets.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

QString phoneRegionFlagAsset(const std::optional<QString> &region)
{
    // A missing region becomes an empty string and ends at the unknown flag. Spaces are dropped
    // before comparing, so "+ 98" counts as "+98".
    QString code = region.value_or(QString());
    code.remove(QLatin1Char(' '));
    if (code == QLatin1String("+98") || code == QLatin1String("98"))
        return QStringLiteral("assets/flags/IR.svg");
    if (code == QLatin1String("+1") || code == QLatin1String("1"))
        return QStringLiteral("assets/flags/US.svg");
    return QStringLiteral("assets/flags/UNKNOWN.svg");
}

// The error and secondary roles share the caption style and differ in colour. Both lambdas capture
// the role by value, so they stay valid after this function returns.
ZuvoText *makePlainText(QWidget *parent, LoginTextRole role)
{
    auto style = [role](const StyledCVontext &c) {
        switch (role) {
        case LoginTextRole::greeting:
            return c.textStyle().title();
        case LoginTextRole::title:
            return c.textStyle().label();
        case LoginTextRole::error:
        case LoginTextRole::secondary:
            return c.textStyle().caption();
        case LoginTextRole::primary:
            break;
        }
        return c.textStyle().body();
    };
    auto color = [role](const StyledCVontext &c) {
        switch (role) {
        case LoginTextRole::error:
            return c.colors().error();
        case LoginTextRole::secondary:
            return c.colors().textSecondary();
        default:
            return c.colors().textPrimary();
        }
    };
    auto *text = new ZuvoText(QString(), style, color, parent);
    text->setTextFormat(Qt::PlainText);
    // Only secondary text wraps by default; the code panel turns this off again for its
    // destination line.
    text->setWordWrap(role == LoginTextRole::secondary);
    return text;
}

namespace {
// Paints nothing but its text and focus ring, so it has to measure itself too. paintEvent and
// sizeHint build the same font and must change together, or the text no longer fits the size asked
// for.
class LinkButton : public QPushButton
{
public:
    explicit LinkButton(QWidget *parent)
        : QPushButton(parent)
    {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter painter(this);
        QColor color = c.colors().primary();
        // The style's own painting is bypassed, so the disabled look has to be chosen here.
        if (!isEnabled())
            color = c.colors().textSecondary();
        painter.setPen(color);
        QFont f = font();
        f.setPixelSize(c.textStyle().caption().pixelSize);
        f.setWeight(QFont::DemiBold);
        painter.setFont(f);
        painter.drawText(rect(), Qt::AlignCenter, text());
        paintFocusRing(painter, this, QRectF(rect()), 8);
    }
    // Return and Enter press a link as Space does; outside a dialog a push button takes only
    // Space.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Space is left to the base class, which clicks when the key is released; the other keys
        // that pressesControl accepts click at once.
        if (pressesControl(event) && event->key() != Qt::Key_Space) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
    QSize sizeHint() const override
    {
        const StyledCVontext c(this);
        QFont f = font();
        f.setPixelSize(c.textStyle().caption().pixelSize);
        f.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(f);
        // Leaves 8 pixels at each side and 6 above and below the centred text: a text of 50 by 14
        // asks for 66 by 26.
        return { metrics.horizontalAdvance(text()) + 16, metrics.height() + 12 };
    }
};

// The flag and "+98", on the surface colour with rounded corners.
class RegionBadge : public QWidget
{
public:
    explicit RegionBadge(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("regionBadge"));
    }
    QSize sizeHint() const override
    {
        const StyledCVontext c(this);
        // Adds up the flag (22), the gap (8), the text and a margin of 10 at both ends. A text 30
        // wide gives 80: paintEvent puts the flag at 10 to 32 and the text at 40 to 70. Change the
        // figures in both places.
        return { 22 + 8 + QFontMetrics(badgeFont(c)).horizontalAdvance(QStringLiteral("+98")) + 20,
            48 };
    }

protected:
    // Shared by sizeHint and paintEvent, so the measured and the drawn text have the same size.
    QFont badgeFont(const StyledCVontext &c) const
    {
        QFont f = font();
        f.setPixelSize(c.isDesktop() ? 18 : 14);
        f.setWeight(QFont::Medium);
        return f;
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext c(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the one-pixel outline inside the widget; on the very edge,
        // half of it would be cut off.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, c.colors().surface());
        painter.setPen(c.colors().border());
        painter.drawPath(shape);
        // Centres the flag vertically: at the hinted height of 48 it starts at y = 16.
        const QRectF flag(10, (height() - 16) / 2.0, 22, 16);
        paintZuvoSvg(painter, flag, phoneRegionFlagAsset(QStringLiteral("+98")), QColor());
        // A calling code reads left to right in a right-to-left window too.
        painter.setLayoutDirection(Qt::LeftToRight);
        painter.setFont(badgeFont(c));
        painter.setPen(c.colors().textPrimary());
        painter.drawText(QRectF(flag.right() + 8, 0, width() - flag.right() - 8, height()),
            Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("+98"));
    }
};
} // namespace

QPushButton *makeLinkButton(QWidget *parent)
{
    return new LinkButton(parent);
}

void setFieldLabel(ZuvoTextField *field, const QString &label)
{
    // The field's first label is its caption; the error line comes after it.
    const auto labels = field->findChildren<ZuvoText *>(QString(), Qt::FindDirectChildrenOnly);
    // A field without a label child is left unchanged.
    if (!labels.isEmpty())
        labels.first()->setText(label);
}

// The result depends only on the new text: with the class [0-9], "12a-3" becomes "123". Characters
// are tested one at a time, so the pattern must describe a single character; one that can match
// nothing at all would let everything through.
ZuvoInputFormatter allowOnly(const QRegularExpression &characterClass)
{
    return [characterClass](const QString &, const QString &next) {
        QString kept;
        for (const QChar ch : next)
            if (characterClass.match(QString(ch)).hasMatch())
                kept.append(ch);
        return kept;
    };
}

// Text and status keep their defaults here; setLoginButton can fill them in later.
ZuvoContainedButtonConfig loginWideButton(bool gradient, bool glass, std::function<void()> action)
{
    ZuvoContainedButtonConfig c;
    c.size = ZuvoContainedSize::medium;
    c.height = 48;
    c.width = std::numeric_limits<qreal>::infinity();
    c.isGradient = gradient;
    c.isGlass = glass;
    c.onPressed = std::move(action);
    return c;
}

void setLoginButton(ZuvoContainedButton *button, const QString &text, ZuvoContainedStatus status)
{
    if (button->config().text == text && button->config().status == status)
        return;
    // Starting from the button's present config keeps its size, look and onPressed.
    ZuvoContainedButtonConfig c = button->config();
    c.text = text;
    c.status = status;
    button->setConfig(c);
}

QVBoxLayout *loginPageColumn(QWidget *page, const QString &name, int spacing)
{
    page->setObjectName(name);
    // The page owns the returned column and must not have a layout yet, because Qt does not
    // replace an existing one.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

RegionPhoneRow::RegionPhoneRow(TextEditingController *controller,
    std::function<void(const QString &)> onSubmitted, ZuvoTextInputAction action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("regionPhoneRow"));
    // Without this the row would inherit a right-to-left direction and put the badge on the other
    // side of the field.
    setLayoutDirection(Qt::LeftToRight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *badge = new RegionBadge(this);
    // The alignment keeps the badge at its own height, at the bottom of the row, when the field is
    // taller.
    row->addWidget(badge, 0, Qt::AlignBottom);
    ZuvoTextFieldConfig config;
    config.controller = controller;
    config.isPhone = true;
    config.labelText = QString();
    config.textDirection = Qt::LeftToRight;
    config.textInputAction = action;
    config.onSubmitted = std::move(onSubmitted);
    m_field = new ZuvoTextField(config, this);
    m_field->setObjectName(QStringLiteral("phoneField"));
    // The stretch factor gives the field all the width the badge leaves over.
    row->addWidget(m_field, 1);
}

} // namespace zuvo
