#include "core/widgets/text_engine_warmup.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"

#include <QFontMetricsF>
#include <QTimer>
#include <QWidget>

namespace zuvo {

namespace {

// Each new size and weight costs the first text drawn with it a fontconfig match, a FreeType
// face, a second engine for the direction marks and a shaping plan: a few milliseconds on a
// page of cards, before its first frame. Measured here, one font per turn, they cost the loop
// nothing it would notice; the engines stay in Qt's font cache.
class TextEngineWarmer : public QObject
{
public:
    TextEngineWarmer(QWidget *root, QList<QFont> fonts, QString sample)
        : QObject(root)
        , m_fonts(std::move(fonts))
        , m_sample(std::move(sample))
    {
        QTimer::singleShot(0, this, [this] { next(); });
    }

private:
    void next()
    {
        if (m_fonts.isEmpty()) {
            deleteLater();
            return;
        }
        QFontMetricsF(m_fonts.takeFirst()).horizontalAdvance(m_sample);
        QTimer::singleShot(0, this, [this] { next(); });
    }

    QList<QFont> m_fonts;
    QString m_sample;
};

// The fonts `root`'s screens draw most of their text with: its base font, the text styles of
// both form factors, and the contained buttons' labels.
QList<QFont> commonTextFonts(const QWidget *root)
{
    const StyledCVontext context(root);
    const QFont base = root->font();
    QList<QFont> fonts { base };
    auto add = [&fonts](const QFont &font) {
        if (!fonts.contains(font))
            fonts.append(font);
    };
    // Both form factors: a window changes its form factor as it is resized, and a control made
    // before it joins the window reads the small styles until it is shown.
    const AppTextStyle &large = LargeTextStyle::instance();
    const AppTextStyle &small = SmallTextStyle::instance();
    for (const AppTextStyle *styles : { &large, &small }) {
        for (const ZuvoTextStyle &style : { styles->displayTitle(), styles->title(),
                 styles->body(), styles->bodyStrong(), styles->label(), styles->caption() })
            add(style.font(base));
        for (const ZuvoContainedSize size : { ZuvoContainedSize::large, ZuvoContainedSize::medium,
                 ZuvoContainedSize::small, ZuvoContainedSize::verySmall }) {
            ZuvoContainedButtonConfig config;
            config.size = size;
            const ZuvoContainedLook look = resolveZuvoContainedLook(
                config, context.colors(), context.insets(), *styles, styles == &large);
            add(look.labelFont(base));
        }
    }
    return fonts;
}

} // namespace

void warmTextEngines(QWidget *root)
{
    // Letters and digits of the language's script, inside an isolate, which the marks face draws.
    QString sample = QStringLiteral("Ag1");
    if (isPersian(root))
        sample += QString::fromUtf8("\u0627\u0628\u06F1");
    sample = QChar(0x2068) + sample + QChar(0x2069);
    new TextEngineWarmer(root, commonTextFonts(root), std::move(sample));
}

} // namespace zuvo
