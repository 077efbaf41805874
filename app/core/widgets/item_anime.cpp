/*
 * Draws one anime as a clickable card and keeps its text and painted panel between repaints.
 * relayout() is the hub: it runs on show, resize, theme change and new data, asks
 * itemAnimeLayout() for the proportions, places the child widgets and cuts the title, synopsis and
 * genres into lines. paintEvent() then only composes: paintPanel() draws those lines into a cached
 * picture, which is blitted below the cover. rebuildChildren() replaces the chip and countdown
 * strip, so a relayout() has to follow it before they have a geometry. A click or key press ends
 * in open(), which emits the location and then pushes it.
 */
#include "core/widgets/item_anime.h"

#include "core/extension/anime_meta_localization.h"
#include "core/extension/extensions.h"
#include "core/widgets/anime_episode_countdown_banner.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/rtl.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace zuvo {

namespace {

constexpr qreal kRadius = 16;
// Line height as a multiple of the pixel size: a 16 px title line takes 20 px. The layout, the
// line cutting and the painting all multiply by it, so they agree on where each line ends.
constexpr qreal kLineFactor = 1.25;
constexpr qreal kStripHeight = 24;
// Below this cover height the 24 px strip would hide more than half of the picture, so it stays
// hidden.
constexpr qreal kMinCoverForStrip = 40;

// The focus ring over the card's children, which cover its own painting; shown only while the
// card holds the focus, so a card without it paints nothing more.
class CardFocusRing : public QWidget
{
public:
    explicit CardFocusRing(QWidget *card)
        : QWidget(card)
    {
        // Lets presses fall through to what lies under the ring, which spans the whole card once
        // it has its geometry.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintFocusRing(p, parentWidget(), QRectF(rect()), kRadius - 1);
    }
};

// The star and rating label on a translucent pill. It sizes itself from its content in set() and
// paints from a cached picture, so a change to what it shows has to go through set() or
// changeEvent(), both of which drop that picture.
class RatingBadge : public QWidget
{
public:
    RatingBadge(QWidget *parent)
        : QWidget(parent)
    {
        // A click on the badge reaches the card behind it and opens the page.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void set(QString label, qreal starSize, int textSize)
    {
        m_label = std::move(label);
        m_starSize = starSize;
        m_textSize = textSize;
        // The new size depends on the label, star and text size stored just above, so this comes
        // after them.
        resize(sizeHint());
        m_picture = QPixmap();
        update();
    }
    QFont labelFont() const
    {
        QFont f = font();
        f.setPixelSize(m_textSize);
        f.setWeight(QFont::Bold);
        return f;
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(labelFont());
        // Left padding, star, gap, label, right padding. A 14 px star and a label 20 px wide give
        // 6 + 14 + 4 + 20 + 6 = 50. paintBadge() uses the same offsets, so the two must change
        // together.
        const qreal w = 6 + m_starSize + 4 + fm.horizontalAdvance(m_label) + 6;
        const qreal h = std::max<qreal>(m_starSize, fm.height()) + 4;
        return QSize(int(std::ceil(w)), int(std::ceil(h)));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // Font, direction and style are baked into the picture, so it is dropped on whatever
        // change arrives, without sorting the events.
        m_picture = QPixmap();
    }

    // Painted once per look: every card shows one, and each scrolled frame repaints them all.
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        const AppColors &c = StyledCVontext(this).colors();
        // The picture is redrawn when it is missing or when its size, pixel ratio or palette
        // differs. The palette is compared by the address of its colours object, not by its
        // contents.
        if (m_picture.isNull() || m_picture.deviceIndependentSize() != QSizeF(size())
            || m_picture.devicePixelRatio() != dpr || m_pictureColors != &c) {
            m_picture
                = QPixmap(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))));
            m_picture.setDevicePixelRatio(dpr);
            m_picture.fill(Qt::transparent);
            // Stored for the comparison above only; it is not read through later.
            m_pictureColors = &c;
            QPainter p(&m_picture);
            paintBadge(p, c);
        }
        QPainter(this).drawPixmap(0, 0, m_picture);
    }

