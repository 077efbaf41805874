/*
 * Builds and paints the failure view, the empty view and the inline error notice, taking sizes and
 * alphas from one shared style object. The failure view creates its labels and buttons without
 * captions; refreshTexts() fills them from the current localisation at the end of construction, on
 * show and when the theme follower calls back. Each refill ends in fitColumn(), which a resize
 * also runs, so the column's height keeps up with its wrapped texts. Retry goes through the stored
 * config's callback, while the back button and Escape both end in goBack(). The empty view and the
 * notice take their texts once, at construction.
 */
#include "core/widgets/zuvo_feedback_states.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "style/control_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

const ZuvoFeedbackStyle &feedbackStyle()
{
    return ZuvoFeedbackStyle::standard();
}

// Works on a copy, so the palette's colour stays as it was. The new alpha, from 0 to 1, replaces
// the old one and is not multiplied with it.
QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// The failure illustration: a soft brand glow behind a framed circle holding the picture.
class ErrorIllustration : public QWidget
{
public:
    explicit ErrorIllustration(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(feedbackStyle().illustrationSize, feedbackStyle().illustrationSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is looked up while painting and not stored, so a repaint is enough to pick
        // up another theme.
        const AppColors &c = StyledCVontext(this).colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        // The radius is half the box, so the last stop, which is transparent, falls exactly on the
        // ellipse's edge and the glow ends without a rim.
        QRadialGradient glow(box.center(), box.width() / 2);
        glow.setColorAt(0, feedbackStyle().glowCentre);
        glow.setColorAt(feedbackStyle().glowMiddleStop, feedbackStyle().glowMiddle);
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(box);
        const qreal inner = feedbackStyle().innerCircleSize;
        const QRectF circle(
            box.center().x() - inner / 2, box.center().y() - inner / 2, inner, inner);
        // Order matters from here: the circle covers the middle of the glow, and the picture goes
        // on top of both.
        p.setBrush(alpha(c.surface(), feedbackStyle().innerFillAlpha));
        p.setPen(QPen(
            alpha(c.border(), feedbackStyle().innerBorderAlpha), feedbackStyle().innerBorderWidth));
        p.drawEllipse(circle);
        const qreal pic = feedbackStyle().pictureSize;
        paintZuvoSvg(p, QRectF(box.center().x() - pic / 2, box.center().y() - pic / 2, pic, pic),
            QStringLiteral("assets/icon_state/no-connection.svg"), QColor());
    }
};

// Paints only the panel behind the failure message; the error view gives it its layout and label.
class MessageBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppColors &c = StyledCVontext(this).colors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal w = feedbackStyle().messageBorderWidth;
        p.setBrush(c.surface());
        p.setPen(QPen(alpha(c.border(), feedbackStyle().messageBorderAlpha), w));
        // Qt centres a stroke on its outline, so the rectangle shrinks by half the pen width; with
        // a 2 px pen that is 1 px a side, which keeps the outer half from being clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2),
            feedbackStyle().messageRadius, feedbackStyle().messageRadius);
    }
};

// Hands back the pointer it was given, so a label can be set up inside the call that adds it to a
// layout; ownership doesn't change.
ZuvoText *centred(ZuvoText *text)
{
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    return text;
}

// Passed to the labels as a function instead of a finished colour, so the colour can be worked out
// again for the context of the moment.
QColor primaryText(const StyledCVontext &c)
{
    return c.colors().textPrimary();
}
QColor secondaryText(const StyledCVontext &c)
{
    return c.colors().textSecondary();
}

} // namespace

