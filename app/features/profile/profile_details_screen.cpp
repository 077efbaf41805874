/*
 * Shows and edits the signed-in user's account on a scrolling page that follows a shared bloc. The
 * constructor builds the page, subscribes to three slices of the bloc's state and asks for a fresh
 * load; a change then updates the spinner, the user's parts or the error message. The hero and the
 * birthday section are updated in place, while the contact rows are replaced when the user
 * differs. A new interface language replaces the whole frame. The password and contact sheets run
 * as detached coroutines that reach the screen through guarded pointers.
 */
#include "features/profile/profile_details_screen.h"

#include "core/extension/extensions.h"
#include "core/network/api_error_localization.h"
#include "core/utils/clock.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/avatar_picker_sheet.h"
#include "features/profile/widgets/change_password_sheet.h"
#include "features/profile/widgets/contact_edit_sheet.h"
#include "features/profile/widgets/profile_birthday_section.h"
#include "share/account/widgets/profile_widgets.h"

#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

namespace zuvo {

namespace {

} // namespace

// m_lastError and m_lastActionError are initialised from m_bloc, as the parameter has been moved
// from by then. Members are initialised in declaration order, so m_bloc must stay declared before
// both.
ProfileDetailsScreen::ProfileDetailsScreen(UserModel user, std::shared_ptr<ProfileBloc> bloc,
    ProfileDetailsHero::ControllerFactory makeController, QWidget *parent,
    std::shared_ptr<IClock> clock)
    : QWidget(parent)
    , m_routeUser(std::move(user))
    , m_bloc(std::move(bloc))
    , m_lastError(m_bloc->state().error)
    , m_lastActionError(m_bloc->state().actionError)
{
    setObjectName(QStringLiteral("profileDetailsScreen"));
    m_makeController = std::move(makeController);
    // Set before build(), which hands the clock to the birthday section; the spinner too must
    // exist by then, as build() raises it.
    m_clock = clock ? std::move(clock) : SystemClock::instance();
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    m_progress = new ZuvoProgressSpinner(this);
    m_progress->setObjectName(QStringLiteral("profileDetailsProgress"));
    build();
    // Each part follows its own slice of the state.
    m_bloc->selectWith([](const ProfileState &s) { return s.loading && !s.user; }, this,
        [this](bool waiting) {
            m_progress->setVisible(waiting);
            m_progress->raise();
        });
    m_bloc->selectWith(
        [](const ProfileState &s) { return std::tuple(s.user, s.actionLoading); }, this,
        [this](const auto &) { showUser(); });
    m_bloc->selectWith(
        [](const ProfileState &s) { return std::tuple(s.error, s.actionError); }, this,
        [this](const auto &) { showFailure(); });
    // Fetched again after the first frame without the loading state's placeholder.
    QTimer::singleShot(0, this, [this] { m_bloc->add(ProfileRequestEvent { true }); });
}

// Builds a complete new frame and swaps it for the old one, if there is one. m_hero, m_birthday
// and the contact rows point into the new frame afterwards, so pointers taken earlier through the
// accessors go stale.
void ProfileDetailsScreen::build()
{
    // Remembered so that showEvent() can tell whether the texts on the page are still in the
    // current language.
    m_language = StyledCVontext(this).languageCode();
    auto *frame = new QWidget(this);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = StyledCVontext(this).texts().navProfile();
    bar.showBack = true;
    bar.isGlass = true;
    auto *appBar = new ZuvoAppBar(std::move(bar), frame);
    appBar->setObjectName(QStringLiteral("profileDetailsBar"));
    layout->addWidget(appBar);

    auto *scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(22);
    const ProfileState &state = m_bloc->state();
    // The page's parts are this screen's: their callbacks cannot outlive it.
    m_hero = new ProfileDetailsHero(
        shownUser(), state.actionLoading, m_bloc,
        [this] { detach(showAvatarPickerSheet(this, m_bloc), "profile details: avatar"); },
        [this] {
            // The pointer and the repository are passed as parameters because a coroutine keeps
            // its parameters, while captures would go with the temporary lambda.
            detach(
                [](QPointer<ProfileDetailsScreen> s,
                    std::shared_ptr<IProfileRepository> repository) -> QCoro::Task<void> {
                    if (s)
                        co_await showChangePasswordSheet(s, std::move(repository));
                }(this, m_bloc->repository()),
                "profile details: password");
        },
        m_makeController, page);
    column->addWidget(m_hero);
    auto *contacts = new QWidget(page);
    m_contactsHost = new QVBoxLayout(contacts);
    m_contactsHost->setContentsMargins(0, 0, 0, 0);
    m_contactsHost->setSpacing(22);
    column->addWidget(contacts);
    m_birthday
        = new ProfileBirthdaySection(shownUser(), state.actionLoading, m_bloc, m_clock, page);
    column->addWidget(m_birthday);
    column->addSpacing(22);
    column->addStretch(1);
    scroll->setWidget(page);
    layout->addWidget(scroll, 1);

    // Hidden at once, since deleteLater() frees it only when control is back in the event loop.
    if (m_frame) {
        m_frame->hide();
        // Qualified because the local variable layout hides QWidget::layout() here.
        QWidget::layout()->removeWidget(m_frame);
        m_frame->deleteLater();
    }
    m_frame = frame;
    QWidget::layout()->addWidget(frame);
    m_contactsUser.reset();
    rebuildContacts();
    // The new frame was created after the spinner and would cover it.
    m_progress->raise();
}

void ProfileDetailsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Texts and direction follow the interface language; the page is built again for a new one.
    followTheme(this, [this] {
        if (StyledCVontext(this).languageCode() != m_language)
            build();
    });
    // Catches a language that changed before the theme was followed, such as between construction
    // and the first show.
    if (StyledCVontext(this).languageCode() != m_language)
        build();
}