private:
    void paintBadge(QPainter &p, const AppColors &c) const
    {
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = c.surface();
        fill.setAlphaF(0.8f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
        // Centred vertically: in a badge 19 high, a 14 px star starts at 2.5. The rectangle is
        // given for left-to-right and mirrored when drawn.
        const QRectF star(6, (height() - m_starSize) / 2.0, m_starSize, m_starSize);
        paintZuvoSvg(p, mirrored(this, star), QStringLiteral("assets/icons/star.svg"), QColor());
        p.setFont(labelFont());
        p.setPen(c.textPrimary());
        const QRectF text(6 + m_starSize + 4, 0, width() - (6 + m_starSize + 4) - 6, height());
        p.setClipRect(mirrored(this, text));
        p.drawText(mirrored(this, text), Qt::AlignVCenter | Qt::AlignHCenter, m_label);
    }

    QString m_label;
    qreal m_starSize = 14;
    int m_textSize = 12;
    QPixmap m_picture;
    const AppColors *m_pictureColors = nullptr;
};

// The backing behind the countdown banner. It looks its colour up on each paint, so it holds no
// theme state of its own.
class CountdownStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor fill = StyledCVontext(this).colors().surface();
        fill.setAlphaF(0.92f);
        QPainter(this).fillRect(rect(), fill);
    }
};

} // namespace

// Splits height H between cover and text. The wanted text height is added up from line heights and
// gaps, the cover gets the remainder, and that is clamped to a share of H. When the clamp wins,
// the text gets more or less room than was added up, and relayout() cuts the synopsis to fit.
ItemAnimeLayout itemAnimeLayout(FormFactoryType formFactor, qreal H, bool hasGenres)
{
    ItemAnimeLayout l;
    const bool desktop = formFactor == FormFactoryType::desktop;
    const qreal t = desktop ? 16 : 12;
    const qreal s = desktop ? 16 : 11;
    l.titleSize = int(t);
    l.bodySize = int(s);
    auto clamp = [](qreal x, qreal lo, qreal hi) { return std::max(lo, std::min(x, hi)); };
    switch (formFactor) {
    case FormFactoryType::desktop: {
        // Two title lines, fixed gaps and three synopsis lines: 40 + 12 + 60 = 112, or 136 with
        // genres. At H = 300 with genres the cover would be 164, which lies within 150 to 174 and
        // is kept.
        qreal text = 2 * kLineFactor * t + 8 + 4 + 3 * kLineFactor * s;
        if (hasGenres)
            text += kLineFactor * s + 4;
        l.coverHeight = clamp(H - text, 0.50 * H, 0.58 * H);
        l.titleMaxLines = 2;
        l.synopsisMaxLines = 3;
        l.showGenres = hasGenres;
        l.maxGenres = 3;
        l.horizontalPadding = 16;
        l.titleGap = 4;
        l.genresGap = 4;
        l.overlayInset = 16;
        l.starSize = 6;
        l.synopsisExpands = true;
        break;
    }
    case FormFactoryType::tablet: {
        const qreal base = 2 * kLineFactor * t + 8 + 4;
        const qreal extra = hasGenres ? kLineFactor * s + 12 : 0;
        qreal text = base + 3 * kLineFactor * s + extra;
        l.synopsisMaxLines = 3;
        // Gives up the third synopsis line when the cover would fall under 36% of H. With genres
        // the text is 109 high, so H = 160 leaves 51, less than 57.6; two lines make it 95.25 and
        // leave 64.75, which the clamp below still lifts to 92.8.
        if (H - text < 0.36 * H) {
            l.synopsisMaxLines = 2;
            text = base + 2 * kLineFactor * s + extra;
        }
        l.coverHeight = clamp(H - text, 0.58 * H, 0.64 * H);
        l.titleMaxLines = 2;
        l.showGenres = hasGenres;
        l.maxGenres = 2;
        l.horizontalPadding = 16;
        l.titleGap = 4;
        l.genresGap = 12;
        l.overlayInset = 16;
        l.starSize = 6;
        l.synopsisExpands = true;
        break;
    }
    case FormFactoryType::mobile: {
        const qreal base = kLineFactor * t + 8 + 2;
        qreal text = base + 2 * kLineFactor * s;
        l.synopsisMaxLines = 2;
        // The same trade with one title line. The text is 25 + 27.5 = 52.5 high, so cards under
        // about 79.5 high drop to one synopsis line. At H = 200 the cover would be 147.5 and is
        // capped at 144.
        if (H - text < 0.34 * H) {
            l.synopsisMaxLines = 1;
            text = base + kLineFactor * s;
        }
        l.coverHeight = clamp(H - text, 0.58 * H, 0.72 * H);
        l.titleMaxLines = 1;
        // Genres are left out here whatever hasGenres says, which is why this case adds no height
        // for them.
        l.showGenres = false;
        l.maxGenres = 0;
        l.horizontalPadding = 8;
        l.titleGap = 2;
        l.genresGap = 0;
        l.overlayInset = 4;
        l.starSize = 14;
        l.synopsisExpands = false;
        break;
    }
    }
    return l;
}

