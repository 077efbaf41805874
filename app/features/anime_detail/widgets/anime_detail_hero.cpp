/*
 * Builds the top of the detail page from three separate widgets: a hero whose parts are placed by
 * hand over a backdrop, a wrapping grid of info chips, and a banner for a broadcast that deviates
 * from its schedule. The constructors create the child widgets from the record, and later score
 * changes reach the hero through updateScore alone. Resize and layout-request events drive the
 * geometry: WrapRow places its items, its height feeds the meta column, and the poster takes the
 * height left above that column. Most colours and text sizes come from callbacks given a
 * StyledCVontext, while the hero and the banner keep fixed colours for a dark ground.
 */
#include "features/anime_detail/widgets/anime_detail_hero.h"

#include "core/extension/anime_meta_localization.h"
#include "core/extension/extensions.h"
#include "core/utils/date_format.h"
#include "core/widgets/marquee_loop_text.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace zuvo {

namespace {

constexpr QRgb heroLight = 0xFFE0E0E0;
constexpr QRgb heroChipTint = 0xFFFF6B6B;

// The switch has no default, so a compiler that warns about unhandled enumerators points to a
// status added later. Until it gets a case, such a status yields an empty label.
QString animeStatusLabel(AnimeStatusEnum status, const AppLocalizations &texts)
{
    switch (status) {
    case AnimeStatusEnum::releasing:
        return texts.animeStatusReleasing();
    case AnimeStatusEnum::finishedSeason:
        return texts.animeStatusFinishedSeason();
    case AnimeStatusEnum::finishedSeries:
        return texts.animeStatusFinishedSeries();
    case AnimeStatusEnum::notYetAired:
        return texts.animeStatusNotYetAired();
    case AnimeStatusEnum::cancelled:
        return texts.animeStatusCancelled();
    }
    return {};
}

// The deviation banner floats over the dark hero in both themes, so it keeps the dark look's
// colours: its red, its light text and its surface as the banner's base.
const AppColors &deviationBannerColors()
{
    return AppColors::forDarkMode(true);
}

// The backdrop's darkening layers, painted over the image.
class HeroShade : public QWidget
{
public:
    HeroShade(qreal topInset, QWidget *parent)
        : QWidget(parent)
        , m_topInset(topInset)
    {
        // The shade covers the whole backdrop, so mouse events have to pass through it to the
        // widget beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // An even black of about 22% over the whole image; both gradients add to it.
        p.fillRect(rect(), QColor(0, 0, 0, 56));
        // The band reaches 16 pixels past the inset. An inset of 24 gives 40 pixels, fading from
        // alpha 115 through 46 at pixel 20 to nothing.
        const qreal topHeight = m_topInset + 16;
        QLinearGradient top(0, 0, 0, topHeight);
        top.setColorAt(0, QColor(0, 0, 0, 115));
        // fromRgba keeps the alpha byte. The plain QColor constructor for a QRgb ignores it and
        // would make this stop opaque.
        top.setColorAt(0.5, QColor::fromRgba(0x2E000000));
        top.setColorAt(1, Qt::transparent);
        p.fillRect(QRectF(0, 0, width(), topHeight), top);
        // The lower fade takes 32% of the height within 100 to 160 pixels: a hero of 400 gives
        // 128, one of 280 would give 89.6 and is raised to 100.
        const qreal fade = std::clamp(0.32 * height(), 100.0, 160.0);
        // Gradient points are widget coordinates, not relative to the filled rectangle, so start
        // and end must match the rectangle filled below.
        QLinearGradient bottom(0, height() - fade, 0, height());
        bottom.setColorAt(0, Qt::transparent);
        bottom.setColorAt(0.4, QColor::fromRgba(0x59000000));
        bottom.setColorAt(0.72, QColor::fromRgba(0xB8000000));
        // The page's own colour below the hero: ending anywhere else leaves a line where they
        // meet.
        bottom.setColorAt(1, StyledCVontext(this).colors().background());
        p.fillRect(QRectF(0, height() - fade, width(), fade), bottom);
    }

private:
    qreal m_topInset;
};

// The star and the score on a dark pill with a soft rim: the line sits low in the fade, which
// grows light towards a light page, and the grey figures need a dark ground to read.
class HeroScoreBacking : public QWidget
{
public:
    // Width of the soft rim around the pill. The hero adds it to the layout margins so that star
    // and figures stay on the dark core.
    static constexpr int rim = 3;
    static constexpr int padding = 8;

