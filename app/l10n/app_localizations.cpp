/*
 * Chooses between the English and Persian text tables, either from a language code or locale or
 * from an object's place in its tree. setLocalizationScope stores a resolved code on a root object
 * as a dynamic property, and lookups climb the parent chain to the nearest one. A widget tree that
 * has no parent yet can borrow the language of the object named by the innermost
 * ParentlessWidgetScope.
 */
#include "l10n/app_localizations.h"

#include "l10n/app_localizations_en.h"
#include "l10n/app_localizations_fa.h"

#include <QObject>
#include <QVariant>

namespace zuvo {

namespace {
constexpr char kScopeProperty[] = "zuvo_localization_scope";

QString primaryLanguage(const QString &code)
{
    // "fa_IR", "fa-IR" and "FA" all name Persian; legacy aliases go through QLocale.
    QString lang = code.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (lang == QLatin1String("en") || lang == QLatin1String("fa"))
        return lang;
    const QLocale locale(code);
    if (locale.language() == QLocale::Persian)
        return QStringLiteral("fa");
    // An empty first part or "c" is returned as it is, never as English. "de" also comes back
    // unchanged, and lookupAppLocalizations then throws.
    if (locale.language() == QLocale::English && !lang.isEmpty() && lang != QLatin1String("c"))
        return QStringLiteral("en");
    return lang;
}
} // namespace

const AppLocalizations &AppLocalizations::english()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const AppLocalizationsEn table;
    return table;
}

const AppLocalizations &AppLocalizations::persian()
{
    static const AppLocalizationsFa table;
    return table;
}

QStringList AppLocalizations::supportedLanguages()
{
    return { QStringLiteral("en"), QStringLiteral("fa") };
}

bool AppLocalizations::isSupported(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::Persian;
}

const AppLocalizations *AppLocalizations::of(const QObject *context)
{
    const QString language = localizationScopeLanguage(context);
    if (language.isEmpty())
        return nullptr;
    return language == QLatin1String("fa") ? &persian() : &english();
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale)
{
    if (locale.language() == QLocale::English)
        return std::make_unique<AppLocalizationsEn>();
    if (locale.language() == QLocale::Persian)
        return std::make_unique<AppLocalizationsFa>();
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
            .arg(locale.name())
            .toStdString());
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QString &languageCode)
{
    const QString lang = primaryLanguage(languageCode);
    if (lang == QLatin1String("en"))
        return std::make_unique<AppLocalizationsEn>();
    if (lang == QLatin1String("fa"))
        return std::make_unique<AppLocalizationsFa>();
    throw UnsupportedLocaleError(
        QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\".")
            .arg(languageCode)
            .toStdString());
}

QString resolveLanguageCode(const QString &languageCode)
{
    // "fa-IR" gives "fa", while "de" and an empty code give "en" without an exception.
    return primaryLanguage(languageCode) == QLatin1String("fa") ? QStringLiteral("fa")
                                                                : QStringLiteral("en");
}

void setLocalizationScope(QObject *root, const QString &languageCode)
{
    // Storing the resolved code means the property is never empty, which lets an empty result
    // stand for no scope.
    root->setProperty(kScopeProperty, resolveLanguageCode(languageCode));
}

namespace {

// Not owned: the object has to outlive the ParentlessWidgetScope that set it.
const QObject *g_parentlessScope = nullptr;

// If no scope is found, top ends as the root of the chain; a null context leaves it untouched.
QString scopeLanguageAlong(const QObject *context, const QObject **top)
{
    for (const QObject *o = context; o; o = o->parent()) {
        const QVariant v = o->property(kScopeProperty);
        if (v.isValid())
            return v.toString();
        *top = o;
    }
    return {};
}

} // namespace

QString localizationScopeLanguage(const QObject *context)
{
    const QObject *top = nullptr;
    const QString own = scopeLanguageAlong(context, &top);
    if (!own.isEmpty())
        return own;
    // The fallback's own chain is climbed once, with no further fallback, so the search ends
    // there.
    const QObject *fallback = ParentlessWidgetScope::fallbackFor(top);
    return fallback ? scopeLanguageAlong(fallback, &top) : QString();
}

ParentlessWidgetScope::ParentlessWidgetScope(const QObject *scope)
    : m_previous(g_parentlessScope)
{
    g_parentlessScope = scope;
}

ParentlessWidgetScope::~ParentlessWidgetScope()
{
    // Scopes nest like a stack: with A alive and B opened inside it, the end of B brings A back.
    // They must therefore end in reverse order.
    g_parentlessScope = m_previous;
}

const QObject *ParentlessWidgetScope::fallbackFor(const QObject *top)
{
    // Only a widget at the root of its tree may borrow a scope; a plain object without a parent
    // gets null.
    if (!g_parentlessScope || !top || !top->isWidgetType() || top->parent())
        return nullptr;
    // A tree the scope itself belongs to has nowhere else to look.
    for (const QObject *o = g_parentlessScope; o; o = o->parent())
        if (o == top)
            return nullptr;
    return g_parentlessScope;
}

} // namespace zuvo
