/*
 * Resolves how a contained button looks from its config and the current theme, and lets the widget
 * size itself, paint and react to input from that result. Free functions pick fill, content
 * colour, height, width and padding without touching a widget. The widget's look() calls them anew
 * each time, so sizing and painting follow one set of rules. Fixed limits and the spinner are
 * state kept outside that result, so changes to config, theme or visibility must go through
 * applyGeometry() and updateSpinner(). Mouse and keyboard input meet in activate().
 */
#include "core/widgets/zuvo_contained_button.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_svg.h"
#include "style/app_gradient_colors.h"
#include "style/control_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>
#include <limits>

namespace zuvo {

QString toString(ZuvoContainedType value)
{
    // The enum value is the index, so the order of this table must match the order of the
    // enumerators: value 1 gives "ZuvoContainedType.primaryLE". The two tables below depend on
    // their enums in the same way.
    static const char *names[] = { "Default", "primaryLE", "secondary", "tertiary" };
    return QStringLiteral("ZuvoContainedType.") + QLatin1String(names[int(value)]);
}

QString toString(ZuvoContainedStatus value)
{
    static const char *names[] = { "Default", "pressed", "disable", "loading" };
    return QStringLiteral("ZuvoContainedStatus.") + QLatin1String(names[int(value)]);
}

QString toString(ZuvoContainedSize value)
{
    static const char *names[] = { "large", "medium", "small", "verySmall" };
    return QStringLiteral("ZuvoContainedSize.") + QLatin1String(names[int(value)]);
}

namespace {

const ZuvoContainedButtonStyle &containedButtonStyle()
{
    return ZuvoContainedButtonStyle::standard();
}

// Scales the alpha the colour already has instead of replacing it, so a translucent theme colour
// stays translucent: 0.5 scaled by 0.4 gives 0.2.
QColor buttonWithAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(c.alphaF() * alpha);
    return c;
}

QBrush plainFill(ZuvoContainedType type, ZuvoContainedStatus status, const AppColors &c)
{
    using T = ZuvoContainedType;
    using St = ZuvoContainedStatus;
    // Disabled is settled before the type, so the switch only has to tell pressed from the rest.
    // Loading therefore keeps the normal fill. Tertiary has no fill unless it is pressed.
    if (status == St::disable)
        return type == T::tertiary ? QBrush(Qt::NoBrush) : QBrush(c.disabled());
    const bool pressed = status == St::pressed;
    switch (type) {
    case T::Default:
        return pressed ? c.accent() : c.primary();
    case T::primaryLE:
        return pressed ? c.disabled() : c.background();
    case T::secondary:
        return pressed ? c.border() : c.surface();
    case T::tertiary:
        return pressed
            ? QBrush(buttonWithAlpha(c.disabled(), containedButtonStyle().tertiaryPressedOpacity))
            : QBrush(Qt::NoBrush);
    }
    return Qt::NoBrush;
}

QBrush gradientFill(ZuvoContainedType type, ZuvoContainedStatus status, const AppColors &c)
{
    // A gradient with the same colour at both ends paints as a flat fill while the brush remains a
    // gradient. Pressed gets no gradient of its own; the overlay in paintEvent() gives the
    // feedback for a held mouse button.
    if (status == ZuvoContainedStatus::disable)
        return QBrush(AppGradientColors::diagonal(c.disabled(), c.disabled()));
    if (type == ZuvoContainedType::primaryLE)
        return QBrush(AppGradientColors::green());
    return QBrush(AppGradientColors::brandDiagonal());
}

QColor plainContent(ZuvoContainedType type, ZuvoContainedStatus status, const AppColors &c)
{
    using T = ZuvoContainedType;
    // Only disabled changes the content colour; pressed and loading share the normal one.
    const bool disabled = status == ZuvoContainedStatus::disable;
    switch (type) {
    case T::Default:
        return disabled ? containedButtonStyle().contentMuted
                        : containedButtonStyle().contentOnBrand;
    case T::primaryLE:
        return disabled ? c.textSecondary() : c.textPrimary();
    case T::secondary:
        return disabled ? containedButtonStyle().contentMuted
                        : containedButtonStyle().contentOnSecondary;
    case T::tertiary:
        return disabled ? buttonWithAlpha(containedButtonStyle().contentMuted,
                   containedButtonStyle().tertiaryDisabledContentOpacity)
                        : containedButtonStyle().contentMuted;
    }
    return containedButtonStyle().contentOnBrand;
}

// Returns the width allowed per character of the label, which zuvoContainedMinimumWidth()
// multiplies by the text length.
int factorFor(ZuvoContainedSize size, bool desktop)
{
    switch (size) {
    case ZuvoContainedSize::large:
        return desktop ? containedButtonStyle().factorLargeDesktop
                       : containedButtonStyle().factorLarge;
    case ZuvoContainedSize::medium:
        return desktop ? containedButtonStyle().factorMediumDesktop
                       : containedButtonStyle().factorMedium;
    case ZuvoContainedSize::small:
        return desktop ? containedButtonStyle().factorSmallDesktop
                       : containedButtonStyle().factorSmall;
    case ZuvoContainedSize::verySmall:
        return desktop ? containedButtonStyle().factorVerySmallDesktop
                       : containedButtonStyle().factorVerySmall;
    }
    return 0;
}

// The widget is not disabled in the Qt sense by its status, so it still receives clicks and keys;
// this test is what keeps activate() from running the action.
bool acceptsPress(ZuvoContainedStatus status)
{
    return status != ZuvoContainedStatus::disable && status != ZuvoContainedStatus::loading;
}

} // namespace