    explicit HeroScoreBacking(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("heroScoreBacking"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF core = QRectF(rect()).adjusted(rim, rim, -rim, -rim);
        // Each ring a little darker inwards, so the pill's edge melts into what lies behind.
        for (int i = rim; i >= 1; --i) {
            const QRectF ring = core.adjusted(-i, -i, i, i);
            // The rings are filled shapes, not outlines, so they pile up: the outermost pixel gets
            // one layer of alpha 22, the next two, the innermost three, and the core lies on all
            // three.
            p.setBrush(QColor(0, 0, 0, 22));
            p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
        }
        p.setBrush(QColor(0, 0, 0, 204));
        p.drawRoundedRect(core, core.height() / 2, core.height() / 2);
    }
};

// Makes a hero label whose size follows the form factor while its colour is fixed. The callbacks
// outlive this call, so they capture sizes, weight and colour by value.
ZuvoText *heroText(
    const QString &text, int desktopSize, int size, int weight, QColor color, QWidget *parent)
{
    auto *label = new ZuvoText(
        text,
        [desktopSize, size, weight](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? desktopSize : size, weight, {} };
        },
        [color](const StyledCVontext &) { return color; }, parent);
    // Names come from the record; as plain text, characters that look like markup are shown as
    // they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Borrows the button for its look alone: no press handler is set. The glass form marks the anime
// type, the gradient form the status and the schedule.
QWidget *labelChip(const QString &text, bool glass, QWidget *parent)
{
    ZuvoContainedButtonConfig config;
    config.text = text;
    config.size = ZuvoContainedSize::verySmall;
    config.fitContent = true;
    if (glass) {
        config.isGlass = true;
        config.glassColor = QColor::fromRgba(heroChipTint);
    } else {
        config.type = ZuvoContainedType::primaryLE;
        config.isGradient = true;
    }
    return new ZuvoContainedButton(std::move(config), parent);
}

// One info chip: its surface and outline are read at each paint, so a theme switch recolours it.
class AnimeDetailInfoChip : public QWidget
{
public:
    explicit AnimeDetailInfoChip(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("_AnimeDetailInfoChip"));
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        followTheme(this, [this] { update(); });
        QWidget::showEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        const StyledCVontext context(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(context.colors().border(), 1));
        p.setBrush(context.colors().surface());
        // A one-pixel pen is centred on its path, so half a pixel of inset keeps the whole outline
        // inside the widget and sharp.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

} // namespace

// Both callbacks must be callable, because restyle invokes them unchecked and an empty
// std::function throws. They are stored before the body runs, which the restyle call at its end
// relies on.
AnimeDetailClampedText::AnimeDetailClampedText(
    const QString &text, int maxLines, StyleOf style, ColorOf color, QWidget *parent)
    : ElidedTextLabel(parent)
    , m_style(std::move(style))
    , m_color(std::move(color))
{
    setMaxLines(maxLines);
    setText(text);
    restyle();
}

void AnimeDetailClampedText::restyle()
{
    const StyledCVontext context(this);
    const ZuvoTextStyle style = m_style(context);
    // Starts from the widget's present font, so the family and other traits survive; only the
    // pixel size and, where given, the weight change.
    QFont f = font();
    f.setPixelSize(style.pixelSize);
    if (style.weight)
        f.setWeight(QFont::Weight(*style.weight));
    setTextFont(f);
    setColor(m_color(context));
}

void AnimeDetailClampedText::showEvent(QShowEvent *event)
{
    ElidedTextLabel::showEvent(event);
    followTheme(this, [this] { restyle(); });
    // Restyles at each show too, so a theme or form factor that changed since construction is
    // taken up before the text is seen.
    restyle();
}

WrapRow::WrapRow(qreal spacing, qreal runSpacing, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_runSpacing(runSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Together with hasHeightForWidth this tells an enclosing layout to ask heightForWidth, as the
    // number of runs depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Appends an item; the order of adding is the order of display. The row becomes the item's parent
// and keeps a plain pointer with no notice of deletion, so an item has to live as long as the row.
void WrapRow::addItem(QWidget *item)
{
    item->setParent(this);
    m_items << item;
    updateGeometry();
}

// Measures and places in one routine, so the reported height cannot drift from the real placement;
// with apply false nothing moves. At width 200 and both spacings 4, items of 90, 80 and 60 by 20
// give two runs: the second item ends at 174, the third would end at 238 and wraps to y 24, and
// the result is 44. A row without items yields 0.
int WrapRow::arrange(int width, bool apply) const
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = 0, y = 0, rowHeight = 0;
    for (QWidget *item : m_items) {
        QSize size = item->sizeHint();
        // An item wider than the row is narrowed to it, and at least one pixel remains while the
        // row has no width.
        size.setWidth(std::min(size.width(), std::max(width, 1)));
        // The first item of a run never wraps, since that would only leave an empty run above it.
        // This matters at width 0, where the single pixel left to an item is already too wide.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + m_runSpacing;
            rowHeight = 0;
        }
        if (apply) {
            // Wrapping is worked out from the reading start, and only the final position is
            // mirrored: in a row of 200 a first item of 50 lands at 150 from right to left.
            const int left = rtl ? int(width - x - size.width()) : int(x);
            item->setGeometry(left, int(y), size.width(), size.height());
        }
        x += size.width() + m_spacing;
        rowHeight = std::max<qreal>(rowHeight, size.height());
    }
    return int(std::ceil(y + rowHeight));
}

int WrapRow::heightForWidth(int width) const
{
    return arrange(width, false);
}

QSize WrapRow::sizeHint() const
{
    // The sum serves a row whose width is 0 and assumes a single run. It counts a spacing after
    // the last item as well, which errs towards too wide. A row that has a width reports that
    // width and the height it needs there.
    int total = 0;
    for (QWidget *item : m_items)
        total += item->sizeHint().width() + int(m_spacing);
    const int w = width() > 0 ? width() : total;
    return { w, heightForWidth(w) };
}

// An item whose size hint changed (a new score) asks its parent to lay out again; without a
// layout of its own the row has to answer that itself.
bool WrapRow::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        arrange(width(), true);
        // The new arrangement may need another height, so the request is passed on to whatever
        // lays out the row.
        updateGeometry();
    }
    return QWidget::event(event);
}