QString itemAnimeRatingLabel(const RatingModel &rating)
{
    // The first rating present wins, in the order user, final, external; they are not averaged or
    // combined.
    const std::optional<double> value = rating.user ? rating.user
        : rating.final                              ? rating.final
                                                    : rating.external;
    if (!value)
        return QStringLiteral("~");
    // 8.0 gives "8" and 7.46 gives "7.5". The finite test comes first because an infinity equals
    // its own floor and must not reach the integer cast.
    if (std::isfinite(*value) && *value == std::floor(*value))
        return QString::number(qint64(*value));
    return QString::number(*value, 'f', 1);
}

QString itemAnimeGenresLabel(const QStringList &genres, int maxGenres)
{
    // mid() treats a negative length as "to the end", so a negative limit is raised to 0 and gives
    // an empty label instead of the full list.
    return genres.mid(0, std::max(0, maxGenres)).join(QStringLiteral(" · "));
}

bool itemAnimeShowsCountdown(const AnimeModel &anime, qreal coverHeight)
{
    // The pointers and optionals are tested in order, so each dereference rests on the check
    // before it. rebuildChildren() repeats the data part to decide whether the strip exists; the
    // height test here only decides whether it is visible.
    return anime.status == AnimeStatusEnum::releasing && anime.broadcast
        && anime.broadcast->countdown && anime.broadcast->countdown->hasValue()
        && coverHeight >= kMinCoverForStrip;
}

ItemAnime::ItemAnime(AnimeModel anime, bool homePreview, QWidget *parent)
    : QWidget(parent)
    , m_anime(std::move(anime))
    , m_homePreview(homePreview)
{
    setCursor(Qt::PointingHandCursor);
    // Tab reaches a card and Return opens it; a click opens it without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    ZuvoCachedNetworkImageConfig c;
    c.imageUrl = m_anime.urlCover;
    c.fit = ZuvoBoxFit::cover;
    // Rounded top corners only.
    c.shape = ZuvoImageShape::roundedTop(kRadius);
    m_cover = new ZuvoCachedNetworkImage(c, this);
    m_badge = new RatingBadge(this);
    m_badge->setObjectName(QStringLiteral("ratingBadge"));
    // The chip is built here so that relayout() can use it without a null check; the first show
    // builds it again.
    rebuildChildren();
    resize(sizeHint());
}

void ItemAnime::setAnime(AnimeModel anime)
{
    // The data is replaced first because the rebuild and the layout both read m_anime. The cover
    // widget is kept and only given the new address, while the chip and strip are recreated and
    // then need relayout() to place them.
    m_anime = std::move(anime);
    m_cover->setImageUrl(m_anime.urlCover);
    rebuildChildren();
    relayout();
}

QSize ItemAnime::sizeHint() const
{
    const AppInsets &insets = StyledCVontext(this).insets();
    return QSize(insets.animeCardWidth(), insets.animeCardHeight());
}

bool ItemAnime::showsCountdown() const
{
    // Tests the strip's own hidden flag instead of isVisible(), so the answer does not depend on
    // whether the card itself is on screen.
    return m_strip && !m_strip->isHidden();
}

// Children whose content depends on the anime or the theme (the chip's label and look).
void ItemAnime::rebuildChildren()
{
    // The chip is replaced, not updated, so a pointer obtained earlier from typeChip() is dead
    // after this call. The same holds for countdownBanner() below.
    delete m_chip;
    ZuvoContainedButtonConfig chip;
    chip.text = localizedAnimeType(m_anime.type, StyledCVontext(this).texts());
    chip.size = ZuvoContainedSize::verySmall;
    chip.isGlass = true;
    chip.glassColor = QColor::fromRgb(0xFF6B6B);
    chip.glassBlur = !m_homePreview;
    chip.fitContent = true;
    m_chip = new ZuvoContainedButton(chip, this);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_chip->show();

    // The banner is a child of the strip and dies with it, so m_banner is only cleared, not
    // deleted.
    delete m_strip;
    m_strip = nullptr;
    m_banner = nullptr;
    if (m_anime.broadcast && m_anime.broadcast->countdown
        && m_anime.status == AnimeStatusEnum::releasing
        && m_anime.broadcast->countdown->hasValue()) {
        m_strip = new CountdownStrip(this);
        m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_banner = new AnimeEpisodeCountdownBanner(
            *m_anime.broadcast->countdown, false, true, m_strip, m_anime.id);
        // Starts hidden; relayout() shows it once the cover height is known to be enough.
        m_strip->hide();
    }
}