// Estimates a width from the character count without measuring a font. With 10 characters and a
// factor of 9 the base is 90, before the extras. For fitting buttons sizeHint() uses the result as
// a lower bound.
qreal zuvoContainedMinimumWidth(const ZuvoContainedButtonConfig &config, bool desktop)
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji,
    // counts twice.
    const qreal chars = config.text ? config.text->size() : 0;
    qreal width = chars * factorFor(config.size, desktop);
    if (config.size == ZuvoContainedSize::verySmall)
        width += containedButtonStyle().verySmallExtra;
    // The end icon takes precedence: with both icons set, only the end icon's size and extra are
    // added, and the start icon adds nothing here.
    if (!config.endIcon.isEmpty())
        width += config.iconSize.value_or(0) + containedButtonStyle().endIconExtra;
    else if (!config.startIcon.isEmpty())
        width += containedButtonStyle().startIconOnlyExtra;
    return width;
}

ZuvoContainedLook resolveZuvoContainedLook(const ZuvoContainedButtonConfig &config,
    const AppColors &colors, const AppInsets &insets, const AppTextStyle &textStyle, bool desktop)
{
    ZuvoContainedLook look;
    qreal tableHeight = 0;
    switch (config.size) {
    case ZuvoContainedSize::large:
        tableHeight = insets.buttonHeightLarge();
        look.padding = containedButtonStyle().paddingLarge;
        look.fontSize = textStyle.label().pixelSize;
        look.fontWeight = containedButtonStyle().weightStrong;
        break;
    case ZuvoContainedSize::medium:
        tableHeight = insets.buttonHeightMedium();
        look.padding = containedButtonStyle().paddingMedium;
        look.fontSize = textStyle.label().pixelSize;
        look.fontWeight = containedButtonStyle().weightStrong;
        break;
    case ZuvoContainedSize::small:
        tableHeight = insets.buttonHeightSmall();
        look.padding = containedButtonStyle().paddingSmall;
        look.fontSize = textStyle.label().pixelSize;
        look.fontWeight = containedButtonStyle().weightSmall;
        break;
    case ZuvoContainedSize::verySmall:
        tableHeight = insets.buttonHeightVerySmall();
        look.padding = containedButtonStyle().paddingVerySmall;
        look.fontSize = containedButtonStyle().verySmallFontSize;
        look.fontWeight = containedButtonStyle().weightStrong;
        break;
    }
    look.gap = config.size == ZuvoContainedSize::small ? containedButtonStyle().gapSmall
                                                       : containedButtonStyle().gap;
    // An explicit height is taken as it is. Otherwise half the icon size is added to the table
    // height, whether or not an icon is named: a table height of 40 with an icon size of 20 gives
    // 50.
    if (config.height)
        look.height = *config.height;
    else
        look.height = tableHeight + (config.iconSize ? *config.iconSize / 2 : 0);
    // Fitting overrides a configured width. Without it the width may be absent, meaning the
    // content decides, or infinite, meaning the button fills its row; applyGeometry() tells these
    // apart.
    if (config.fitContent)
        look.width = zuvoContainedMinimumWidth(config, desktop);
    else
        look.width = config.width;
    look.radius = config.borderRadius.value_or(containedButtonStyle().radius);

    // Glass wins over gradient, and gradient over plain. The brush stays empty for glass because
    // paintEvent() lays the tint itself, over the optional blur. Status does not alter the glass
    // colours.
    if (config.isGlass) {
        look.fill = Qt::NoBrush;
        look.content = config.glassColor.value_or(colors.textSecondary());
    } else if (config.isGradient) {
        // A custom gradient gives way to the standard disabled fill, as it would otherwise hide
        // that state.
        look.fill = config.gradient && config.status != ZuvoContainedStatus::disable
            ? QBrush(*config.gradient)
            : gradientFill(config.type, config.status, colors);
        look.content
            = config.type == ZuvoContainedType::primaryLE ? colors.surface() : containedButtonStyle().contentOnBrand;
    } else {
        look.fill = plainFill(config.type, config.status, colors);
        look.content = plainContent(config.type, config.status, colors);
    }
    return look;
}

