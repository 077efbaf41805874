#pragma once
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QLabel;

namespace zuvo {

class AppNavigator;
class AppRouter;
class Box;

// True when the widget holding keyboard focus is an editable text control.
bool isTextInputFocused();

// The root view: applies theme, language and direction from the two settings boxes, re-applying
// at once whenever either changes, hosts the navigator and goes back one route on Escape.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    MyApp(Box &language, Box &themeMode, QWidget *parent = nullptr);

    AppNavigator *navigator() const { return m_navigator; }
    AppRouter *router() const { return m_router; }
    QString language() const { return m_language; }
    bool isDark() const { return m_dark; }

    static constexpr int kThemeAnimationMs = 200;

signals:
    void applied();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void navigateBack();
    void takeFocusIfLost();
    void crossFadeFrom(const QPixmap &before);

    Box &m_languageBox;
    Box &m_themeBox;
    AppRouter *m_router;
    AppNavigator *m_navigator;
    QPointer<QLabel> m_fade;
    QPointer<QVariantAnimation> m_fadeAnimation;
    QString m_language;
    bool m_dark = true;
    bool m_built = false;
};

} // namespace zuvo
