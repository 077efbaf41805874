/*
 * Collects a new ticket and sends it through the shared state holder, whose answers drive the
 * screen. The entered values live in two text controllers, an optional category and a path list,
 * and not in the controls, so the controls can be thrown away and rebuilt in another language.
 * Changes to those values and to the loading flag end in render, which copies them into the
 * controls and picks the submit button's state. Submitting adds an event and returns at once.
 * Success comes back as a created ticket's id, which is announced before the route is popped, and
 * a failure shows as a snack bar over the kept form.
 */
#include "features/tickets/create_ticket_screen.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text_field.h"
#include "features/tickets/widgets/ticket_category_picker.h"
#include "features/tickets/widgets/ticket_texts.h"
#include "routers/app_navigator.h"
#include "share/tickets/bloc/ticket_bloc.h"
#include "style/app_gradient_colors.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {
constexpr int kFieldGap = 32;
constexpr int kFormMargin = 24;
constexpr int kFootPadding = 16;
} // namespace

CreateTicketScreen::CreateTicketScreen(
    std::shared_ptr<TicketBloc> bloc, TicketAttachmentPicker::Picker picker, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_picker(std::move(picker))
    , m_subject(new TextEditingController(this))
    , m_message(new TextEditingController(this))
{
    setObjectName(QStringLiteral("CreateTicketScreen"));
    // Typing has to reach render because the submit button's state depends on both texts.
    connect(m_subject, &TextEditingController::textChanged, this, &CreateTicketScreen::render);
    connect(m_message, &TextEditingController::textChanged, this, &CreateTicketScreen::render);
    // An earlier creation on this holder is none of this form's business: cleared before the
    // selections below take their first look.
    m_bloc->add(TicketClearCreateStateEvent {});
    m_bloc->select(&TicketState::createLoading, this, [this](bool) { render(); });
    // A cleared error arrives as an empty value and shows nothing.
    m_bloc->select(&TicketState::createError, this, [this](const TicketError &error) {
        if (error)
            ZuvoSnackBar(this, ticketErrorText(this, *error));
    });
    // Selects just the id, because that is all the handler needs to announce the ticket.
    m_bloc->selectWith(
        [](const TicketState &s) {
            return s.createdTicket ? std::optional<QString>(s.createdTicket->id) : std::nullopt;
        },
        this,
        [this](const std::optional<QString> &createdId) {
            if (!createdId || m_finished)
                return;
            // Set before the signal and the pop, so a further change of the id while the form is
            // leaving cannot announce a ticket or pop a route a second time.
            m_finished = true;
            emit ticketCreated(*createdId);
            if (AppNavigator *navigator = AppNavigator::of(this))
                navigator->pop();
        });
}

void CreateTicketScreen::showEvent(QShowEvent *event)
{
    // The form stays in the stack while the settings above it switch the language.
    followTheme(this, [this] { ensureBuilt(); });
    ensureBuilt();
    QWidget::showEvent(event);
}

// The controls are made once the screen sits in the themed tree, where its language is known,
// and made again in another language; what the user entered lives outside them.
void CreateTicketScreen::ensureBuilt()
{
    const QString language = StyledCVontext(this).languageCode();
    // Showing the screen again in the same language keeps the existing controls, along with their
    // focus and scroll position.
    if (m_built && language == m_builtLanguage)
        return;
    if (m_built) {
        // The old layout must go first: a widget holds one layout, and Qt would refuse the new one
        // while the old is still set. Deleting the direct child widgets then takes everything
        // nested in them too.
        delete layout();
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    }
    m_built = true;
    m_builtLanguage = language;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ZuvoAppBarConfig bar;
    bar.title = StyledCVontext(this).texts().ticketCreateTicket();
    bar.titleGradient = AppGradientColors::blue();
    bar.showBack = true;
    m_appBar = new ZuvoAppBar(bar, this);
    layout->addWidget(m_appBar);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_form = new QWidget;
    m_form->setAutoFillBackground(false);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(kFormMargin, kFormMargin, kFormMargin, kFormMargin);
    form->setSpacing(kFieldGap);

    const QString categoryLabel = StyledCVontext(this).texts().ticketSelectCategoryOptional();
    // Created with no value even on a rebuild, since the render call at the end puts the held
    // category back. The attachment picker below starts empty for the same reason.
    m_category = new TicketCategoryPicker(
        std::nullopt,
        [this](TicketCategory category) {
            m_categoryValue = category;
            render();
        },
        categoryLabel, m_form);
    form->addWidget(m_category);

    ZuvoTextFieldConfig subject;
    subject.controller = m_subject;
    subject.labelText = StyledCVontext(this).texts().ticketSubject();
    subject.maxLines = 1;
    // The formatter limits typing with the same constant the validator checks, so the two must
    // keep sharing it.
    subject.inputFormatters = { ZuvoInputFormatters::lengthLimit(kSubjectLimit) };
    subject.validator = [this](const QString &text) { return validateSubject(this, text); };
    m_subjectField = new ZuvoTextField(subject, m_form);
    form->addWidget(m_subjectField);

    ZuvoTextFieldConfig message;
    message.controller = m_message;
    message.labelText = StyledCVontext(this).texts().ticketMessage();
    message.maxLines = 6;
    m_messageField = new ZuvoTextField(message, m_form);
    form->addWidget(m_messageField);

    m_attachments = new TicketAttachmentPicker(
        {}, [this](QStringList list) { setAttachmentList(std::move(list)); }, true, m_picker,
        m_form);
    form->addWidget(m_attachments);
    form->addStretch();
    m_scroll->setWidget(m_form);
    layout->addWidget(m_scroll, 1);

    // The foot bar stays below the scrolling form, so the form never hides under it.
    auto *foot = new QWidget(this);
    auto *footLayout = new QVBoxLayout(foot);
    footLayout->setContentsMargins(kFormMargin, kFootPadding, kFormMargin, kFootPadding);
    ZuvoContainedButtonConfig submitConfig;
    submitConfig.text = StyledCVontext(this).texts().ticketSubmitTicket();
    submitConfig.width = std::numeric_limits<qreal>::infinity();
    submitConfig.size = ZuvoContainedSize::large;
    submitConfig.onPressed = [this] { submit(); };
    m_submit = new ZuvoContainedButton(submitConfig, foot);
    footLayout->addWidget(m_submit);
    layout->addWidget(foot);

    // Brings the fresh controls in line with the held category, the attachments and a creation
    // that may already be running.
    render();
}

CreateTicketScreen::~CreateTicketScreen() = default;

std::optional<QString> CreateTicketScreen::validateSubject(
    const QWidget *context, const QString &text)
{
    // Spaces at the ends do not count: a subject of three spaces is reported as required, and 50
    // characters followed by two spaces still pass.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return StyledCVontext(context).texts().ticketSubjectIsRequired();
    if (ZuvoInputFormatters::characterCount(trimmed) > kSubjectLimit)
        return StyledCVontext(context).texts().ticketSubjectTooLong();
    return std::nullopt;
}

// A subject is needed, plus a message or an attachment. The subject "Login" with one file and no
// message passes, and with a message of blanks and no file it does not. The subject's length is
// not looked at here, which is why submit also runs the field's validator.
bool CreateTicketScreen::canSubmit() const
{
    return !m_subject->text().trimmed().isEmpty()
        && (!m_message->text().trimmed().isEmpty() || !m_attachmentList.isEmpty());
}

void CreateTicketScreen::setCategory(TicketCategory category)
{
    m_categoryValue = category;
    render();
}

// Both the picker's callback and outside callers come through here, and render then writes the
// list back to the picker, so the held list stays the one that counts.
void CreateTicketScreen::setAttachmentList(QStringList attachments)
{
    m_attachmentList = std::move(attachments);
    render();
}

void CreateTicketScreen::submit()
{
    // Also checked here because submit is public and can be called without the button, before the
    // controls exist or during a running creation.
    if (!m_built || m_bloc->state().createLoading || !canSubmit())
        return;
    // A result from the validator is the error text, so having one stops the sending.
    if (m_subjectField->validate())
        return;
    const QString message = m_message->text().trimmed();
    if (message.isEmpty() && m_attachmentList.isEmpty()) {
        ZuvoSnackBar(this, StyledCVontext(this).texts().ticketMessageOrAttachmentRequired());
        return;
    }
    TicketCreateSubmitEvent event;
    event.subject = m_subject->text().trimmed();
    // With no category chosen the field stays unset instead of carrying a default.
    if (m_categoryValue)
        event.category = ticket_category::apiValue(*m_categoryValue);
    // A blank message is left unset, so a ticket can consist of a subject and attachments alone.
    if (!message.isEmpty())
        event.message = message;
    event.attachmentPaths = m_attachmentList;
    m_bloc->add(event);
}

void CreateTicketScreen::render()
{
    // The constructor's selections and early controller changes arrive before the first show, when
    // the controls are still null. ensureBuilt calls render again once they exist.
    if (!m_built)
        return;
    const bool busy = m_bloc->state().createLoading;
    // Locks the fields while the creation runs, so the form keeps matching what was sent. The
    // submit button sits outside the form and gets its own state below.
    m_form->setEnabled(!busy);
    m_attachments->setPickerEnabled(!busy);
    m_attachments->setAttachments(m_attachmentList);
    m_category->setValue(m_categoryValue);
    // Loading is tested first, because a form being sent usually still satisfies canSubmit and
    // would otherwise show a pressable button.
    m_submit->setStatus(busy ? ZuvoContainedStatus::loading
            : canSubmit()    ? ZuvoContainedStatus::Default
                             : ZuvoContainedStatus::disable);
}

void CreateTicketScreen::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