void ItemAnime::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Built before it had a themed ancestor: the chip's label follows the language in scope.
    if (!m_shownOnce) {
        m_shownOnce = true;
        rebuildChildren();
    }
    // The rebuild comes first because relayout() measures the new chip and also drops the cached
    // panel, which holds the old colours.
    followTheme(this, [this] {
        rebuildChildren();
        relayout();
        update();
    });
    relayout();
}

void ItemAnime::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    // The ring exists only after the card has had focus once, hence the check.
    if (m_focusRing)
        m_focusRing->setGeometry(rect());
}

void ItemAnime::relayout()
{
    const StyledCVontext ctx(this);
    const qreal W = width();
    const qreal H = height();
    m_layout = itemAnimeLayout(ctx.fromFactory(), H, !m_anime.genres.isEmpty());
    // The cover widget needs whole pixels, so its height is rounded, while paintEvent() rounds the
    // panel's top down. At 92.8 the cover is 93 high and the panel starts at 92, so no gap opens
    // between them.
    const int coverH = int(std::round(m_layout.coverHeight));

    // Works on a copy of the cover's current configuration, so the fit and rounded shape set in
    // the constructor carry over and only the widths change.
    ZuvoCachedNetworkImageConfig c = m_cover->config();
    c.width = W;
    c.decodeWidth = m_homePreview ? std::optional<int>(cachePx(this, W)) : std::nullopt;
    m_cover->setConfig(c);
    m_cover->setGeometry(0, 0, int(W), coverH);

    if (m_strip) {
        const bool show = itemAnimeShowsCountdown(m_anime, m_layout.coverHeight);
        // The strip lies along the bottom edge of the cover. The banner inside is placed relative
        // to the strip, 4 px in from each side.
        m_strip->setGeometry(0, coverH - int(kStripHeight), int(W), int(kStripHeight));
        m_banner->setGeometry(4, 0, int(W) - 8, int(kStripHeight));
        m_strip->setVisible(show);
        m_strip->raise();
    }

    const qreal inset = m_layout.overlayInset;
    // The badge gets its content before its size is asked for, because the chip's width depends on
    // it. The cast is needed as the header knows m_badge only as a QWidget.
    static_cast<RatingBadge *>(m_badge)->set(ratingLabel(), m_layout.starSize, m_layout.titleSize);
    const QSize badge = m_badge->sizeHint();
    const QSize chipHint = m_chip->sizeHint();
    // The chip may shrink to leave room for the badge.
    const int chipWidth
        = std::max(0, std::min(chipHint.width(), int(W - 2 * inset - 12 - badge.width())));
    // The badge follows the chip directly, 12 px on. With W = 160, inset 4 and a badge 50 wide the
    // chip may take 160 - 8 - 12 - 50 = 90; the badge then starts at 106 and ends at 156, one
    // inset from the edge.
    m_chip->setGeometry(
        mirrored(this, QRect(int(inset), int(inset), chipWidth, chipHint.height())));
    m_badge->setGeometry(mirrored(
        this, QRect(int(inset) + chipWidth + 12, int(inset), badge.width(), badge.height())));
    m_chip->raise();
    m_badge->raise();

    // Text block: a card is laid out again on every show; the lines stay while what they are
    // cut from does.
    QFont title = font();
    title.setPixelSize(m_layout.titleSize);
    title.setWeight(QFont::Bold);
    QFont body = font();
    body.setPixelSize(m_layout.bodySize);
    // Dropped before the key is compared: the key holds no colours, so after a theme change the
    // lines can stay the same while the picture is out of date.
    m_panel = QPixmap();
    ItemAnimeTextKey key { m_anime.title, m_anime.synopsis, m_anime.genres, m_layout, title, body,
        QSizeF(W, H) };
    // A default key has an invalid size, so the first layout does not match it and the lines are
    // cut.
    if (key == m_textKey) {
        update();
        return;
    }
    m_textKey = std::move(key);
    const qreal textWidth = W - 2 * m_layout.horizontalPadding;
    m_titleLines = wrapElidedLines(m_anime.title, title, textWidth, m_layout.titleMaxLines);
    // A card shorter than its layout expects shows fewer synopsis lines, the last one elided.
    const qreal titleBlock = m_layout.coverHeight + 4
        + m_titleLines.size() * kLineFactor * m_layout.titleSize + m_layout.titleGap;
    const qreal genresBlock = m_layout.showGenres && !m_anime.genres.isEmpty()
        ? m_layout.genresGap + kLineFactor * m_layout.bodySize
        : 0;
    // On a tablet card 160 high with genres and a 92.8 cover, one title line leaves 14.95 for
    // lines of 13.75, so one fits. Two title lines leave -0.05, which floors to -1, and the clamp
    // below turns that into no synopsis. The 0.5 is the same tolerance paintPanel() allows.
    const int fitting = int(
        std::floor((H - 4 - genresBlock - titleBlock + 0.5) / (kLineFactor * m_layout.bodySize)));
    m_synopsisLines = wrapElidedLines(
        m_anime.synopsis, body, textWidth, std::clamp(fitting, 0, m_layout.synopsisMaxLines));
    // Cleared first so that a layout without genres does not keep the line of an earlier one.
    m_genresLine.clear();
    if (m_layout.showGenres) {
        const QString genres = itemAnimeGenresLabel(m_anime.genres, m_layout.maxGenres);
        if (!genres.isEmpty())
            m_genresLine = QFontMetricsF(body).elidedText(genres, Qt::ElideRight, textWidth);
    }
    update();
}