ZuvoContainedButton::ZuvoContainedButton(ZuvoContainedButtonConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    // A config that starts out as loading gets no spinner here, since the widget is not visible
    // yet; showEvent() starts it.
    setAttribute(Qt::WA_Hover);
    applyRole();
    applyGeometry();
}

ZuvoContainedButton::~ZuvoContainedButton() = default;

// Replaces everything, so each state derived from the config is refreshed: focus and cursor depend
// on onPressed, the size limits on text, icons and sizes, the spinner on the status.
void ZuvoContainedButton::setConfig(ZuvoContainedButtonConfig config)
{
    m_config = std::move(config);
    applyRole();
    applyGeometry();
    updateSpinner();
    update();
}

// Role and geometry are left alone because neither depends on the status; only the spinner and the
// painting do.
void ZuvoContainedButton::setStatus(ZuvoContainedStatus status)
{
    m_config.status = status;
    updateSpinner();
    update();
}

// A pill without an action is a label: it shows no pointing hand and the keyboard passes it by,
// while the taps that land on it still stop there.
void ZuvoContainedButton::applyRole()
{
    const bool control = bool(m_config.onPressed);
    setFocusPolicy(control ? Qt::StrongFocus : Qt::NoFocus);
    if (control)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// Nothing is cached, so a paint after a theme change already sees the new colours. The height set
// by applyGeometry() is stored in the widget, however, and has to be applied again.
ZuvoContainedLook ZuvoContainedButton::look() const
{
    const StyledCVontext ctx(this);
    return resolveZuvoContainedLook(
        m_config, ctx.colors(), ctx.insets(), ctx.textStyle(), ctx.isDesktop());
}

// An empty asset gives an empty size, which paintEvent() tests to leave that icon out.
QSizeF ZuvoContainedButton::iconBox(const QString &asset) const
{
    if (asset.isEmpty())
        return {};
    ZuvoSvgOptions options;
    if (m_config.iconSize)
        options.size = m_config.iconSize;
    return zuvoSvgSize(asset, options);
}

qreal ZuvoContainedButton::contentWidth(const ZuvoContainedLook &look) const
{
    const QFont font = look.labelFont(this->font());
    qreal width = 0;
    int parts = 0;
    if (!m_config.startIcon.isEmpty()) {
        width += iconBox(m_config.startIcon).width();
        ++parts;
    }
    if (m_config.text && !m_config.text->isEmpty()) {
        width += QFontMetricsF(font).horizontalAdvance(*m_config.text);
        ++parts;
    }
    if (!m_config.endIcon.isEmpty()) {
        width += iconBox(m_config.endIcon).width();
        ++parts;
    }
    // Gaps lie only between parts: three parts have two gaps, one part has none, and the clamp
    // keeps an empty button from getting a negative gap.
    return width + std::max(0, parts - 1) * look.gap;
}

void ZuvoContainedButton::applyGeometry()
{
    const ZuvoContainedLook l = look();
    // Fixing the height sets both its minimum and maximum, so layouts cannot stretch the button
    // vertically.
    setFixedHeight(qRound(l.height));
    if (l.width && !std::isinf(*l.width) && !m_config.fitContent) {
        setFixedWidth(qRound(*l.width));
    } else {
        // Fitting or unsized buttons take what their content needs and may be given less (the
        // label then elides); a fitting one never grows past it, an infinite one fills.
        setMinimumWidth(0);
        // Lifts the limits that an earlier setFixedWidth() left behind; without this a button
        // given a new config would stay stuck at its old width. With a minimum of 0, layouts fall
        // back to minimumSizeHint().
        setMaximumWidth(QWIDGETSIZE_MAX);
        const bool fills = l.width && std::isinf(*l.width) && !m_config.fitContent;
        setSizePolicy(fills           ? QSizePolicy::Expanding
                : m_config.fitContent ? QSizePolicy::Maximum
                                      : QSizePolicy::Preferred,
            QSizePolicy::Fixed);
    }
    setAccessibleName(m_config.text.value_or(QString()));
    // A changed label can alter the size hint while all limits stay the same, so the layout is
    // told explicitly.
    updateGeometry();
}

qreal ZuvoContainedButton::naturalWidth() const
{
    const ZuvoContainedLook l = look();
    // Rounds the content up, so that a fraction of a pixel lost in the integer size does not make
    // the label elide.
    return std::ceil(contentWidth(l)) + l.padding.left() + l.padding.right();
}

QSize ZuvoContainedButton::sizeHint() const
{
    const ZuvoContainedLook l = look();
    qreal width = naturalWidth();
    // A fitting button takes the larger of measured and estimated width: 104 measured against 90
    // estimated gives 104. An infinite width cannot be a hint, so such a button reports its
    // natural width and relies on the expanding policy.
    if (m_config.fitContent && l.width)
        width = std::max(width, std::ceil(*l.width));
    else if (l.width && !std::isinf(*l.width))
        width = *l.width;
    return QSize(qRound(width), qRound(l.height));
}

QSize ZuvoContainedButton::minimumSizeHint() const
{
    // Only the padding is demanded, which lets a layout squeeze the button until the label elides.
    const ZuvoContainedLook l = look();
    return QSize(l.padding.left() + l.padding.right(), qRound(l.height));
}

void ZuvoContainedButton::updateSpinner()
{
    // The animation runs only while the button is both loading and visible, so a hidden one causes
    // no timer work or repaints.
    const bool spin = m_config.status == ZuvoContainedStatus::loading && isVisible();
    if (spin && !m_spinner) {
        auto *animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(360.0);
        animation->setDuration(int(containedButtonStyle().spinnerPeriod.count()));
        // Loops without end, so the animation finishes only through stop() or together with this
        // widget, its parent.
        animation->setLoopCount(-1);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_spinAngle = v.toDouble();
            update();
        });
        m_spinner = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else if (!spin && m_spinner) {
        m_spinner->stop();
    }
}

