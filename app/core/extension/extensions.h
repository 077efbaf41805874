#pragma once
// The accessors every screen and control reads its texts, colours, sizes, form factor, direction
// and local dates through. They look up the nearest themed ancestor of the widget at each call,
// so a control that reads them at paint or layout time follows theme, language and window size.
#include "core/utils/ltr_text_isolate.h"
#include "l10n/app_localizations.h"
#include "style/app_colors.h"
#include "style/app_insets.h"
#include "style/app_text_style.h"
#include "style/theme_controller.h"

#include <QDateTime>
#include <QLocale>
#include <chrono>
#include <optional>

class QWidget;

namespace zuvo {

class StyledCVontext
{
public:
    explicit StyledCVontext(const QWidget *context);

    // The table in scope; the Persian one outside every scope.
    const AppLocalizations &texts() const;
    const AppColors &colors() const;
    bool isDarkMode() const;
    QLocale locale() const;
    QString languageCode() const;

    FormFactoryType fromFactory() const;
    bool isDesktop() const { return fromFactory() == FormFactoryType::desktop; }
    bool isTablet() const { return fromFactory() == FormFactoryType::tablet; }
    bool isMobile() const { return fromFactory() == FormFactoryType::mobile; }
    const AppTextStyle &textStyle() const;
    const AppInsets &insets() const;
    // Logical size of the window; not a number without a widget.
    qreal width() const;
    qreal height() const;

    bool getLocaleDirectionRTL() const;
    bool isLocaleLtr() const { return !getLocaleDirectionRTL(); }
    Qt::LayoutDirection getLocaleDirection() const;

    QString getLocalTime(const std::optional<QDateTime> &dateTime) const;
    QString getLocalDateTime(const std::optional<QDateTime> &dateTime) const;
    QString getLocalDateOnly(const QDateTime &dateTime) const;
    QString durationFormatFMT(std::chrono::milliseconds duration) const;

private:
    const QWidget *m_context;
};

// The style with the given colour, or the primary text colour (hasTitle) / the secondary one.
ZuvoTextStyle setColorsTheme(const ZuvoTextStyle &style, const StyledCVontext &context,
                             std::optional<QColor> color = std::nullopt, bool hasTitle = true);

// Whether the language in scope is Persian (the default outside every scope).
bool isPersian(const QWidget *widget);

enum class ZuvoWebOsKind { desktopOs };
QString toString(ZuvoWebOsKind kind);
// The host kind: set on first read, never changed.
ZuvoWebOsKind zuvoWebOsKind();

} // namespace zuvo