void ItemAnime::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Gives the picture's memory back while the card is off screen; the next paint makes it again.
    m_panel = QPixmap();
}

void ItemAnime::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
        // The picture has font, colours and text direction baked in, so a change to one of them
        // makes it stale.
        m_panel = QPixmap();
        update();
        break;
    default:
        break;
    }
}

void ItemAnime::paintEvent(QPaintEvent *event)
{
    // Only the text below the cover is kept: the cover hides the rest, and a card-sized picture
    // costs twice the memory to make, fill and keep.
    const int panelTop = std::clamp(int(std::floor(m_layout.coverHeight)), 0, height());
    const QSize panelSize(width(), height() - panelTop);
    const qreal dpr = devicePixelRatioF();
    if (m_panel.isNull() || m_panel.deviceIndependentSize() != QSizeF(panelSize)
        || m_panel.devicePixelRatio() != dpr) {
        m_panel = QPixmap(QSize(
            int(std::ceil(panelSize.width() * dpr)), int(std::ceil(panelSize.height() * dpr))));
        m_panel.setDevicePixelRatio(dpr);
        m_panel.fill(Qt::transparent);
        QPainter p(&m_panel);
        // paintPanel() works in card coordinates; the shift moves the card's row panelTop to the
        // top row of the picture.
        p.translate(0, -panelTop);
        paintPanel(p);
    }
    QPainter p(this);
    p.drawPixmap(0, panelTop, m_panel);
    // A repaint inside the card (the countdown's digits ticking over the cover) stays clear of
    // the outline: stroking the whole rounded card for it would cost more than the digits.
    const int corner = int(std::ceil(kRadius));
    const QRect area = event->rect();
    // The two rectangles form a cross that leaves out the corners and a 2 px rim. On a 160 by 300
    // card they are (16, 2, 128, 296) and (2, 16, 156, 268). An area must fit wholly inside one of
    // them to skip the stroke.
    const bool outlineClear = QRect(corner, 2, width() - 2 * corner, height() - 4).contains(area)
        || QRect(2, corner, width() - 4, height() - 2 * corner).contains(area);
    // Limited to the rows above the panel, because the picture already contains the outline's
    // lower part and a second antialiased stroke would darken it.
    if (panelTop > 0 && !outlineClear) {
        // The outline beside the cover.
        p.setClipRect(0, 0, width(), panelTop);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutline(p);
    }
}

void ItemAnime::paintOutline(QPainter &p) const
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(StyledCVontext(this).colors().textSecondary(), 0.2));
    p.drawPath(cardPath());
}

QPainterPath ItemAnime::cardPath() const
{
    QPainterPath card;
    // Inset by half of the 0.2 wide pen, so the outer edge of the stroke falls on the widget's
    // edge and is not cut off.
    card.addRoundedRect(QRectF(rect()).adjusted(0.1, 0.1, -0.1, -0.1), kRadius, kRadius);
    return card;
}