// Builds the tree from the outside in: page, centring layouts, column, then the column's contents
// from picture to buttons. refreshTexts() has to stay last, since it writes to the labels and the
// retry button and measures the column's finished layout.
ZuvoErrorState::ZuvoErrorState(ZuvoErrorStateConfig config, QWidget *parent)
    : QScrollArea(parent)
    , m_config(std::move(config))
{
    setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, and with no horizontal scroll bar long texts wrap
    // instead of running sideways.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // The view takes focus itself only when there is a back action, because keyPressEvent() needs
    // it for Escape; otherwise it is no tab stop.
    setFocusPolicy(m_config.showBack ? Qt::StrongFocus : Qt::NoFocus);

    // The column is centred when it fits and scrolls when it does not.
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(page);
    m_column->setMaximumWidth(feedbackStyle().errorMaxWidth);
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *centre = new QHBoxLayout;
    // Up to its maximum width the column takes the whole row, as it alone has a stretch factor;
    // beyond that the two spacers share the rest equally and keep it centred.
    centre->addStretch(0);
    centre->addWidget(m_column, 1);
    centre->addStretch(0);
    outer->addStretch(1);
    outer->addLayout(centre);
    outer->addStretch(1);

    auto *col = new QVBoxLayout(m_column);
    col->setContentsMargins(feedbackStyle().errorPadding);
    col->setSpacing(0);
    col->addWidget(new ErrorIllustration(m_column), 0, Qt::AlignHCenter);
    col->addSpacing(feedbackStyle().gapLarge);
    m_title = centred(new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().displayTitle(); },
        primaryText, m_column));
    col->addWidget(m_title);
    col->addSpacing(feedbackStyle().gapSmall);
    m_subtitle = centred(new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().body(); }, secondaryText,
        m_column));
    col->addWidget(m_subtitle);
    col->addSpacing(feedbackStyle().gapLarge);
    auto *box = new MessageBox(m_column);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(feedbackStyle().messagePadding);
    m_message = centred(new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().body(); }, primaryText, box));
    boxLayout->addWidget(m_message);
    col->addWidget(box);
    col->addSpacing(feedbackStyle().gapLarge);

    ZuvoContainedButtonConfig retry;
    retry.type = ZuvoContainedType::Default;
    retry.size = ZuvoContainedSize::large;
    retry.isGradient = true;
    retry.width = std::numeric_limits<qreal>::infinity();
    // The callback is looked up at press time, and an empty one is skipped because calling an
    // empty std::function throws.
    retry.onPressed = [this] {
        if (m_config.onRetry)
            m_config.onRetry();
    };
    m_retry = new ZuvoContainedButton(retry, m_column);
    col->addWidget(m_retry);
    // Without showBack, m_back stays null, so users of backButton() have to check it as
    // refreshTexts() does.
    if (m_config.showBack) {
        col->addSpacing(feedbackStyle().gapBack);
        ZuvoContainedButtonConfig back;
        back.size = ZuvoContainedSize::large;
        back.isGlass = true;
        back.glassBlur = true;
        back.width = std::numeric_limits<qreal>::infinity();
        back.onPressed = [this] { goBack(); };
        m_back = new ZuvoContainedButton(back, m_column);
        col->addWidget(m_back);
    }
    // The scroll area takes ownership of the page, which was created without a parent. Qt needs
    // the page's layout in place before this call, or the page would not become visible.
    setWidget(page);
    refreshTexts();
}

QString ZuvoErrorState::messageText() const
{
    return m_message->text();
}

void ZuvoErrorState::refreshTexts()
{
    const StyledCVontext ctx(this);
    const AppLocalizations &t = ctx.texts();
    m_title->setText(t.errorStateTitle());
    m_subtitle->setText(t.errorStateSubtitle());
    // The error function is asked again at each refill with the current language code, so the
    // message changes language together with the fixed texts.
    m_message->setText(m_config.error ? m_config.error(ctx.languageCode()) : t.errorStateMessage());
    // Editing a copy of the button's present config keeps its callback, width and look; only the
    // caption changes.
    ZuvoContainedButtonConfig retry = m_retry->config();
    retry.text = t.tryAgain();
    m_retry->setConfig(retry);
    if (m_back) {
        ZuvoContainedButtonConfig back = m_back->config();
        back.text = t.back() + QStringLiteral(" (Esc)");
        // The arrow depends on the reading direction, so it is chosen again here along with the
        // caption.
        back.startIcon = backArrowAsset(ctx.getLocaleDirectionRTL());
        m_back->setConfig(back);
    }
    // New texts may wrap onto a different number of lines, so the height is measured again.
    fitColumn();
}

void ZuvoErrorState::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    followTheme(this, [this] { refreshTexts(); });
    // Refills directly as well as on later changes, so a language switched while the view was
    // hidden shows at once.
    refreshTexts();
    if (m_config.showBack) {
        setFocus(Qt::OtherFocusReason);
        // Activating the window may hand the focus to its first control; take it back after.
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    }
}

