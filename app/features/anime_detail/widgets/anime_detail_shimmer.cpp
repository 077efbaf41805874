/*
 * Draws the detail page's loading state: sweeping highlights for the hero backdrop and poster,
 * plain shimmer boxes for the text, chips and buttons, and a back button that works. The
 * constructor builds the whole tree but leaves the hero's parts without geometry, because their
 * sizes depend on the window. showEvent and resizeEvent both end in placeHero, which sets the
 * hero's height first and then lays its children out by hand from that size. Each highlight runs
 * its own animation, whose phase paintEvent turns into the position of the band.
 */
#include "features/anime_detail/widgets/anime_detail_shimmer.h"

#include "core/extension/extensions.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_shimmer.h"
#include "features/anime_detail/widgets/anime_detail_hero.h"
#include "style/app_colors.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace zuvo {

namespace {

// Mixes each channel in a straight line: t = 0 gives from, t = 1 gives to. Alpha is not carried
// over, so the result is opaque.
QColor blend(QColor from, QColor to, qreal t)
{
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
        from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t);
}

// Without a width the box is left for the layout to stretch or for placeHero to fix later. Sizes
// are cut to whole pixels, so 76.8 becomes 76.
ZuvoShimmerBox *box(std::optional<qreal> width, qreal height, qreal radius, QWidget *parent)
{
    auto *shape = new ZuvoShimmerBox(width, height, radius, parent);
    if (width)
        shape->setFixedWidth(int(*width));
    shape->setFixedHeight(int(height));
    return shape;
}

// The hero placeholder's darkening: 22 % black and the bottom fade into the surface.
class HeroShadeOverlay : public QWidget
{
public:
    explicit HeroShadeOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // The overlay covers the whole hero, so it must let clicks through.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 56));
        // The fade takes 32 % of the height, held between 100 and 160 pixels: a height of 400
        // gives 128, while 600 would give 192 and is cut to 160.
        const qreal fade = std::clamp(0.32 * height(), 100.0, 160.0);
        QLinearGradient bottom(0, height() - fade, 0, height());
        bottom.setColorAt(0, Qt::transparent);
        bottom.setColorAt(0.4, QColor::fromRgba(0x59000000));
        bottom.setColorAt(0.72, QColor::fromRgba(0xB8000000));
        // Ending in the surface colour hides the edge between the hero and the page below it.
        bottom.setColorAt(1, StyledCVontext(this).colors().surface());
        p.fillRect(QRectF(0, height() - fade, width(), fade), bottom);
    }
};

} // namespace

MovingHighlightShimmer::MovingHighlightShimmer(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

MovingHighlightShimmer::~MovingHighlightShimmer() = default;

QColor MovingHighlightShimmer::baseColor(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF2A2A32 : 0xFFE0E0E0);
}

// In the dark theme red goes from 42 towards 23 and lands near 32, so the band is darker than its
// base there. In the light theme it goes from 224 towards 245 and lands near 236, so the band is
// lighter.
QColor MovingHighlightShimmer::highlightColor(bool dark)
{
    return blend(baseColor(dark), QColor::fromRgba(dark ? 0xFF171721 : 0xFFF5F5F5), 0.55);
}

bool MovingHighlightShimmer::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void MovingHighlightShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_animation)
        return;
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(1500);
    // A loop count of -1 repeats the 1.5 second sweep until the animation is stopped or deleted.
    m_animation->setLoopCount(-1);
    // Each step only stores the phase and asks for a repaint; the drawing itself stays in
    // paintEvent.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toReal();
        update();
    });
    m_animation->start();
}

void MovingHighlightShimmer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_animation)
        m_animation->deleteLater();
}

