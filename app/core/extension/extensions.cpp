/*
 * Answers what a widget needs to draw itself: language, texts, colours, direction, sizes and text
 * styles. The getters ask again on each call and store no result, so a change of language, theme
 * or window size shows at the next call. Where no language, texts or theme is found for the
 * widget, Persian and light mode apply.
 */
#include "core/extension/extensions.h"

#include "core/utils/date_format.h"

#include <QWidget>
#include <limits>

namespace zuvo {

StyledCVontext::StyledCVontext(const QWidget *context)
    : m_context(context)
{
}

QString StyledCVontext::languageCode() const
{
    const QString scoped = localizationScopeLanguage(m_context);
    // isPersian(), locale() and the layout direction all build on this default, so they agree when
    // no language is set.
    return scoped.isEmpty() ? QStringLiteral("fa") : scoped;
}

bool isPersian(const QWidget *widget)
{
    return StyledCVontext(widget).languageCode() == QLatin1String("fa");
}

const AppLocalizations &StyledCVontext::texts() const
{
    if (const AppLocalizations *t = AppLocalizations::of(m_context))
        return *t;
    return AppLocalizations::persian();
}

bool StyledCVontext::isDarkMode() const
{
    if (const ThemeController *c = ThemeController::of(m_context))
        return c->isDarkMode();
    return false;
}

const AppColors &StyledCVontext::colors() const { return AppColors::forDarkMode(isDarkMode()); }

QLocale StyledCVontext::locale() const
{
    // Any code other than "fa" takes the second locale: "de" would format as US English.
    return languageCode() == QLatin1String("fa") ? QLocale(QLocale::Persian, QLocale::Iran)
                                                 : QLocale(QLocale::English, QLocale::UnitedStates);
}

qreal StyledCVontext::width() const
{
    // Measures the top-level window, not the widget itself. Without a widget the result is NaN,
    // which fails every less-than and greater-than test, unlike a 0 that would pass for a very
    // narrow window.
    return m_context ? qreal(m_context->window()->width()) : std::numeric_limits<qreal>::quiet_NaN();
}

qreal StyledCVontext::height() const
{
    return m_context ? qreal(m_context->window()->height()) : std::numeric_limits<qreal>::quiet_NaN();
}

FormFactoryType StyledCVontext::fromFactory() const { return formFactorForWidth(width()); }

// Large text is for desktop alone, whereas insets() keeps small insets for mobile alone. A form
// factor that is neither gets small text with large insets.
const AppTextStyle &StyledCVontext::textStyle() const
{
    if (isDesktop())
        return LargeTextStyle::instance();
    return SmallTextStyle::instance();
}

const AppInsets &StyledCVontext::insets() const
{
    if (isMobile())
        return SmallInsets::instance();
    return LargeInsets::instance();
}

bool StyledCVontext::getLocaleDirectionRTL() const { return languageCode() == QLatin1String("fa"); }

Qt::LayoutDirection StyledCVontext::getLocaleDirection() const
{
    return getLocaleDirectionRTL() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString StyledCVontext::getLocalTime(const std::optional<QDateTime> &dateTime) const
{
    // The zuvo:: prefix is needed: without it the name finds this member first, and the call would
    // recurse without end.
    return zuvo::getLocalTime(dateTime);
}

QString StyledCVontext::getLocalDateTime(const std::optional<QDateTime> &dateTime) const
{
    return zuvo::getLocalDateTime(texts(), dateTime);
}

QString StyledCVontext::getLocalDateOnly(const QDateTime &dateTime) const
{
    return zuvo::getLocalDateOnly(texts(), dateTime);
}

QString StyledCVontext::durationFormatFMT(std::chrono::milliseconds duration) const
{
    return zuvo::durationFormatFMT(duration);
}

ZuvoTextStyle setColorsTheme(const ZuvoTextStyle &style, const StyledCVontext &context,
                             std::optional<QColor> color, bool hasTitle)
{
    // An explicit colour returns before the theme is consulted, so hasTitle has no effect then.
    if (color)
        return style.withColor(*color);
    const AppColors &c = context.colors();
    return style.withColor(hasTitle ? c.textPrimary() : c.textSecondary());
}

// The argument is ignored; the text is the same for whichever value is passed.
QString toString(ZuvoWebOsKind) { return QStringLiteral("ZuvoWebOsKind.desktopOs"); }

ZuvoWebOsKind zuvoWebOsKind()
{
    static const ZuvoWebOsKind kind = ZuvoWebOsKind::desktopOs;
    return kind;
}

} // namespace zuvo
