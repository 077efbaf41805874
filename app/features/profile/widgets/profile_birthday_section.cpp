/*
 * Shows the date of birth with the yearly gift button, or a button to set the date when there is
 * none, inside one titled card. The card is rebuilt as a whole when the user, the busy flag or the
 * interface language differs from what was last drawn. Button presses start detached coroutines
 * that hold the section through a QPointer, since the widget can be destroyed while a sheet or a
 * request is open. A claim goes to the ProfileBloc as an event, and its completion decides between
 * the congratulations and an error message.
 */
#include "features/profile/widgets/profile_birthday_section.h"

#include "core/extension/extensions.h"
#include "core/utils/async_primitives.h"
#include "core/utils/detach.h"
#include "core/utils/json_read.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/profile/widgets/birthday_sheets.h"
#include "features/profile/widgets/profile_detail_rows.h"
#include "share/account/bloc/profile_bloc.h"
#include "share/calendar/utils/date_only.h"

#include <QEvent>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

} // namespace

ProfileBirthdaySection::ProfileBirthdaySection(UserModel user, bool busy,
    std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_user(std::move(user))
    , m_busy(busy)
    , m_bloc(std::move(bloc))
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("profileBirthdaySection"));
    m_host = new QVBoxLayout(this);
    m_host->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

bool ProfileBirthdaySection::hasDob(const UserModel &user)
{
    return user.dateOfBirth && !user.dateOfBirth->trimmed().isEmpty();
}

// The service's two flags must both be set on top of a stored date: canClaim true with showButton
// false still gives no button.
bool ProfileBirthdaySection::canClaim(const UserModel &user)
{
    return hasDob(user) && user.birthdayGift && user.birthdayGift->canClaim
        && user.birthdayGift->showButton;
}

QString ProfileBirthdaySection::formatDob(const QString &text, const QWidget *context)
{
    // ISO text such as "1990-05-17" parses directly. Text that QDate rejects gets a second try as
    // a date-time, of which only the day is kept.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        if (const std::optional<QDateTime> moment = json::parseDateTime(text))
            date = moment->date();
    }
    if (!date.isValid())
        return text;
    return StyledCVontext(context).getLocalDateOnly(
        dateOnlyFromYmd(date.year(), date.month(), date.day()));
}

QString ProfileBirthdaySection::rewardLabel(const QString &option, bool persian)
{
    // Matching ignores case, so "Xp" and "xp" both give "XP", while an unknown option comes back
    // with its own casing.
    const QString kind = option.toLower();
    if (kind == QLatin1String("xp"))
        return QStringLiteral("XP");
    if (kind == QLatin1String("subscription"))
        return AppLocalizations::forPersian(persian).birthdaySubscription();
    return option;
}

void ProfileBirthdaySection::setUser(const UserModel &user, bool busy)
{
    // Equal input keeps the present card, so the row and button pointers handed out earlier stay
    // valid across repeated updates.
    if (user == m_user && busy == m_busy)
        return;
    m_user = user;
    m_busy = busy;
    rebuild();
}

void ProfileBirthdaySection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Texts and dates follow the interface language.
    followTheme(this, [this] {
        if (StyledCVontext(this).languageCode() != m_language)
            rebuild();
    });
    // The language may have changed between the last rebuild and this show, so it is compared here
    // as well as in the callback.
    if (StyledCVontext(this).languageCode() != m_language)
        rebuild();
}