void WrapRow::resizeEvent(QResizeEvent *)
{
    arrange(width(), true);
    // Asks for a new height only when the present one does not fit the wrapping; asking after each
    // resize would cause needless layout passes.
    if (height() != heightForWidth(width()))
        updateGeometry();
}

// Desktop leaves the switch and shares the last return with any value not listed. A desktop window
// of 900 gives 405, one of 1200 would give 540 and is held at 480.
qreal AnimeDetailHero::heightFor(FormFactoryType form, qreal windowHeight)
{
    switch (form) {
    case FormFactoryType::mobile:
        return std::clamp(0.48 * windowHeight, 280.0, 480.0);
    case FormFactoryType::tablet:
        return std::clamp(0.44 * windowHeight, 300.0, 460.0);
    case FormFactoryType::desktop:
        break;
    }
    return std::clamp(0.45 * windowHeight, 320.0, 480.0);
}

// Here mobile is the case that falls through to the last return. A mobile width of 400 gives 128;
// a desktop width of 1920 is held at 280.
qreal AnimeDetailHero::_posterMaxWidth(FormFactoryType form, qreal windowWidth)
{
    switch (form) {
    case FormFactoryType::desktop:
        return std::clamp(0.22 * windowWidth, 160.0, 280.0);
    case FormFactoryType::tablet:
        return std::clamp(0.26 * windowWidth, 140.0, 220.0);
    case FormFactoryType::mobile:
        break;
    }
    return std::clamp(0.32 * windowWidth, 110.0, 160.0);
}

QSizeF AnimeDetailHero::posterSize(qreal maxWidth, qreal freeHeight)
{
    // Keeps the poster at two to three. With 300 free and a maximum of 280 it is 200 by 300; with
    // 450 free the maximum wins and it is 280 by 420. A negative height counts as zero.
    const qreal width = std::max(0.0, std::min(maxWidth, freeHeight * 2.0 / 3.0));
    return { width, width * 1.5 };
}

QString AnimeDetailHero::_backdropUrl(const AnimeDetailModel &record)
{
    // Trimming serves the test only; the address is returned as stored.
    if (record.coverImageHorizontal && !record.coverImageHorizontal->trimmed().isEmpty())
        return *record.coverImageHorizontal;
    return record.coverImage;
}

