#include "my_app.h"

#include "core/behavior/app_scroll_behavior.h"
#include "core/db/hive_boxes.h"
#include "core/widgets/after_first_paint.h"
#include "core/widgets/image_file_cache.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "l10n/toolkit_translations.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "style/theme_controller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zuvo {

bool isTextInputFocused()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !focus->hasFocus())
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(focus))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus))
        return !spin->isReadOnly();
    // Custom text controls mark themselves as taking text input.
    return focus->property("zuvoTextInput").toBool();
}

MyApp::MyApp(Box &language, Box &themeMode, QWidget *parent)
    : QWidget(parent)
    , m_languageBox(language)
    , m_themeBox(themeMode)
    , m_router(AppRouters::createRouter(this))
    , m_navigator(m_router->navigator())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_navigator);
    ZuvoSnackBarHost::install(this);
    AppScrollBehavior::install();
    installCachedImageFactories();
    // The picture cache reads its index on its own thread; opened while the splash shows, the
    // first screen's pictures go straight to the network instead of waiting for that read.
    runAfterFirstPaint(this, [] { ImageFileCache::shared(); });

    // Both settings boxes feed one rebuild.
    connect(&m_languageBox, &Box::changed, this, &MyApp::rebuild);
    connect(&m_themeBox, &Box::changed, this, &MyApp::rebuild);
    // A container above the root (the engine's view, a host's holder) can end up with the focus
    // when a control inside lets it go, at any time after a rebuild; and a focused control that
    // is deleted (a loading view replaced by its page) leaves the active window with none.
    // Escape is handled here, so the keyboard comes back.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const bool lost = now ? now != this && now->isAncestorOf(this) : isActiveWindow();
        if (lost && isVisible())
            QTimer::singleShot(0, this, &MyApp::takeFocusIfLost);
    });
    rebuild();
}

void MyApp::rebuild()
{
    const QString language = m_languageBox.get(BoxKey(0u)).toString();
    const bool dark = m_themeBox.get(BoxKey(0u), QVariant(true)).toBool();
    const bool themeChanged = m_built && dark != m_dark;
    QPixmap before;
    if (themeChanged && isVisible())
        before = grab();

    m_language = language;
    m_dark = dark;
    const Qt::LayoutDirection direction = language == QLatin1String("fa") ? Qt::RightToLeft
                                                                          : Qt::LeftToRight;
    // Sheets and dialogs are top-level widgets: they follow the application's direction.
    QApplication::setLayoutDirection(direction);
    setLayoutDirection(direction);
    const bool persian = direction == Qt::RightToLeft;
    QLocale::setDefault(persian ? QLocale(QLocale::Persian, QLocale::Iran)
                                : QLocale(QLocale::English, QLocale::UnitedStates));
    // The toolkit's own dialogs speak the interface language too.
    useToolkitTranslations(persian ? QStringLiteral("fa") : QStringLiteral("en"));
    ThemeController::install(this)->set(dark, language);
    const bool rebuilt = std::exchange(m_built, true);
    if (!before.isNull())
        crossFadeFrom(before);
    // The change usually comes from a control that goes with it (a sheet closing after its
    // choice, a page redrawn in the new language) and takes the keyboard focus along: once that
    // has settled, the root takes the focus back so that Escape goes back at once.
    if (rebuilt)
        QTimer::singleShot(0, this, &MyApp::takeFocusIfLost);
    emit applied();
}

void MyApp::takeFocusIfLost()
{
    const QWidget *focus = window()->focusWidget();
    if (focus != this && !isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

// The theme switch fades the old look out over 200 ms, linearly.
void MyApp::crossFadeFrom(const QPixmap &before)
{
    if (m_fadeAnimation)
        m_fadeAnimation->stop();
    if (!m_fade)
        m_fade = new QLabel(this);
    m_fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setPixmap(before);
    m_fade->setGeometry(rect());
    auto *effect = new QGraphicsOpacityEffect(m_fade);
    m_fade->setGraphicsEffect(effect);
    m_fade->show();
    m_fade->raise();
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    animation->setDuration(kThemeAnimationMs);
    animation->setEasingCurve(QEasingCurve::Linear);
    QPointer<QLabel> fade = m_fade;
    connect(animation, &QVariantAnimation::valueChanged, effect,
            [effect](const QVariant &value) { effect->setOpacity(value.toDouble()); });
    // The effect goes with the fade: a hidden cover keeps nothing of it.
    connect(animation, &QVariantAnimation::finished, this, [fade] {
        if (!fade)
            return;
        fade->hide();
        fade->setGraphicsEffect(nullptr);
    });
    m_fadeAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Escape reaches here when the focused control did not use it (key events travel up the parents),
// so a text field keeps its own Escape.
void MyApp::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        navigateBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MyApp::navigateBack()
{
    if (isTextInputFocused())
        return;
    if (m_router->canPop())
        m_router->pop();
}

} // namespace zuvo
