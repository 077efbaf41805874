#pragma once
// Keeps one root view in the chosen look and language: it sets the palette, font, direction and
// locale there (children inherit them) and tells listeners when tokens change, including the
// form factor when the window is resized across a boundary.
#include "style/app_theme.h"

#include <QObject>
#include <QPointer>
#include <QWidget>


namespace zuvo {

enum class FormFactoryType { mobile, tablet, desktop };
QString toString(FormFactoryType type);
// Below 600 mobile, from 900 (or not a number) desktop, tablet between.
FormFactoryType formFactorForWidth(qreal width);

class ThemeController : public QObject
{
    Q_OBJECT
public:
    // The controller of the root, created on first use; it lives as long as the root.
    static ThemeController *install(QWidget *root);
    // The controller of the nearest themed ancestor (the widget itself included), or nullptr.
    static ThemeController *of(const QWidget *widget);

    void set(bool dark, const QString &languageCode);
    void setDarkMode(bool dark) { set(dark, m_language); }
    void setLanguage(const QString &languageCode) { set(m_dark, languageCode); }

    bool isDarkMode() const { return m_dark; }
    QString language() const { return m_language; }
    QLocale locale() const;
    const AppThemeData &theme() const { return m_theme; }
    FormFactoryType formFactor() const { return m_formFactor; }
    QWidget *root() const { return m_root; }

signals:
    void themeChanged();
    void formFactorChanged(zuvo::FormFactoryType formFactor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ThemeController(QWidget *root);
    void applyToRoot();
    void updateFormFactor();

    QPointer<QWidget> m_root;
    QPointer<QWidget> m_window;
    bool m_dark = true;
    QString m_language = QStringLiteral("fa");
    AppThemeData m_theme;
    FormFactoryType m_formFactor = FormFactoryType::desktop;
};

} // namespace zuvo