QString AnimeDetailHero::_formatScore(const AnimeDetailModel &record)
{
    const std::optional<double> score
        = record.userScoreAvg ? record.userScoreAvg : record.externalScore;
    if (!score)
        return QStringLiteral("~");
    // Wholeness is tested before rounding: 8.0 becomes "8", but 8.96 is not whole and rounds to
    // "9.0".
    if (*score == std::floor(*score))
        return QString::number(qint64(*score));
    return QString::number(*score, 'f', 1);
}

// Creates the children from m_record, since the parameter has been moved from. Siblings stack in
// order of creation, so backdrop, shade, poster and meta column must be made in this order, or the
// shade would darken the poster and the texts.
AnimeDetailHero::AnimeDetailHero(
    AnimeDetailModel record, std::optional<QString> scheduleLabel, qreal topInset, QWidget *parent)
    : QWidget(parent)
    , m_record(std::move(record))
    , m_topInset(topInset)
{
    setObjectName(QStringLiteral("animeDetailHero"));
    // Repaints on its own, apart from the scrolling page.
    setAttribute(Qt::WA_OpaquePaintEvent);
    const StyledCVontext context(parent ? parent : this);
    // The chip labels are turned into text once here, so they keep this language until a new hero
    // is built.
    const AppLocalizations &texts = context.texts();
    ZuvoCachedNetworkImageConfig image;
    image.imageUrl = _backdropUrl(m_record);
    image.filterQuality = ZuvoFilterQuality::medium;
    image.fadeInDuration = std::chrono::milliseconds(0);
    image.fadeOutDuration = std::chrono::milliseconds(0);
    m_backdrop = new ZuvoCachedNetworkImage(image, this);
    m_shade = new HeroShade(topInset, this);

    // The frame carries the shadow and its layout keeps the image filling it, so layoutContent has
    // only the frame to place.
    m_posterFrame = new QWidget(this);
    auto *shadow = new QGraphicsDropShadowEffect(m_posterFrame);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 110));
    m_posterFrame->setGraphicsEffect(shadow);
    new QVBoxLayout(m_posterFrame);
    m_posterFrame->layout()->setContentsMargins(0, 0, 0, 0);
    // The same configuration serves the poster; only the address and the rounded shape differ from
    // the backdrop's.
    image.imageUrl = m_record.coverImage;
    image.shape = ZuvoImageShape::rounded(animeDetailHeroPosterRadius);
    m_poster = new ZuvoCachedNetworkImage(image, m_posterFrame);
    m_poster->setObjectName(QStringLiteral("heroPoster"));
    m_posterFrame->layout()->addWidget(m_poster);

    m_meta = new QWidget(this);
    m_meta->setObjectName(QStringLiteral("heroMeta"));
    auto *lines = new QVBoxLayout(m_meta);
    lines->setContentsMargins(16, 0, 16, 0);
    lines->setSpacing(4);
    m_title = new AnimeDetailClampedText(
        m_record.title, 2,
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? 32 : 24, 700, {} };
        },
        [](const StyledCVontext &) { return QColor::fromRgba(heroLight); }, m_meta);
    m_title->setObjectName(QStringLiteral("heroTitle"));
    lines->addWidget(m_title);
    QColor dim = QColor::fromRgba(heroLight);
    dim.setAlphaF(0.88);
    for (const QString &line :
        { m_record.altTitle.value_or(QString()).trimmed(), m_record.otherNames.trimmed() }) {
        // A name that is absent or blank gets no label, so no gap opens in the column.
        if (line.isEmpty())
            continue;
        auto *text = heroText(line, 16, 12, 500, dim, m_meta);
        text->setObjectName(QStringLiteral("heroSubtitle"));
        // Each label needs its own effect, because a graphics effect belongs to one widget and
        // leaves it when set on another.
        auto *drop = new QGraphicsDropShadowEffect(text);
        drop->setBlurRadius(6);
        drop->setOffset(0, 1);
        drop->setColor(QColor(0, 0, 0, 160));
        text->setGraphicsEffect(drop);
        lines->addWidget(text);
    }
    auto *row = new WrapRow(4, 4, m_meta);
    row->setObjectName(QStringLiteral("heroMetaLine"));
    auto *scoreBox = new HeroScoreBacking(row);
    auto *scoreLayout = new QHBoxLayout(scoreBox);
    // Three pixels of rim and eight of padding make eleven at either side; above and below only
    // the rim is kept free.
    const int inset = HeroScoreBacking::rim + HeroScoreBacking::padding;
    scoreLayout->setContentsMargins(inset, HeroScoreBacking::rim, inset, HeroScoreBacking::rim);
    scoreLayout->setSpacing(4);
    ZuvoSvgOptions star;
    star.size = 24;
    star.colorFilterEmpty = true;
    scoreLayout->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/star.svg"), star, scoreBox));
    // The score and its scale read as one left-to-right figure in either language ("9.2 /10"),
    // after the star at the line's start.
    auto *figure = new QWidget(scoreBox);
    figure->setObjectName(QStringLiteral("heroScoreFigure"));
    figure->setLayoutDirection(Qt::LeftToRight);
    auto *figureLayout = new QHBoxLayout(figure);
    figureLayout->setContentsMargins(0, 0, 0, 0);
    figureLayout->setSpacing(4);
    const QColor grey = QColor::fromRgba(0xFFA0A0A0);
    m_score = heroText(_formatScore(m_record), 18, 14, 700, grey, figure);
    m_score->setObjectName(QStringLiteral("heroScore"));
    figureLayout->addWidget(m_score);
    figureLayout->addWidget(heroText(QStringLiteral(" /10"), 14, 11, 500, grey, figure));
    scoreLayout->addWidget(figure);
    row->addItem(scoreBox);
    row->addItem(labelChip(localizedAnimeType(m_record.type, texts), true, row));
    row->addItem(labelChip(animeStatusLabel(m_record.status, texts), false, row));
    // Only an absent label drops the chip; an empty string would still add one.
    if (scheduleLabel)
        row->addItem(labelChip(*scheduleLabel, false, row));
    lines->addWidget(row);
    // Comes last because the resize event leads to layoutContent, which uses all the children
    // unchecked.
    resize(width(), int(sizeHint().height()));
}