void ZuvoContainedButton::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] {
        applyGeometry();
        update();
    });
    applyGeometry();
    // Qt marks the widget visible before it delivers this event, so isVisible() already holds here
    // and a pending loading state starts to spin.
    updateSpinner();
}

void ZuvoContainedButton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // By now isVisible() is false for a widget that was hidden, which makes this call stop the
    // spinner.
    updateSpinner();
}

void ZuvoContainedButton::changeEvent(QEvent *event)
{
    // The label is measured with the widget's font, so a new font changes the size hint even
    // though the config did not change.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

bool ZuvoContainedButton::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange)
        applyGeometry();
    return QWidget::event(event);
}

void ZuvoContainedButton::paintEvent(QPaintEvent *)
{
    const ZuvoContainedLook l = look();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, l.radius, l.radius);

    if (m_config.isGlass) {
        const QColor glass
            = m_config.glassColor.value_or(StyledCVontext(this).colors().textSecondary());
        if (m_config.glassBlur)
            m_backdrop.paint(p, this, rect(), shape, containedButtonStyle().glassSigma);
        p.fillPath(shape,
            buttonWithAlpha(glass,
                m_config.glassBlur ? containedButtonStyle().glassFillAlphaBlur
                                   : containedButtonStyle().glassFillAlpha));
        QPainterPath border;
        // A stroke is centred on its path, so the path is moved in by half the border width;
        // otherwise the outer half would be clipped at the widget's edge.
        const qreal half = containedButtonStyle().glassBorder / 2;
        border.addRoundedRect(box.adjusted(half, half, -half, -half), l.radius, l.radius);
        p.strokePath(border, QPen(glass, containedButtonStyle().glassBorder));
    } else if (l.fill.style() != Qt::NoBrush) {
        p.fillPath(shape, l.fill);
    }
    // Press feedback shows in every state.
    if (m_down)
        p.fillPath(shape, buttonWithAlpha(l.content, containedButtonStyle().pressOverlayAlpha));

    const QRectF inner = box.marginsRemoved(l.padding);
    // The ring takes the place of icons and label, but the size hint still counts them, so the
    // button does not change width when loading starts or ends.
    if (m_config.status == ZuvoContainedStatus::loading) {
        const qreal d = containedButtonStyle().indicatorSize;
        const QRectF ring(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
        const qreal s = containedButtonStyle().indicatorStroke;
        p.setPen(QPen(l.content, s, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The
        // minus sign makes the ring turn clockwise: at 90 the start is -1440, which is six
        // o'clock.
        p.drawArc(ring.adjusted(s / 2, s / 2, -s / 2, -s / 2), int(-m_spinAngle * 16),
            containedButtonStyle().spinnerArcDegrees * 16);
    } else {
        // Lay the row out left to right, centred, then mirror it for right-to-left.
        const QFont font = l.labelFont(this->font());
        const QSizeF startBox = iconBox(m_config.startIcon);
        const QSizeF endBox = iconBox(m_config.endIcon);
        const qreal icons = startBox.width() + endBox.width();
        const bool hasText = m_config.text && !m_config.text->isEmpty();
        int parts = (startBox.isEmpty() ? 0 : 1) + (endBox.isEmpty() ? 0 : 1) + (hasText ? 1 : 0);
        // Example with an inner width of 200, two icons of 20 and a gap of 8: icons take 40 and
        // gaps 16, which leaves 144 for the label.
        const qreal gaps = std::max(0, parts - 1) * l.gap;
        const QFontMetricsF fm(font);
        // The label shrinks before the icons do.
        const qreal textRoom = std::max<qreal>(0, inner.width() - icons - gaps);
        // Cut at the label's own end, whatever the button's direction.
        const QString label = hasText ? elidedIsolated(*m_config.text, fm, textRoom) : QString();
        const qreal textWidth = hasText ? std::min(fm.horizontalAdvance(label), textRoom) : 0;
        const qreal total = icons + gaps + textWidth;
        // x is a left-to-right cursor for the whole row and is never mirrored itself; only each
        // finished rectangle is. A row of 120 in a box of 200 starts at 40.
        qreal x = box.center().x() - total / 2;
        const qreal cy = box.center().y();
        auto drawIcon = [&](const QString &asset, const QSizeF &size) {
            const QRectF r
                = mirrored(this, QRectF(x, cy - size.height() / 2, size.width(), size.height()));
            paintZuvoSvg(p, r, asset, l.content);
            x += size.width() + l.gap;
        };
        if (!startBox.isEmpty())
            drawIcon(m_config.startIcon, startBox);
        if (hasText) {
            const QRectF r = mirrored(this, QRectF(x, inner.top(), textWidth, inner.height()));
            p.setFont(font);
            p.setPen(l.content);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, label);
            x += textWidth + l.gap;
        }
        if (!endBox.isEmpty())
            drawIcon(m_config.endIcon, endBox);
    }
    // Painted last so that no fill or content covers it, and inset by half its width to stay
    // inside the widget.
    const qreal ring = containedButtonStyle().focusRingWidth;
    QPainterPath focus;
    focus.addRoundedRect(
        box.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2), l.radius, l.radius);
    paintFocusRing(p, this, focus, ring);
}

void ZuvoContainedButton::activate()
{
    // The signal goes out for every activation, even while disabled or loading; only the
    // configured action depends on the status.
    emit tapped();
    if (acceptsPress(m_config.status) && m_config.onPressed)
        m_config.onPressed();
}

void ZuvoContainedButton::mousePressEvent(QMouseEvent *event)
{
    // The base class ignores the event, so other buttons pass on to the parent. A left press is
    // kept here even when there is no action.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_down = true;
    update();
}

void ZuvoContainedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_down) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_down = false;
    update();
    // Releasing outside the button cancels the click, though the pressed look is cleared either
    // way.
    if (rect().contains(event->position().toPoint()))
        activate();
}

void ZuvoContainedButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key activates once; its repeats are still accepted, so they do not reach the
        // parent.
        if (!event->isAutoRepeat())
            activate();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace zuvo