void MovingHighlightShimmer::paintEvent(QPaintEvent *)
{
    const bool dark = StyledCVontext(this).isDarkMode();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect(), m_radius, m_radius);
    // At least one pixel of width is assumed, so the gradient's two ends never coincide.
    const qreal band = std::max<qreal>(width(), 1) * 0.6;
    // The centre starts and ends a full band outside the widget. At width 100 the band is 60 and
    // the centre runs from -60 to 160, so the gradient covers -90 to -30 at first and 130 to 190
    // at last. Both ends show only the base colour, which hides the jump when the loop restarts.
    const qreal centre = -band + m_phase * (width() + 2 * band);
    QLinearGradient sweep(centre - band / 2, 0, centre + band / 2, 0);
    sweep.setColorAt(0, baseColor(dark));
    sweep.setColorAt(0.5, highlightColor(dark));
    sweep.setColorAt(1, baseColor(dark));
    p.fillPath(shape, sweep);
}

AnimeDetailHeroBackdropShimmer::AnimeDetailHeroBackdropShimmer(QWidget *parent)
    : MovingHighlightShimmer(0, parent)
{
    setObjectName(QStringLiteral("heroBackdropShimmer"));
}

AnimeDetailHeroPosterShimmer::AnimeDetailHeroPosterShimmer(qreal radius, QWidget *parent)
    : MovingHighlightShimmer(radius, parent)
{
    setObjectName(QStringLiteral("heroPosterShimmer"));
}

AnimeDetailLoadingShimmer::AnimeDetailLoadingShimmer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("animeDetailLoadingShimmer"));
    const StyledCVontext context(parent ? parent : this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 64);
    column->setSpacing(0);
    // Keeps the layout from forcing its own minimum size on the widget; with the ignored vertical
    // policy below, content taller than the window is simply cut off.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    m_hero = new QWidget(this);
    m_hero->setObjectName(QStringLiteral("heroShimmer"));
    // Siblings stack in the order they are created: backdrop, shade, then poster and lines, so the
    // shade darkens only the backdrop.
    new AnimeDetailHeroBackdropShimmer(m_hero);
    new HeroShadeOverlay(m_hero);
    m_poster = new AnimeDetailHeroPosterShimmer(animeDetailHeroPosterRadius, m_hero);
    m_heroLines = new QWidget(m_hero);
    auto *lines = new QVBoxLayout(m_heroLines);
    lines->setContentsMargins(16, 8, 16, 8);
    lines->setSpacing(4);
    // These boxes have no width yet. placeHero pairs them by index with its list of shares, so a
    // box added here needs a share there.
    for (qreal height : { 18.0, 12.0, 12.0 }) {
        m_heroLineBoxes << box({}, height, 6, m_heroLines);
        lines->addWidget(m_heroLineBoxes.last(), 0, Qt::AlignLeading);
    }
    column->addWidget(m_hero);

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("actionRowShimmer"));
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(16, 8, 16, 0);
    actions->setSpacing(16);
    actions->addWidget(box({}, 38, 16, m_actions), 1);
    actions->addWidget(box(38, 38, 16, m_actions));
    column->addWidget(m_actions);

    auto *rest = new QVBoxLayout;
    rest->setContentsMargins(16, 16, 16, 0);
    rest->setSpacing(16);
    auto *chips = new WrapRow(4, 4, this);
    for (qreal width : { 88.0, 72.0, 96.0, 64.0, 80.0 })
        chips->addItem(box(width, 22, 24, chips));
    rest->addWidget(chips);
    rest->addWidget(box(64, 16, 6, this));
    auto *genres = new WrapRow(12, 12, this);
    for (qreal width : { 64.0, 80.0, 56.0, 72.0 })
        genres->addItem(box(width, 22, 14, genres));
    rest->addWidget(genres);
    rest->addWidget(box(76.8, 16, 6, this));
    rest->addWidget(box({}, 12, 6, this));
    rest->addWidget(box({}, 12, 6, this));
    // The last synopsis line is kept in a member because placeHero shortens it to 70 % of the
    // window's width.
    m_synopsisTail = box({}, 12, 6, this);
    rest->addWidget(m_synopsisTail, 0, Qt::AlignLeading);
    column->addLayout(rest);
    // Takes up spare height, so the blocks stay at the top in a tall window.
    column->addStretch(1);

    ZuvoIconButtonConfig back;
    back.svgAsset = backArrowAsset(context.getLocaleDirectionRTL());
    // The tap handler holds a guarded pointer, which turns null once the placeholder is destroyed.
    QPointer<AnimeDetailLoadingShimmer> self(this);
    back.onTap = [self] {
        if (!self)
            return;
        if (RouteStack *stack = routeStackOf(self))
            stack->pop();
    };
    m_back = new ZuvoIconButton(back, this);
    m_back->setObjectName(QStringLiteral("shimmerBack"));
}