// Copies nothing but the two scores, so other differences in the given record are ignored. A text
// that grows, say from "9" to "9.2", widens the pill through the layout requests that the row and
// the hero answer.
void AnimeDetailHero::updateScore(const AnimeDetailModel &record)
{
    m_record.userScoreAvg = record.userScoreAvg;
    m_record.externalScore = record.externalScore;
    m_score->setText(_formatScore(m_record));
}

QString AnimeDetailHero::scoreText() const
{
    return m_score->text();
}

QStringList AnimeDetailHero::titleLines() const
{
    return m_title->lines();
}

QRect AnimeDetailHero::posterGeometry() const
{
    return m_posterFrame->geometry();
}

// Width and height come from the context, not from the content: a long title does not make the
// hero taller but takes height from the poster.
QSize AnimeDetailHero::sizeHint() const
{
    const StyledCVontext context(this);
    return { int(context.width()), int(heightFor(context.fromFactory(), context.height())) };
}

// The meta lines grow when the row below them wraps anew; they are placed by hand.
bool AnimeDetailHero::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        layoutContent();
    return QWidget::event(event);
}

void AnimeDetailHero::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

// Works from the bottom up: the meta column gets the height it needs, the poster what is left.
// With a height of 450, an inset of 24 and a meta height of 120, top is 32 and metaTop 322, which
// leaves 282 for the poster and makes it 188 wide unless its maximum is smaller.
void AnimeDetailHero::layoutContent()
{
    m_backdrop->setGeometry(rect());
    m_shade->setGeometry(rect());
    // A box layout answers -1 when nothing in it depends on the width; the plain size hint is used
    // then.
    const int metaHeight = m_meta->layout()->heightForWidth(width()) > 0
        ? m_meta->layout()->heightForWidth(width())
        : m_meta->sizeHint().height();
    const int top = int(m_topInset + 8);
    const int metaTop = height() - metaHeight - 8;
    m_meta->setGeometry(0, metaTop, width(), metaHeight);
    const StyledCVontext context(this);
    // When the texts fill the hero the free height is held at zero, and the poster shrinks to
    // nothing instead of overlapping them.
    const QSizeF poster = posterSize(
        _posterMaxWidth(context.fromFactory(), context.width()), std::max(0, metaTop - 8 - top));
    // Whole pixels before centring, so the poster sits on the same centre in both directions.
    const int posterWidth = int(poster.width());
    m_posterFrame->setGeometry(
        (width() - posterWidth) / 2, top, posterWidth, int(poster.height()));
}

