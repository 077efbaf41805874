/*
 * Draws and runs the sheet that replaces the account password, from the typed texts to the
 * repository's answer. The button calls submit(), which checks the three inputs locally and, if
 * they pass, starts runSubmit() as a detached coroutine. Both record their outcome in m_busy and
 * m_error and then call render(), the one place that copies this state into the widgets. Success
 * ends the sheet through the close callback, and showChangePasswordSheet() turns that into its own
 * result and a notice on the page.
 */
#include "features/profile/widgets/change_password_sheet.h"

#include "core/extension/extensions.h"
#include "core/network/api_error_localization.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "share/account/data/repository/profile_repository.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/profile_widgets.h"
#include "style/control_styles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

// Matches a single permitted character. The pattern is static, so it is built once and shared by
// passwordAllowed() and the formatters of the three fields.
const QRegularExpression &allowedCharacter()
{
    static const QRegularExpression pattern(QStringLiteral("[a-zA-Z0-9@!#$%^&*_.]"));
    return pattern;
}

} // namespace

QString ChangePasswordSheetBody::passwordAllowed(const QString &text)
{
    return allowOnly(allowedCharacter())(QString(), text);
}

// The order decides which message wins: a mismatch is reported before a short password. For
// instance "abcdefg" typed twice passes the first two checks and fails the third, as 7 is below 8.
// Only the new password is measured; the current one merely has to be non-empty.
std::optional<QString> ChangePasswordSheetBody::clientValidate(
    const QString &current, const QString &next, const QString &confirm, bool persian)
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian);
    if (current.isEmpty() || next.isEmpty() || confirm.isEmpty())
        return texts.passwordFillAllFields();
    if (next != confirm)
        return texts.apiErrorPasswordMismatch();
    if (next.size() < 8)
        return texts.accountPasswordTooShort();
    return std::nullopt;
}