// Returns a reference into the bloc's state or to m_routeUser; copy the user to keep it across a
// state change, as rebuildContacts() does.
const UserModel &ProfileDetailsScreen::shownUser() const
{
    const ProfileState &state = m_bloc->state();
    return state.user ? *state.user : m_routeUser;
}

bool ProfileDetailsScreen::progressShown() const
{
    // isHidden() tells the spinner's own setting; isVisible() would also be false while the screen
    // itself is not shown.
    return !m_progress->isHidden();
}

void ProfileDetailsScreen::showUser()
{
    const bool running = m_bloc->state().actionLoading;
    m_hero->setUser(shownUser(), running);
    m_birthday->setUser(shownUser(), running);
    // A change of actionLoading alone leaves the rows in place.
    if (!m_contactsUser || *m_contactsUser != shownUser())
        rebuildContacts();
}

void ProfileDetailsScreen::showFailure()
{
    const ProfileState &state = m_bloc->state();
    // The failure the page opened with is not news.
    const bool changed = state.error != m_lastError || state.actionError != m_lastActionError;
    // Stored before any return, also when an error clears, so the same failure counts as new if it
    // comes back after a clear.
    m_lastError = state.error;
    m_lastActionError = state.actionError;
    if (!changed)
        return;
    // With both set, the action's failure wins.
    const std::optional<ZuvoException> error = state.actionError ? state.actionError : state.error;
    if (!error)
        return;
    // An action's failure waits until no account action runs; the load failure shows at once.
    if (state.actionError && (state.actionLoading || state.contactActionLoading))
        return;
    const bool fa = isPersian(this);
    const QString message
        = ApiErrorLocalization::localizedMessage(*error, fa, StyledCVontext(this).languageCode());
    // The screen as context cancels the call if it is destroyed first; visibility is tested when
    // the call runs, not now.
    QTimer::singleShot(0, this, [this, message] {
        if (isVisible())
            ZuvoSnackBar(this, message);
    });
}

void ProfileDetailsScreen::rebuildContacts()
{
    const UserModel user = shownUser();
    m_contactsUser = user;
    const AppLocalizations &texts = StyledCVontext(this).texts();
    QWidget *host = m_contactsHost->parentWidget();
    auto *box = new QWidget(host);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    auto notSet = [&](QWidget *parent) {
        auto *text = new ZuvoText(
            texts.profileNotSet(), [](const StyledCVontext &c) { return c.textStyle().label(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, parent);
        text->setObjectName(QStringLiteral("profileNotSet"));
        return text;
    };
    // Value, placeholder and chip switch together: an empty email gives no value, the not-set text
    // and no chip.
    const bool hasEmail = !user.email.isEmpty();
    m_email = new ProfileInfoRow(
        texts.accountEmail(), hasEmail ? std::optional<QString>(user.email) : std::nullopt,
        hasEmail ? nullptr : notSet(box),
        hasEmail ? new ProfileVerifiedChip(user.emailVerified) : nullptr, true,
        [this] { openContact(ProfileContactField::email); },
        box);
    m_email->setObjectName(QStringLiteral("profileEmailRow"));
    column->addWidget(new ProfileDetailSectionCard(std::nullopt, m_email, box));
    // A missing number and an empty one both count as not set. The value is a widget here, so the
    // text argument stays empty.
    const bool hasPhone = user.phoneNumber && !user.phoneNumber->isEmpty();
    m_phone = new ProfileInfoRow(
        texts.profilePhone(), std::nullopt,
        hasPhone
            ? static_cast<QWidget *>(new ProfilePhoneValue(*user.phoneNumber, user.phoneRegion))
            : notSet(box),
        hasPhone ? new ProfileVerifiedChip(user.phoneVerified) : nullptr, false,
        [this] { openContact(ProfileContactField::phone); },
        box);
    m_phone->setObjectName(QStringLiteral("profilePhoneRow"));
    column->addWidget(new ProfileDetailSectionCard(std::nullopt, m_phone, box));
    if (m_contacts)
        m_contacts->deleteLater();
    m_contacts = box;
    m_contactsHost->addWidget(box);
}

void ProfileDetailsScreen::openContact(ProfileContactField field)
{
    detach(
        [](QPointer<ProfileDetailsScreen> self, ProfileContactField f) -> QCoro::Task<void> {
            if (!self)
                co_return;
            co_await showContactEditSheet(self, self->m_bloc, f, self->shownUser());
        }(QPointer<ProfileDetailsScreen>(this), field),
        "profile details: contact");
}

void ProfileDetailsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize hint = m_progress->sizeHint();
    // The spinner is in no layout and is centred by hand: in a width of 800 a hint of 40 gives x =
    // (800 - 40) / 2 = 380.
    m_progress->setGeometry(
        (width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
}

void ProfileDetailsScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted here because the scroll viewport and the page do not fill their own background.
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