// Needs the hero to have its laid-out width already, so resizeEvent activates the layout before
// calling it.
void AnimeDetailLoadingShimmer::placeHero()
{
    const StyledCVontext context(this);
    const qreal windowWidth = context.width();
    const int heroHeight = int(AnimeDetailHero::heightFor(context.fromFactory(), context.height()));
    const qreal lineShares[] = { 0.55, 0.35, 0.42 };
    // Shares are of the window's width, not the hero's: at 400 the first line is 220 wide.
    for (int i = 0; i < m_heroLineBoxes.size(); ++i)
        m_heroLineBoxes[i]->setFixedWidth(int(lineShares[i] * windowWidth));
    m_synopsisTail->setFixedWidth(int(0.7 * windowWidth));
    if (m_hero->height() != heroHeight) {
        m_hero->setFixedHeight(heroHeight);
        // A new fixed height would otherwise reach the hero's geometry only with a later layout
        // pass, and the lines below would read the old size.
        layout()->activate();
    }
    // The remaining direct children, backdrop and shade, fill the hero; the poster and the lines
    // get their own places below.
    const QList<QWidget *> layers = m_hero->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *layer : layers)
        if (layer != m_poster && layer != m_heroLines)
            layer->setGeometry(m_hero->rect());
    const int top = 56 + 8;
    const int linesHeight = m_heroLines->sizeHint().height();
    // The lines sit at the hero's bottom and the poster gets what is left above them. They need 66
    // pixels (16 of margins, 42 of boxes, 8 of spacing), so a hero 400 high puts them at 334 and
    // leaves 334 - 64 = 270 for the poster. A very low hero leaves 0 rather than a negative
    // height.
    const int linesTop = m_hero->height() - linesHeight;
    m_heroLines->setGeometry(0, linesTop, m_hero->width(), linesHeight);
    const QSizeF poster = AnimeDetailHero::posterSize(
        AnimeDetailHero::_posterMaxWidth(context.fromFactory(), context.width()),
        std::max(0, linesTop - top));
    m_poster->setGeometry(int((m_hero->width() - poster.width()) / 2), top, int(poster.width()),
        int(poster.height()));
    const QSize size = m_back->sizeHint();
    // The button belongs to no layout, so its side is mirrored by hand: a 40 pixel button in a
    // width of 400 sits at 344 from right to left, else at 16.
    const int x = layoutDirection() == Qt::RightToLeft ? width() - 16 - size.width() : 16;
    m_back->setGeometry(x, 8, size.width(), size.height());
    m_back->raise();
}

void AnimeDetailLoadingShimmer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The direction is known only once the placeholder sits in its window.
    auto *back = static_cast<ZuvoIconButton *>(m_back);
    ZuvoIconButtonConfig config = back->config();
    config.svgAsset = backArrowAsset(StyledCVontext(this).getLocaleDirectionRTL());
    back->setConfig(config);
    placeHero();
}

void AnimeDetailLoadingShimmer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout()->activate();
    placeHero();
}

// Accepting the event also keeps it from going on to the parent widget.
void AnimeDetailLoadingShimmer::wheelEvent(QWheelEvent *event)
{
    // A still copy of the page: nothing scrolls.
    event->accept();
}

} // namespace zuvo