AnimeDetailInfoGrid::AnimeDetailInfoGrid(QList<CardAnimeDetailModel> cards, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("animeDetailInfoGrid"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 0, 16, 0);
    m_row = new WrapRow(4, 4, this);
    // On very wide pages the chips stop spreading at this width and wrap.
    m_row->setMaximumWidth(1280);
    outer->addWidget(m_row);
    for (const CardAnimeDetailModel &card : cards) {
        auto *chip = new AnimeDetailInfoChip(m_row);
        // The chip shows only icon and detail, so the card's title can be read in the tooltip
        // alone.
        chip->setToolTip(card.title);
        auto *layout = new QHBoxLayout(chip);
        layout->setContentsMargins(10, 4, 10, 4);
        layout->setSpacing(4);
        ZuvoSvgOptions icon;
        icon.size = 16;
        icon.color = QColor::fromRgba(heroChipTint);
        layout->addWidget(new ZuvoSvg(card.icon, icon, chip));
        auto *value = new ZuvoText(
            card.detail,
            [](const StyledCVontext &c) {
                return ZuvoTextStyle { c.isDesktop() ? 16 : 12, 700, {} };
            },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, chip);
        value->setTextFormat(Qt::PlainText);
        layout->addWidget(value);
        m_row->addItem(chip);
    }
}

QList<QWidget *> AnimeDetailInfoGrid::chips() const
{
    return m_row->items();
}

AnimeBroadcastDeviationBanner::AnimeBroadcastDeviationBanner(
    BroadcastModel broadcast, QWidget *parent)
    : QWidget(parent)
    , m_broadcast(std::move(broadcast))
{
    setObjectName(QStringLiteral("animeBroadcastDeviationBanner"));
    // Without a deviation the banner takes no space, and m_status stays empty, so paintEvent draws
    // nothing even if something shows the widget again.
    if (!m_broadcast.hasScheduleDeviation()) {
        setFixedHeight(0);
        hide();
        return;
    }
    const StyledCVontext context(parent ? parent : this);
    const AppColors &onDark = deviationBannerColors();
    m_status = localizedBroadcastStatus(context.texts(), m_broadcast.status.value_or(QString()));
    m_note = m_broadcast.note.value_or(QString()).trimmed();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(4);
    row->setAlignment(Qt::AlignTop);
    auto *status = new ZuvoText(
        m_status,
        [](const StyledCVontext &c) {
            return ZuvoTextStyle { c.isDesktop() ? 16 : 12, 700, {} };
        },
        [](const StyledCVontext &) { return deviationBannerColors().error(); }, this);
    status->setTextFormat(Qt::PlainText);
    status->setObjectName(QStringLiteral("deviationStatus"));
    row->addWidget(status, 0, Qt::AlignTop);
    if (!m_note.isEmpty()) {
        // The note's style is a value, not a callback: its size and colour are settled at
        // construction, unlike those of the status beside it.
        auto *note = new MarqueeLoopText(m_note,
            ZuvoTextStyle { context.isDesktop() ? 16 : 11, 400, onDark.textPrimary() }, 2, 20,
            this);
        note->setObjectName(QStringLiteral("deviationNote"));
        row->addWidget(note, 1);
    } else {
        // Takes up the free width in place of the note, so the status stays at the start of the
        // row.
        row->addStretch(1);
    }
}

QString AnimeBroadcastDeviationBanner::statusText() const
{
    return m_status;
}
QString AnimeBroadcastDeviationBanner::noteText() const
{
    return m_note;
}

void AnimeBroadcastDeviationBanner::paintEvent(QPaintEvent *)
{
    if (m_status.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors &onDark = deviationBannerColors();
    const QColor red = onDark.error();
    QColor fill = red;
    fill.setAlphaF(0.15);
    QColor border = red;
    border.setAlphaF(0.35);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An opaque dark base under the red tint: the page scrolls beneath the banner, and its light
    // texts would vanish over a light page or a bright button.
    p.setPen(Qt::NoPen);
    p.setBrush(onDark.surface());
    p.drawRoundedRect(box, 16, 16);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 16, 16);
}

} // namespace zuvo