// Wrapped texts need more height in a narrow column than the column's hint says; the column
// takes the height its width needs, so the view scrolls instead of letting texts overlap.
void ZuvoErrorState::fitColumn()
{
    // Measures for the width the column really gets: if the maximum were 400, a 320 px viewport
    // would give 320 and a 900 px one 400. A width of zero is skipped, leaving the height as it
    // was.
    const int width = std::min(feedbackStyle().errorMaxWidth, viewport()->width());
    if (width > 0 && m_column->layout())
        m_column->setFixedHeight(m_column->layout()->totalHeightForWidth(width));
}

void ZuvoErrorState::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    fitColumn();
}

// Finds the route stack at the moment of the press; with no stack, or nothing to pop, the call
// does nothing.
void ZuvoErrorState::goBack()
{
    RouteStack *stack = routeStackOf(this);
    if (stack && stack->canPop())
        stack->pop();
}

void ZuvoErrorState::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked out, so it alone doesn't stop Escape from matching; Shift+Escape
    // and other combinations go to the scroll area.
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (m_config.showBack && event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // The event is accepted before the pop, and the method returns right after it, so nothing
        // here is used once the route has gone.
        event->accept();
        goBack();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

ZuvoEmptyState::ZuvoEmptyState(const QString &headline, const QString &message, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(feedbackStyle().emptyPadding, feedbackStyle().emptyPadding,
        feedbackStyle().emptyPadding, feedbackStyle().emptyPadding);
    auto *column = new QWidget(this);
    auto *col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(feedbackStyle().emptyGap);
    ZuvoSvgOptions own;
    own.colorFilterEmpty = true;
    col->addWidget(zuvoSVG(QStringLiteral("assets/icon_state/not-found.svg"), column, own), 0,
        Qt::AlignHCenter);
    col->addWidget(centred(new ZuvoText(
        headline, [](const StyledCVontext &c) { return c.textStyle().title(); }, primaryText,
        column)));
    col->addWidget(centred(new ZuvoText(
        message, [](const StyledCVontext &c) { return c.textStyle().body(); }, secondaryText,
        column)));
    outer->addStretch(1);
    // The alignment places the column at its own hinted size instead of stretching it, and the
    // equal stretches around it centre it vertically.
    outer->addWidget(column, 0, Qt::AlignCenter);
    outer->addStretch(1);
}

ZuvoInlineErrorBanner::ZuvoInlineErrorBanner(const QString &message, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(feedbackStyle().bannerPadding);
    row->setSpacing(feedbackStyle().bannerGap);
    ZuvoSvgOptions icon;
    icon.size = feedbackStyle().bannerIconSize;
    m_danger = zuvoSVG(QStringLiteral("assets/icons/danger.svg"), this, icon);
    row->addWidget(m_danger, 0, Qt::AlignTop);
    auto *text = new ZuvoText(
        QString(), [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().error(); }, this);
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    // Rich text is used for the line height, so the message is escaped and "a < b" appears
    // literally. The percentage is filled in first (1.4 becomes 140) and the message last, so a
    // "%1" inside the message is left alone.
    text->setText(QStringLiteral("<div style=\"line-height:%1%\">%2</div>")
                      .arg(qRound(feedbackStyle().bannerLineHeight * 100))
                      .arg(bidiIsolated(message).toHtmlEscaped()));
    // Assistive tools get the plain message, without the markup and isolation characters of the
    // label.
    text->setAccessibleName(message);
    row->addWidget(text, 1);
    retint();
}

// The icon follows the error colour of the theme.
void ZuvoInlineErrorBanner::retint()
{
    // Starts from the icon's current options so that its size survives the colour change.
    ZuvoSvgOptions o = m_danger->options();
    o.color = StyledCVontext(this).colors().error();
    m_danger->setOptions(o);
}

void ZuvoInlineErrorBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { retint(); });
    retint();
}

// Fill and border are the same error colour at two alphas, read anew at each paint.
void ZuvoInlineErrorBanner::paintEvent(QPaintEvent *)
{
    const QColor e = StyledCVontext(this).colors().error();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = feedbackStyle().bannerBorderWidth;
    p.setBrush(alpha(e, feedbackStyle().bannerFillAlpha));
    p.setPen(QPen(alpha(e, feedbackStyle().bannerBorderAlpha), w));
    p.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2),
        feedbackStyle().bannerRadius, feedbackStyle().bannerRadius);
}

} // namespace zuvo
