/*
 * Lays out and paints a header strip: an optional back button, a title view and an optional
 * trailing widget in one row over a tinted background. The title view reads its texts through a
 * reference to the bar's own config, so changing them takes only a store and a repaint. Being
 * shown connects the bar to its theme, and each theme change runs the same refresh that sets the
 * height and the back arrow. The glass look adds a blurred backdrop under the tint and uses
 * another alpha.
 */
#include "core/widgets/zuvo_app_bar.h"

#include "core/extension/extensions.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_icon_button.h"
#include "style/control_styles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace zuvo {

namespace {

const ZuvoAppBarStyle &appBarStyle()
{
    return ZuvoAppBarStyle::standard();
}

// Title over an optional subtitle, each on one line, cut with an ellipsis.
class AppBarTitle : public QWidget
{
public:
    // Holds `config` by reference and reads it at each paint, so the object passed in must stay
    // valid as long as the view can paint. The bar passes its own member.
    AppBarTitle(const ZuvoAppBarConfig &config, QWidget *parent)
        : QWidget(parent)
        , m_config(config)
    {
        // The ignored width policy lets a long title shrink to the room the row leaves instead of
        // widening the bar; the text is elided to that width.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    QString elidedTitle() const
    {
        // Measured with the font that paintEvent draws with and the current width, so the result
        // follows resizes and theme changes without being stored.
        const StyledCVontext ctx(this);
        return QFontMetrics(ctx.textStyle().title().font(font()))
            .elidedText(m_config.title, Qt::ElideRight, width());
    }

    // The shown title in its own direction (its ellipsis at its own end).
    QString shownTitle() const { return bidiIsolated(elidedTitle()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext ctx(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Start-aligned in the reading direction of the interface; the texts keep their own.
        p.setLayoutDirection(layoutDirection());
        const QFont titleFont = ctx.textStyle().title().font(font());
        const QFont subFont = ctx.textStyle().label().font(font());
        const QFontMetrics tm(titleFont), sm(subFont);
        // Title and subtitle are centred as one block: in a view 56 high, a title line of 20 and a
        // subtitle line of 14 start at (56 - 34) / 2 = 11, with the subtitle at 31.
        const int total = tm.height() + (m_config.subtitle ? sm.height() : 0);
        int y = (height() - total) / 2;
        const QRect titleRect(0, y, width(), tm.height());
        const QString title = shownTitle();
        const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading;
        if (m_config.titleGradient) {
            p.drawImage(
                titleRect.topLeft(), gradientTitle(titleRect.size(), titleFont, title, align));
        } else {
            p.setFont(titleFont);
            p.setPen(ctx.colors().textPrimary());
            p.drawText(titleRect, align, title);
        }
        if (m_config.subtitle) {
            y += tm.height();
            p.setFont(subFont);
            p.setPen(ctx.colors().textSecondary());
            p.drawText(QRect(0, y, width(), sm.height()), align,
                bidiIsolated(sm.elidedText(*m_config.subtitle, Qt::ElideRight, width())));
        }
    }

private:
    // The theme's text colour multiplied by the gradient laid over the title's bounds. Kept while
    // what it shows stays: a header over a scrolling page repaints with every frame.
    QImage gradientTitle(
        const QSize &size, const QFont &titleFont, const QString &title, Qt::Alignment align)
    {
        const StyledCVontext ctx(this);
        const qreal dpr = devicePixelRatioF();
        // The key names what can change about the image: size, pixel ratio, font, colour,
        // direction and text. The gradient is not in it, as the bar replaces only the texts of its
        // config.
        const QString key = QStringLiteral("%1x%2@%3|%4|%5|%6|")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(dpr)
                                .arg(titleFont.key())
                                .arg(ctx.colors().textPrimary().rgba())
                                .arg(int(layoutDirection()))
            + title;
        if (key == m_titleKey)
            return m_titleImage;
        const QRect titleRect(QPoint(0, 0), size);
        // Allocated in device pixels but drawn in logical ones: a 200 by 24 title at ratio 2 gets
        // a 400 by 48 image.
        QImage text(titleRect.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        text.setDevicePixelRatio(dpr);
        text.fill(Qt::transparent);
        QRect bounds;
        {
            QPainter tp(&text);
            tp.setFont(titleFont);
            // The theme's own colour: the window palette stays light in the dark theme.
            tp.setPen(ctx.colors().textPrimary());
            tp.setLayoutDirection(layoutDirection());
            // `bounds` receives the area the text really takes, so the gradient spans the words
            // and not the whole width of the view.
            tp.drawText(QRect(QPoint(0, 0), titleRect.size()), align, title, &bounds);
        }
        // The gradient fill below also colours the gaps between the glyphs; this copy of the plain
        // text cuts it back to their shape.
        QImage mask = text;
        {
            QPainter tp(&text);
            QLinearGradient g = *m_config.titleGradient;
            g.setCoordinateMode(QGradient::LogicalMode);
            const QLinearGradient &src = *m_config.titleGradient;
            const bool objectMode = src.coordinateMode() == QGradient::ObjectBoundingMode
                || src.coordinateMode() == QGradient::ObjectMode;
            // Fractions of the object become coordinates in the text's bounds: with bounds
            // starting at 10 and 120 wide, a start x of 0.25 becomes 10 + 0.25 * 120 = 40. A
            // gradient in another mode keeps its own numbers.
            if (objectMode) {
                g.setStart(bounds.left() + src.start().x() * bounds.width(),
                    bounds.top() + src.start().y() * bounds.height());
                g.setFinalStop(bounds.left() + src.finalStop().x() * bounds.width(),
                    bounds.top() + src.finalStop().y() * bounds.height());
            }
            // Multiplying keeps the theme's part in the result: white text takes the gradient's
            // colours, black text stays black.
            tp.setCompositionMode(QPainter::CompositionMode_Multiply);
            tp.fillRect(bounds, g);
            tp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            tp.drawImage(0, 0, mask);
        }
        m_titleKey = key;
        m_titleImage = text;
        return text;
    }

    const ZuvoAppBarConfig &m_config;
    QString m_titleKey;
    QImage m_titleImage;
};

} // namespace

ZuvoAppBar::ZuvoAppBar(ZuvoAppBarConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(std::move(config))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(appBarStyle().horizontalPadding, 0, appBarStyle().horizontalPadding, 0);
    row->setSpacing(appBarStyle().gap);
    if (m_config.showBack) {
        ZuvoIconButtonConfig back;
        back.bordered = true;
        // The stack is looked up at the tap, not here, because the bar may be placed in one only
        // later. Without a stack the tap does nothing.
        back.onTap = [this] {
            if (RouteStack *stack = routeStackOf(this))
                stack->pop();
        };
        m_back = new ZuvoIconButton(back, this);
        m_back->setAccessibleName(QStringLiteral("back"));
        row->addWidget(m_back, 0, Qt::AlignVCenter);
    }
    m_titleView = new AppBarTitle(m_config, this);
    row->addWidget(m_titleView, 1);
    if (m_config.trailing) {
        // The title and an empty space share the free width equally.
        row->addStretch(1);
        m_config.trailing->setParent(this);
        row->addWidget(m_config.trailing, 0, Qt::AlignVCenter);
    }
    refresh();
}

QString ZuvoAppBar::backAsset() const
{
    return backArrowAsset(StyledCVontext(this).getLocaleDirectionRTL());
}

QString ZuvoAppBar::displayedTitle() const
{
    // The cast holds because only the constructor sets m_titleView, to an AppBarTitle.
    return static_cast<AppBarTitle *>(m_titleView)->elidedTitle();
}

void ZuvoAppBar::setTexts(QString title, std::optional<QString> subtitle)
{
    if (title == m_config.title && subtitle == m_config.subtitle)
        return;
    m_config.title = std::move(title);
    m_config.subtitle = std::move(subtitle);
    m_titleView->update();
}

void ZuvoAppBar::refresh()
{
    setFixedHeight(StyledCVontext(this).insets().appBarHeight());
    if (m_back) {
        // The button's present config is copied and changed, so that its border and tap handler
        // survive the new arrow.
        ZuvoIconButtonConfig back = m_back->config();
        back.svgAsset = backAsset();
        m_back->setConfig(back);
    }
    update();
}

void ZuvoAppBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { refresh(); });
    // Connecting reports only later changes, so the state at the moment of showing is applied
    // here.
    refresh();
}

QSize ZuvoAppBar::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), StyledCVontext(this).insets().appBarHeight());
}

void ZuvoAppBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setClipRect(rect());
    QColor fill = StyledCVontext(this).colors().border();
    fill.setAlphaF(m_config.isGlass ? appBarStyle().glassAlpha : appBarStyle().plainAlpha);
    if (m_config.isGlass) {
        QPainterPath all;
        all.addRect(QRectF(rect()));
        // The backdrop goes first: painted after the fill, it would cover the tint.
        m_backdrop.paint(p, this, rect(), all, appBarStyle().glassSigma);
    }
    p.fillRect(rect(), fill);
}

} // namespace zuvo
