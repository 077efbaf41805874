/*
 * Builds the text column of one featured slide and formats its rating number. The constructor does
 * all the work: it fills the layouts from the card, picks line limits from the slide height and
 * leaves the member pointers null for the parts it skips, which is what showsRating() and
 * synopsis() then report. Texts are read once here, so another language needs a new widget.
 */
#include "share/carousel_slider/item_carousel_slider.h"

#include "core/extension/anime_meta_localization.h"
#include "core/extension/extensions.h"
#include "core/widgets/elided_lines.h"
#include "core/widgets/navigation_hook.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <charconv>

namespace zuvo {

QString carouselRatingText(double rating)
{
    // The shortest round-trip text of a double takes at most 24 characters, so 64 always fits and
    // the error code can go unread.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rating);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // A rating of 8 comes out as "8" and gets ".0", while 8.5 stays as it is. The letter tests
    // keep the suffix off exponent forms such as 1e+25 and off nan and inf.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

ItemCarouselSlider::ItemCarouselSlider(AnimeModel anime, qreal h, QWidget *parent)
    : QWidget(parent)
    , m_anime(std::move(anime))
{
    const StyledCVontext ctx(parent ? parent : this);
    const AppTextStyle &tokens = ctx.textStyle();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The stretch comes first and takes the spare height, which pushes the content to the bottom
    // of the slide.
    column->addStretch(1);

    auto *first = new QHBoxLayout;
    first->setSpacing(16);
    ZuvoContainedButtonConfig chip;
    chip.text = localizedAnimeType(m_anime.type, ctx.texts());
    chip.size = ZuvoContainedSize::verySmall;
    chip.isGlass = true;
    chip.glassBlur = false;
    chip.glassColor = QColor::fromRgb(0xFF6B6B);
    chip.fitContent = true;
    first->addWidget(new ZuvoContainedButton(chip));
    if (m_anime.rating.external) {
        m_rating = new QWidget;
        auto *row = new QHBoxLayout(m_rating);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        ZuvoSvgOptions star;
        star.size = 16;
        star.colorFilterEmpty = true;
        row->addWidget(zuvoSVG(QStringLiteral("assets/icons/star.svg"), this, star));
        // The kit's label re-applies its colour on every theme change; a palette set here was
        // replaced by the theme's text colour.
        auto *value = new ZuvoText(
            carouselRatingText(*m_anime.rating.external),
            [](const StyledCVontext &c) { return c.textStyle().body(); },
            [](const StyledCVontext &) { return QColor::fromRgb(0xFDC700); });
        row->addWidget(value);
        first->addWidget(m_rating);
    }
    first->addStretch(1);
    column->addLayout(first);

    m_title = new ElidedTextLabel;
    m_title->setTextFont(tokens.title().font(font()));
    m_title->setColor(QColor::fromRgb(0xE0E0E0));
    m_title->setMaxLines(h >= 240 ? 2 : 1);
    m_title->setText(m_anime.title);
    column->addWidget(m_title);

    // Below 240 there is one title line and no synopsis. From 240 the title gets two lines and the
    // synopsis one, from 280 two, from 340 three, so a slide 300 high shows two lines of each.
    if (h >= 240) {
        m_synopsis = new ElidedTextLabel;
        m_synopsis->setTextFont(tokens.caption().font(font()));
        m_synopsis->setColor(QColor::fromRgb(0xA0A0A0));
        m_synopsis->setMaxLines(h >= 340 ? 3 : h >= 280 ? 2 : 1);
        m_synopsis->setText(m_anime.synopsis);
        column->addWidget(m_synopsis);
    }

    ZuvoContainedButtonConfig details;
    details.text = ctx.texts().details();
    details.size = ZuvoContainedSize::medium;
    details.isGlass = true;
    details.glassBlur = false;
    details.fitContent = true;
    const QString id = m_anime.id;
    // Capturing this is sound because the layout makes the button a child of this widget, so the
    // button cannot outlive it.
    details.onPressed = [this, id] { pushLocation(this, animeDetailLocation(id)); };
    m_details = new ZuvoContainedButton(details);
    auto *last = new QHBoxLayout;
    last->addWidget(m_details);
    last->addStretch(1);
    column->addLayout(last);
}

} // namespace zuvo