// Draws the text block and the outline from the lines relayout() has cut. It wraps nothing itself,
// so m_layout and the lines must come from the same relayout().
void ItemAnime::paintPanel(QPainter &p) const
{
    const StyledCVontext ctx(this);
    const AppColors &colors = ctx.colors();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal W = width();
    const qreal H = height();
    const qreal top = m_layout.coverHeight + 4;
    const qreal bottom = H - 4;
    const qreal pad = m_layout.horizontalPadding;
    // The lines keep clear of the rounded corners on every card but the smallest, which alone
    // need the clip (costly on each new card).
    const QPainterPath card = cardPath();
    // With a padding of 8 the block's lower corner lies about 15 from the centre of the card's
    // corner arc, inside its radius of 16, so the text normally passes without the clip.
    if (!card.contains(QRectF(pad, top, W - 2 * pad, bottom + 0.5 - top)))
        p.setClipPath(card);
    // The panel's start side; each line keeps its own direction.
    const Qt::Alignment align
        = (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    QFont title = font();
    title.setPixelSize(m_layout.titleSize);
    title.setWeight(QFont::Bold);
    QFont body = font();
    body.setPixelSize(m_layout.bodySize);
    const qreal titleLine = kLineFactor * m_layout.titleSize;
    const qreal bodyLine = kLineFactor * m_layout.bodySize;

    qreal y = top;
    p.setFont(title);
    p.setPen(colors.textPrimary());
    for (const QString &line : std::as_const(m_titleLines)) {
        drawIsolatedText(p, QRectF(pad, y, W - 2 * pad, titleLine), align, line);
        y += titleLine;
    }
    y += m_layout.titleGap;
    p.setFont(body);
    p.setPen(colors.textSecondary());
    const qreal genresBlock = m_genresLine.isEmpty() ? 0 : m_layout.genresGap + bodyLine;
    // The genres' space is reserved before the synopsis is drawn, so the synopsis stops above it
    // instead of running into it.
    const qreal synopsisLimit = bottom - genresBlock;
    for (const QString &line : std::as_const(m_synopsisLines)) {
        // Matches the count made in relayout(); the half pixel keeps rounding from dropping a line
        // that just fits.
        if (y + bodyLine > synopsisLimit + 0.5)
            break;
        drawIsolatedText(p, QRectF(pad, y, W - 2 * pad, bodyLine), align, line);
        y += bodyLine;
    }
    if (!m_genresLine.isEmpty()) {
        // The synopsis takes the remaining height where it expands; the genres sit below it.
        const qreal gy = m_layout.synopsisExpands ? bottom - bodyLine : y + m_layout.genresGap;
        drawIsolatedText(p, QRectF(pad, gy, W - 2 * pad, bodyLine), align, m_genresLine);
    }
    // The clip path runs along the middle of the outline's stroke and would cut away its outer
    // half.
    p.setClipping(false);
    paintOutline(p);
}

void ItemAnime::mousePressEvent(QMouseEvent *event)
{
    // Remembers whether this press may become a click. A press of another button resets it, and
    // accepting the event keeps it from going on to the parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void ItemAnime::mouseReleaseEvent(QMouseEvent *event)
{
    const bool inside = rect().contains(event->position().toPoint());
    // Opens only when the left button went down on the card and comes up inside it, so dragging
    // off the card cancels the click.
    if (m_pressed && inside && event->button() == Qt::LeftButton)
        open();
    m_pressed = false;
}

void ItemAnime::keyPressEvent(QKeyEvent *event)
{
    if (pressesControl(event))
        open();
    else
        QWidget::keyPressEvent(event);
}

void ItemAnime::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Created on first focus, so cards that are never focused do not carry the extra widget.
    if (!m_focusRing)
        m_focusRing = new CardFocusRing(this);
    m_focusRing->setGeometry(rect());
    // Needed each time, since relayout() raises the strip, chip and badge, and rebuilt children
    // are stacked on top.
    m_focusRing->raise();
    m_focusRing->show();
}

void ItemAnime::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_focusRing)
        m_focusRing->hide();
}

void ItemAnime::open()
{
    const QString location = animeDetailLocation(m_anime.id);
    // Listeners hear of the location before the navigation starts.
    emit opened(location);
    pushLocation(this, location);
}

} // namespace zuvo
