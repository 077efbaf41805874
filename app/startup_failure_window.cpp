#include "startup_failure_window.h"

#include "core/db/box_value.h"
#include "core/extension/extensions.h"
#include "core/utils/ltr_text_isolate.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "style/control_styles.h"
#include "style/theme_controller.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace zuvo {

namespace {

QColor startupFailurePrimaryText(const StyledCVontext &c)
{
    return c.colors().textPrimary();
}

} // namespace

StartupFailure StartupFailure::from(const std::exception_ptr &error)
{
    StartupFailure failure;
    try {
        std::rethrow_exception(error);
    } catch (const BoxError &e) {
        failure.error = e.message();
        failure.cause = e.cause();
        failure.path = e.path();
        failure.reason = e.reason();
    } catch (const std::exception &e) {
        failure.error = QString::fromUtf8(e.what());
    } catch (...) {
        failure.error = QStringLiteral("unknown error");
    }
    return failure;
}

QString startupFailureMessage(const StartupFailure &failure, const QString &language)
{
    const bool fa = language != QLatin1String("en");
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    // The path stands on a line of its own and reads left to right there in a Persian message
    // too, so a long one wraps without the sentence's words between its pieces; the reason keeps
    // its own direction.
    const QString path = asLtrIsolate(failure.path);
    // Zero-width non-joiners (U+200C) are written as escapes so that they stay visible in review.
    switch (failure.cause) {
    case BoxError::Cause::fileAccess: {
        const QString reason = failure.reason.isEmpty()
            ? QString()
            : QStringLiteral(" (") + bidiIsolated(failure.reason) + QLatin1Char(')');
        return texts.startupFileUnusable().arg(path, reason);
    }
    case BoxError::Cause::heldElsewhere:
        return texts.startupDataHeldElsewhere().arg(path);
    case BoxError::Cause::other:
        break;
    }
    return texts.startupFailedWithError().arg(bidiIsolated(failure.error));
}

StartupFailureWindow::StartupFailureWindow(
    const StartupFailure &failure, const QString &language, bool dark)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // The process ends with the failure's report once this closes, with the failure's exit code.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(QStringLiteral("zuvo"));
    const bool fa = language != QLatin1String("en");
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);
    const QString shownLanguage = fa ? QStringLiteral("fa") : language;
    ThemeController::install(this)->set(dark, shownLanguage);
    const StartupFailureStyle &style = StartupFailureStyle::standard();
    resize(style.windowSize);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style.padding);
    column->setSpacing(style.gap);
    m_title = new ZuvoText(
        texts.startupFailedTitle(), [](const StyledCVontext &c) { return c.textStyle().title(); },
        startupFailurePrimaryText, this);
    m_title->setWordWrap(true);
    column->addWidget(m_title);
    m_message = new ZuvoText(
        startupFailureMessage(failure, shownLanguage),
        [](const StyledCVontext &c) { return c.textStyle().body(); }, startupFailurePrimaryText,
        this);
    m_message->setWordWrap(true);
    // The path is there to be copied into a file manager or a terminal.
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_message);
    column->addStretch(1);

    ZuvoContainedButtonConfig close;
    close.text = texts.close();
    close.size = ZuvoContainedSize::medium;
    close.fitContent = true;
    close.onPressed = [this] { this->close(); };
    m_close = new ZuvoContainedButton(close, this);
    column->addWidget(m_close, 0, Qt::AlignTrailing);
    // Return or Space closes it too, as the one thing to do here.
    m_close->setFocus();
}

void StartupFailureWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void StartupFailureWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    emit closed();
}

} // namespace zuvo