void ProfileBirthdaySection::rebuild()
{
    m_language = StyledCVontext(this).languageCode();
    const AppLocalizations &texts = StyledCVontext(this).texts();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The branches below fill only some of these again. Cleared first, the others do not keep
    // pointing into the card that is about to be deleted.
    m_dobRow = nullptr;
    m_setButton = nullptr;
    m_claimButton = nullptr;
    QPointer<ProfileBirthdaySection> self(this);
    auto button = [&](const QString &text, std::function<void()> press) {
        ZuvoContainedButtonConfig config;
        config.text = text;
        config.size = ZuvoContainedSize::medium;
        config.width = std::numeric_limits<qreal>::infinity();
        config.status = m_busy ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default;
        config.onPressed = std::move(press);
        return new ZuvoContainedButton(config, box);
    };
    if (!hasDob(m_user)) {
        m_setButton = button(texts.birthdaySet(), [self] {
            if (self)
                self->onSetBirthday();
        });
        m_setButton->setObjectName(QStringLiteral("setBirthdayButton"));
        column->addWidget(m_setButton);
    } else {
        m_dobRow = new ProfileInfoRow(texts.birthdayDateOfBirth(),
            formatDob(*m_user.dateOfBirth, this), nullptr, nullptr, false, {}, box);
        m_dobRow->setObjectName(QStringLiteral("profileDobRow"));
        column->addWidget(m_dobRow);
        if (canClaim(m_user)) {
            m_claimButton = button(texts.birthdayClaimGift(), [self] {
                if (self)
                    self->onClaim();
            });
            m_claimButton->setObjectName(QStringLiteral("claimBirthdayGiftButton"));
            column->addWidget(m_claimButton);
        }
    }
    auto *card = new ProfileDetailSectionCard(texts.birthdaySection(), box, this);
    // The old card is hidden at once so that it does not show beside the new one, but deleted only
    // from the event loop, because a rebuild may run inside a press of one of its own buttons.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = card;
    m_host->addWidget(card);
}

namespace {

// The holder's reload refreshes the section; the sheet's answer is not needed here.
QCoro::Task<void> runSetBirthday(QPointer<ProfileBirthdaySection> self,
    std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock)
{
    if (self)
        co_await showSetBirthdaySheet(self, std::move(bloc), std::move(clock));
}

// The parameters are taken by value so that the coroutine owns them after onClaim() has returned.
QCoro::Task<void> runBirthdayClaim(QPointer<ProfileBirthdaySection> self, QStringList options,
    std::shared_ptr<ProfileBloc> bloc, std::shared_ptr<IClock> clock)
{
    const std::optional<QString> choice = co_await showClaimBirthdayGiftModal(self, options);
    if (!choice || !self)
        co_return;
    // Tied to this claim's own end, not to whichever action clears the running flag first.
    auto ended = std::make_shared<AsyncEvent>();
    // The outer optional tells whether the completion has run, the inner one holds its error: an
    // empty outer value means no answer yet, an empty inner value means success.
    auto done = std::make_shared<std::optional<std::optional<ZuvoException>>>();
    ProfileClaimBirthdayGiftEvent event;
    event.reward = *choice;
    event.completion = [ended, done](std::optional<ZuvoException> error) {
        *done = std::move(error);
        // Set only after the result is stored, since the waiting coroutine reads it once it
        // resumes.
        ended->set();
    };
    bloc->add(std::move(event));
    co_await ended->wait();
    // The section may have gone during the request, so it is checked again before it serves as the
    // context of a dialog or message.
    if (!self || !done->has_value())
        co_return;
    const std::optional<ZuvoException> error = **done;
    if (!error) {
        co_await showBirthdayCongrats(
            self, ProfileBirthdaySection::rewardLabel(*choice, isPersian(self)), clock);
        co_return;
    }
    ZuvoSnackBar(self, error->getLocalizations(StyledCVontext(self).languageCode()));
}

} // namespace

void ProfileBirthdaySection::onSetBirthday()
{
    if (m_busy)
        return;
    detach(runSetBirthday(this, m_bloc, m_clock), "birthday: set date");
}

void ProfileBirthdaySection::onClaim()
{
    if (m_busy || !m_user.birthdayGift)
        return;
    // A copy, because setUser() may replace m_user while the gift modal is open.
    const QStringList options = m_user.birthdayGift->options;
    if (options.isEmpty())
        return;
    detach(runBirthdayClaim(this, options, m_bloc, m_clock), "birthday: claim");
}

} // namespace zuvo
