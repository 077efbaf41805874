/*
 * Holds the mode, language and form factor of one root widget and pushes the resulting look onto
 * it. A change of mode or language rebuilds the theme, writes it to the root and then signals
 * listeners. The form factor takes a separate path: an event filter watches the window holding the
 * root, and signals only when its width enters another band. Widgets find their controller by
 * walking up their parents, with one fallback for chains that have none.
 */
#include "style/theme_controller.h"

#include "l10n/app_localizations.h"
#include "style/app_fonts.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

namespace zuvo {

QString toString(FormFactoryType type)
{
    switch (type) {
    case FormFactoryType::mobile:
        return QStringLiteral("FormFactoryType.mobile");
    case FormFactoryType::tablet:
        return QStringLiteral("FormFactoryType.tablet");
    case FormFactoryType::desktop:
        // Desktop shares the final return, so a value outside the enumerators also yields a
        // string.
        break;
    }
    return QStringLiteral("FormFactoryType.desktop");
}

FormFactoryType formFactorForWidth(qreal width)
{
    // NaN needs its own test because every ordered comparison with it is false; it would otherwise
    // fall through to tablet. At the edges, 599.5 is mobile, 600 is tablet and 900 is desktop.
    if (std::isnan(width) || width >= 900)
        return FormFactoryType::desktop;
    if (width < 600)
        return FormFactoryType::mobile;
    return FormFactoryType::tablet;
}

ThemeController::ThemeController(QWidget *root)
    : QObject(root)
    , m_root(root)
{
    setObjectName(QStringLiteral("zuvo_theme_controller"));
    // Gives theme() usable content before the first set(); the root itself is not touched yet.
    m_theme = AppTheme::dark(m_language);
}

ThemeController *ThemeController::install(QWidget *root)
{
    // Only direct children count, since a deeper search could return the controller of a
    // separately themed widget inside this root.
    if (auto *existing = root->findChild<ThemeController *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *controller = new ThemeController(root);
    // The form factor follows the window that holds the root, which may be the root itself.
    controller->m_window = root->window();
    controller->m_window->installEventFilter(controller);
    // The root is watched as well, to notice when it gets a new parent. When it is its own window,
    // the filter above already covers that.
    if (controller->m_window != root)
        root->installEventFilter(controller);
    controller->m_formFactor = formFactorForWidth(controller->m_window->width());
    return controller;
}

// The controller along a widget's parent chain; `top` ends as the chain's root.
static ThemeController *themeControllerAlong(const QWidget *widget, const QWidget **top)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *c = w->findChild<ThemeController *>(QString(), Qt::FindDirectChildrenOnly))
            return c;
        *top = w;
    }
    return nullptr;
}

ThemeController *ThemeController::of(const QWidget *widget)
{
    const QWidget *top = nullptr;
    if (ThemeController *own = themeControllerAlong(widget, &top))
        return own;
    // Reached only when no widget up to the top has a controller. The fallback's own chain is
    // tried once and no further fallback follows, so the search ends.
    const QObject *fallback = ParentlessWidgetScope::fallbackFor(top);
    return fallback && fallback->isWidgetType()
        ? themeControllerAlong(static_cast<const QWidget *>(fallback), &top)
        : nullptr;
}

QLocale ThemeController::locale() const
{
    return m_language == QLatin1String("fa") ? QLocale(QLocale::Persian, QLocale::Iran)
                                             : QLocale(QLocale::English, QLocale::UnitedStates);
}

void ThemeController::set(bool dark, const QString &languageCode)
{
    // The members are updated before the root is touched and the signal sent, so listeners already
    // read the new values. The signal goes out even when nothing differs.
    m_dark = dark;
    m_language = resolveLanguageCode(languageCode);
    m_theme = dark ? AppTheme::dark(m_language) : AppTheme::light(m_language);
    applyToRoot();
    emit themeChanged();
}

void ThemeController::applyToRoot()
{
    if (!m_root)
        return;
    QWidget *root = m_root;
    // Set ahead of the locale, because setLocale sends its change event at once and a handler then
    // already finds the new scope.
    setLocalizationScope(root, m_language);
    root->setLocale(locale());
    root->setLayoutDirection(m_language == QLatin1String("fa") ? Qt::RightToLeft : Qt::LeftToRight);
    root->setPalette(m_theme.palette());
    // A child widget does not paint its palette's window colour by default, so a root inside
    // another window needs this to show its background.
    root->setAutoFillBackground(true);
    // Starting from the root's present font keeps its size and weight; only the families are
    // replaced.
    QFont font = root->font();
    font.setFamilies(themedFamilies(m_theme.fontFamily));
    root->setFont(font);
    // Custom-painted controls read tokens at paint time.
    root->update();
}

void ThemeController::updateFormFactor()
{
    if (!m_window)
        return;
    const FormFactoryType next = formFactorForWidth(m_window->width());
    // Resizing from 700 to 800 stays within tablet and signals nothing, while 899 to 900 signals
    // desktop.
    if (next == m_formFactor)
        return;
    m_formFactor = next;
    emit formFactorChanged(next);
}

bool ThemeController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_window)
        updateFormFactor();
    else if (event->type() == QEvent::ParentChange && watched == m_root && m_root) {
        // Re-parented into a new window: follow that window instead.
        if (m_window && m_window != m_root)
            m_window->removeEventFilter(this);
        // ParentChange arrives after the move, so window() already gives the new window. The
        // filter on the root itself is kept, so a later move is noticed too.
        m_window = m_root->window();
        m_window->installEventFilter(this);
        updateFormFactor();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zuvo