ChangePasswordSheetBody::ChangePasswordSheetBody(std::shared_ptr<IProfileRepository> repository,
    std::function<void(bool)> close, QWidget *parent)
    : QWidget(parent)
    , m_repository(std::move(repository))
    , m_close(std::move(close))
    , m_current(new TextEditingController(this))
    , m_new(new TextEditingController(this))
    , m_confirm(new TextEditingController(this))
{
    setObjectName(QStringLiteral("changePasswordSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    auto *handle = new QWidget(this);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(ZuvoBottomSheetStyle::standard().handleSize);
    column->addWidget(handle, 0, Qt::AlignHCenter);
    m_title = makePlainText(this, LoginTextRole::greeting);
    column->addWidget(m_title);
    m_intro = makePlainText(this, LoginTextRole::secondary);
    m_intro->setWordWrap(true);
    column->addWidget(m_intro);
    for (TextEditingController *controller : { m_current, m_new, m_confirm }) {
        ZuvoTextFieldConfig config;
        config.controller = controller;
        config.labelText = QString();
        config.isPassword = true;
        config.textDirection = Qt::LeftToRight;
        config.inputFormatters = { allowOnly(allowedCharacter()) };
        auto *field = new ZuvoTextField(config, this);
        m_fields << field;
        column->addWidget(field);
    }
    // Holds the place between the fields and the button where render() puts the error banner.
    m_errorHost = new QVBoxLayout;
    column->addLayout(m_errorHost);
    ZuvoContainedButtonConfig button;
    button.height = 48;
    button.width = std::numeric_limits<qreal>::infinity();
    button.isGradient = true;
    button.onPressed = [this] { submit(); };
    m_submit = new ZuvoContainedButton(button, this);
    column->addWidget(m_submit);
    // Comes last because it writes to the title, the fields and the button created above.
    render();
}

bool ChangePasswordSheetBody::persian() const
{
    return isPersian(this);
}

void ChangePasswordSheetBody::submit()
{
    // One request at a time: a press while an answer is pending is dropped.
    if (m_busy)
        return;
    if (auto message
        = clientValidate(m_current->text(), m_new->text(), m_confirm->text(), persian())) {
        m_error = message;
        return render();
    }
    m_busy = true;
    m_error.reset();
    render();
    detach(runSubmit(this), "ChangePasswordSheet");
}

// Static with a QPointer because the coroutine can outlive the widget; after the await, self may
// be used only behind the null check.
QCoro::Task<void> ChangePasswordSheetBody::runSubmit(QPointer<ChangePasswordSheetBody> self)
{
    // This copy keeps the repository alive across the await even if the sheet and its m_repository
    // are destroyed meanwhile.
    std::shared_ptr<IProfileRepository> repository = self->m_repository;
    const EmptyDataState result = co_await repository->changePassword(
        self->m_current->text(), self->m_new->text(), self->m_confirm->text());
    // A result after the sheet closed is ignored.
    if (!self)
        co_return;
    self->m_busy = false;
    if (result.isSuccess()) {
        // The loading look is cleared before the close callback, and self is not touched after it.
        self->render();
        if (self->m_close)
            self->m_close(true);
        co_return;
    }
    self->m_error = ApiErrorLocalization::localizedMessage(
        result.error(), self->persian(), StyledCVontext(self).languageCode());
    self->render();
}

void ChangePasswordSheetBody::render()
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian());
    m_title->setText(texts.accountChangePassword());
    m_intro->setText(texts.passwordIntro());
    setFieldLabel(m_fields[0], texts.passwordCurrent());
    setFieldLabel(m_fields[1], texts.passwordNew());
    setFieldLabel(m_fields[2], texts.passwordConfirmNew());
    const QString error = m_error.value_or(QString());
    // The banner is rebuilt only when the text differs, so a render for a theme change leaves it
    // alone. An empty string stands for no error.
    if (error != m_shownError) {
        m_shownError = error;
        replaceProfileBanner(m_errorHost, this, error);
    }
    // Starting from the current config keeps the height, gradient and press handler set in the
    // constructor.
    ZuvoContainedButtonConfig button = m_submit->config();
    button.text = texts.passwordUpdate();
    button.status = m_busy ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default;
    m_submit->setConfig(button);
}

void ChangePasswordSheetBody::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF box(rect());
    // The shape reaches 16 below the widget, so its lower rounded corners are clipped and the
    // bottom edge looks square. At a height of 400 they lie between 400 and 416.
    shape.addRoundedRect(box.adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, c.colors().surface());
    // The handle is a plain widget that only reserves space in the layout; its bar is painted
    // here, at its geometry.
    if (auto *handle = findChild<QWidget *>(QStringLiteral("sheetHandle"))) {
        QPainterPath bar;
        const qreal radius = ZuvoBottomSheetStyle::standard().handleRadius;
        bar.addRoundedRect(QRectF(handle->geometry()), radius, radius);
        painter.fillPath(bar, c.colors().border());
    }
}

void ChangePasswordSheetBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { render(); });
    render();
}

QCoro::Task<bool> showChangePasswordSheet(
    QWidget *context, std::shared_ptr<IProfileRepository> repository)
{
    ZuvoSheetBuilder builder = [repository](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        QPointer<ZuvoBottomSheet> guard(sheet);
        return new ChangePasswordSheetBody(repository, [guard](bool changed) {
            if (guard)
                guard->close(changed);
        });
    };
    // The page can be destroyed while the sheet is open, so the raw context pointer is not used
    // after the await.
    QPointer<QWidget> page(context);
    const std::optional<bool> changed
        = co_await showZuvoModalBottomSheet<bool>(context, std::move(builder), 0.7, 0.9, 0.3);
    // The notice goes to the page: the sheet is hidden by the time it would show.
    if (changed == true && page)
        ZuvoSnackBar(page, StyledCVontext(page).texts().passwordUpdated());
    // A sheet that ends without a result gives an empty optional, which counts as not changed.
    co_return changed.value_or(false);
}

} // namespace zuvo
