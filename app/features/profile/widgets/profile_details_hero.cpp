/*
 * Shows the head of the profile details: avatar, name, level and stats, with an edit form for
 * username, first and last name below. Edits, availability answers and new user data all end in
 * onAnyFieldChanged(), which derives the field error, the spinner and the save button from the
 * current state. Saving sends only the changed fields to the ProfileBloc, and the result returns
 * through setUser(). The header and stats are replaced when the user changes, while the form's
 * widgets live as long as the hero and only have their text set.
 */
#include "features/profile/widgets/profile_details_hero.h"

#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "features/profile/widgets/profile_detail_parts.h"
#include "features/profile/widgets/profile_stats_panel.h"
#include "features/profile/widgets/profile_user_card.h"
#include "share/account/bloc/profile_bloc.h"
#include "style/app_insets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace zuvo {

namespace {

// The form factor is read from the runtime type of the theme's insets, not from the widget's own
// width.
bool largeForm(const QWidget *widget)
{
    return dynamic_cast<const LargeInsets *>(&StyledCVontext(widget).insets()) != nullptr;
}

// The level ring: the rank in bold above the caption, on an accent circle.
class LevelRing : public QWidget
{
public:
    LevelRing(const QString &rank, qreal progress, int diameter, QWidget *parent)
        : QWidget(parent)
        , m_rank(rank)
        , m_progress(progress)
    {
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        const QRectF r = QRectF(rect()).adjusted(ringInset, ringInset, -ringInset, -ringInset);
        // The track is a full faint circle; the progress arc is drawn over it with the same
        // rectangle and stroke, so it covers the track exactly.
        QColor track = ctx.colors().accent();
        track.setAlphaF(0.2);
        p.setPen(QPen(track, ringStroke));
        p.drawEllipse(r);
        p.setPen(QPen(ctx.colors().accent(), ringStroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 90 * 16 and going negative fills clockwise from the top: a progress of 0.25 gives
        // -1440, a quarter turn.
        p.drawArc(r, 90 * 16, -qRound(360 * 16 * m_progress));
        // The rank ends on this line and the caption starts on it, so the caption's rectangle
        // below has to use the same 0.58.
        const qreal rankBottom = height() * 0.58;
        const auto [rankFont, room] = fittedRank(rankBottom);
        p.setFont(rankFont);
        p.setPen(ctx.colors().textPrimary());
        // A name too long even at the smallest size ends in an ellipsis inside the ring.
        p.drawText(QRectF(0, 0, width(), rankBottom), Qt::AlignHCenter | Qt::AlignBottom,
            QFontMetricsF(rankFont).elidedText(m_rank, Qt::ElideRight, room));
        QFont small = font();
        // A diameter of 64 gives a 10-pixel caption and 54 gives 9, which is also the floor.
        small.setPixelSize(qMax(9, height() / 6));
        p.setFont(small);
        p.setPen(ctx.colors().textSecondary());
        p.drawText(QRectF(0, height() * 0.58, width(), height() * 0.3),
            Qt::AlignHCenter | Qt::AlignTop, StyledCVontext(this).texts().profileLevelShort());
    }

private:
    static constexpr qreal ringInset = 3;
    static constexpr qreal ringStroke = 5;

    // The rank in bold, shrunk (down to 6 pixels, as the profile card's badge) as far as it takes
    // for its whole line, ending at `bottom`, to lie inside the ring rather than be cut by it; and
    // the width the ring leaves that line.
    std::pair<QFont, qreal> fittedRank(qreal bottom) const
    {
        // The radius of the free area, up to the inner edge of the stroke: with a diameter of 64
        // it is 32 - 3 - 2.5 = 26.5.
        const qreal inner = width() / 2.0 - ringInset - ringStroke / 2;
        const qreal centre = height() / 2.0;
        QFont bold = font();
        bold.setBold(true);
        qreal room = 0;
        // Tries sizes from a quarter of the height downwards and stops at the first that fits.
        // When none does, the font and room of size 6 remain, and the caller shortens the text to
        // that room.
        for (int size = height() / 4; size >= 6; --size) {
            bold.setPixelSize(size);
            const QFontMetricsF metrics(bold);
            const qreal top = bottom - metrics.height();
            const qreal reach = std::max(std::abs(top - centre), std::abs(bottom - centre));
            // The clamp at zero keeps the root real when the line reaches beyond the circle; the
            // room is then 0.
            room = 2 * std::sqrt(std::max(0.0, inner * inner - reach * reach));
            if (metrics.horizontalAdvance(m_rank) <= room)
                break;
        }
        return { bold, room };
    }

    QString m_rank;
    qreal m_progress;
};

// The level bar, 8 high.
class DetailsLevelBar : public QWidget
{
public:
    DetailsLevelBar(qreal progress, QWidget *parent)
        : QWidget(parent)
        , m_progress(progress)
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        QColor track = ctx.colors().accent();
        track.setAlphaF(0.18);
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        QRectF fill(rect());
        fill.setWidth(fill.width() * m_progress);
        // The bar fills from the reading side: 200 wide at 0.25, the 50-pixel fill starts at 0, or
        // at 150 when laid out right to left.
        if (layoutDirection() == Qt::RightToLeft)
            fill.moveRight(width());
        p.setBrush(ctx.colors().accent());
        p.drawRoundedRect(fill, 4, 4);
    }

private:
    qreal m_progress;
};

} // namespace

ProfileDetailsHero::ProfileDetailsHero(UserModel user, bool saving,
    std::shared_ptr<ProfileBloc> bloc, std::function<void()> openAvatarPicker,
    std::function<void()> openPassword, ControllerFactory makeController, QWidget *parent)
    : QWidget(parent)
    , m_user(std::move(user))
    , m_saving(saving)
    , m_bloc(std::move(bloc))
    , m_openAvatarPicker(std::move(openAvatarPicker))
    , m_makeController(std::move(makeController))
    , m_username(new TextEditingController(this))
    , m_firstName(new TextEditingController(this))
    , m_lastName(new TextEditingController(this))
{
    setObjectName(QStringLiteral("profileDetailsHero"));
    // A caller may supply its own factory; otherwise each controller is made with the default
    // debounce and answer timeout and is owned by the hero.
    if (!m_makeController)
        m_makeController = [](const QString &current, QObject *owner) {
            return new UsernameAvailabilityController(current, false, nullptr,
                UsernameAvailabilityController::defaultDebounce,
                UsernameAvailabilityController::defaultAnswerTimeout, owner);
        };
    // The editors are filled before their signals are connected further down, because the handler
    // uses the field, the spinner row and the save button, which do not exist yet.
    m_username->setText(m_user.username);
    m_firstName->setText(m_user.firstName);
    m_lastName->setText(m_user.lastName);

    const AppLocalizations &texts = AppLocalizations::forPersian(isPersian(parent ? parent : this));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *headerHost = new QWidget(this);
    m_headerHost = new QVBoxLayout(headerHost);
    m_headerHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(headerHost);

    auto *line = new QWidget(this);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("heroDivider"));
    // A plain QWidget paints its palette's Window colour only when it fills its own background.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    QColor accent = StyledCVontext(parent ? parent : this).colors().accent();
    accent.setAlphaF(0.35);
    pal.setColor(QPalette::Window, accent);
    line->setPalette(pal);
    column->addWidget(line);

    column->addWidget(new ZuvoText(
        texts.profileEditInformation(),
        [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); }, profilePrimaryColor,
        this));
    column->addWidget(
        new ZuvoText(texts.profileUpdateNamesHint(), profileCaptionStyle, profileMutedColor, this));

    auto *names = new QHBoxLayout;
    names->setSpacing(8);
    ZuvoTextFieldConfig first;
    first.controller = m_firstName;
    first.labelText = texts.accountFirstName();
    auto *firstField = new ZuvoTextField(std::move(first), this);
    firstField->setObjectName(QStringLiteral("profileFirstName"));
    ZuvoTextFieldConfig last;
    last.controller = m_lastName;
    last.labelText = texts.accountLastName();
    auto *lastField = new ZuvoTextField(std::move(last), this);
    lastField->setObjectName(QStringLiteral("profileLastName"));
    names->addWidget(firstField, 1);
    names->addWidget(lastField, 1);
    column->addLayout(names);

    ZuvoTextFieldConfig name;
    name.controller = m_username;
    name.labelText = texts.accountUsername();
    QPointer<ProfileDetailsHero> self(this);
    name.onChanged = [self](const QString &text) {
        // The controller is looked up at each keystroke rather than captured, because
        // makeAvailability() replaces it when the stored username changes.
        if (self && self->m_availability)
            self->m_availability->onUsernameChanged(text);
    };
    m_usernameField = new ZuvoTextField(std::move(name), this);
    m_usernameField->setObjectName(QStringLiteral("profileUsername"));
    // The username reads left to right in either interface language.
    m_usernameField->setLayoutDirection(Qt::LeftToRight);
    column->addWidget(m_usernameField);

    m_spinnerRow = new QWidget(this);
    auto *spinner = new QHBoxLayout(m_spinnerRow);
    spinner->setContentsMargins(0, 0, 0, 0);
    spinner->addWidget(new ZuvoProgressSpinner(ZuvoProgressSpinnerConfig::small(), m_spinnerRow));
    spinner->addStretch(1);
    column->addWidget(m_spinnerRow);

    ZuvoContainedButtonConfig save;
    save.text = texts.profileSaveChanges();
    save.height = 48;
    save.width = std::numeric_limits<qreal>::infinity();
    save.onPressed = [self] {
        if (self)
            self->submit();
    };
    m_save = new ZuvoContainedButton(std::move(save), this);
    m_save->setObjectName(QStringLiteral("profileSave"));
    column->addWidget(m_save);

    ZuvoContainedButtonConfig password;
    password.text = texts.accountChangePassword();
    password.height = 48;
    password.isGlass = true;
    password.width = std::numeric_limits<qreal>::infinity();
    password.onPressed = std::move(openPassword);
    auto *passwordButton = new ZuvoContainedButton(std::move(password), this);
    passwordButton->setObjectName(QStringLiteral("profileChangePassword"));
    column->addWidget(passwordButton);

    auto *statsHost = new QWidget(this);
    m_statsHost = new QVBoxLayout(statsHost);
    m_statsHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(statsHost);

    // From here on each edit refreshes the form. The controller is made next and the form
    // refreshed last, so the first state already takes the username check into account.
    for (TextEditingController *editor : { m_username, m_firstName, m_lastName })
        connect(editor, &TextEditingController::textChanged, this, [this] { onAnyFieldChanged(); });
    makeAvailability(m_user.username);
    rebuildHeader();
    onAnyFieldChanged();
}

ProfileDetailsHero::~ProfileDetailsHero()
{
    if (m_availability) {
        // The callback goes first, so that disposing cannot call back into a hero being destroyed.
        // The disposal is detached because a destructor cannot wait for it.
        m_availability->setChangeCallback({});
        detach(m_availability->dispose(), "profile details: username check");
    }
}

void ProfileDetailsHero::makeAvailability(const QString &username)
{
    // The old controller is silenced before it is replaced; a late answer about the previous name
    // would otherwise refresh the form.
    if (m_availability) {
        m_availability->setChangeCallback({});
        detach(m_availability->dispose(), "profile details: username check");
        m_availability->deleteLater();
    }
    m_availability = m_makeController(username, this);
    m_availabilityBase = username;
    QPointer<ProfileDetailsHero> self(this);
    m_availability->setChangeCallback([self] {
        if (self)
            self->onAnyFieldChanged();
    });
    // Started only once the callback is in place, so that a status change caused by this first
    // name also reaches the form.
    m_availability->onUsernameChanged(username);
}

void ProfileDetailsHero::setUser(const UserModel &user, bool saving)
{
    // Compared before m_user is overwritten. Only these four fields touch the editors: a reload
    // that brings nothing but new XP redraws the header and leaves unsaved typing alone.
    const bool identityChanged = user.id != m_user.id || user.username != m_user.username
        || user.firstName != m_user.firstName || user.lastName != m_user.lastName;
    const bool changed = user != m_user;
    m_user = user;
    m_saving = saving;
    if (identityChanged)
        syncFromUser();
    if (changed)
        rebuildHeader();
    // Runs even when the user is equal, since the saving flag alone changes the button.
    onAnyFieldChanged();
}

// Expects m_user to hold the new values already: each setText() can trigger onAnyFieldChanged(),
// which compares the editors with m_user.
void ProfileDetailsHero::syncFromUser()
{
    // Only differing editors are set, so an editor that already matches keeps its cursor.
    if (m_username->text() != m_user.username)
        m_username->setText(m_user.username);
    if (m_firstName->text() != m_user.firstName)
        m_firstName->setText(m_user.firstName);
    if (m_lastName->text() != m_user.lastName)
        m_lastName->setText(m_user.lastName);
    // The controller is tied to the name it was made with. A change of case alone, "Sara" to
    // "sara", keeps it; another name needs a new one.
    if (m_user.username.toLower() != m_availabilityBase.toLower())
        makeAvailability(m_user.username);
}

bool ProfileDetailsHero::usernameChanged() const
{
    // Blanks around the name and letter case do not count, so " Sara " against a stored "sara" is
    // no change and is not sent.
    return m_username->text().trimmed().toLower() != m_user.username.trimmed().toLower();
}

bool ProfileDetailsHero::hasChanges() const
{
    return usernameChanged() || m_firstName->text().trimmed() != m_user.firstName.trimmed()
        || m_lastName->text().trimmed() != m_user.lastName.trimmed();
}

bool ProfileDetailsHero::namesFilled() const
{
    // Both names are required, so a user stored without a last name cannot save a new username
    // until one is entered.
    return !m_firstName->text().trimmed().isEmpty() && !m_lastName->text().trimmed().isEmpty();
}

bool ProfileDetailsHero::canSave() const
{
    if (!namesFilled() || !hasChanges() || m_saving)
        return false;
    // The user's own name needs no check, so a change of first or last name can be saved whatever
    // the controller's status is.
    if (!usernameChanged())
        return true;
    if (!m_availability || m_availability->status() == UsernameCheckStatus::checking)
        return false;
    return m_availability->canUseUsername(m_username->text());
}

std::optional<QString> ProfileDetailsHero::usernameFieldError() const
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    // An empty name is reported before the change test, so it shows as invalid even when the
    // stored username is empty too.
    if (m_username->text().trimmed().isEmpty())
        return texts.apiErrorInvalidUsername();
    if (!usernameChanged() || !m_availability)
        return std::nullopt;
    switch (m_availability->status()) {
    case UsernameCheckStatus::taken:
        return texts.apiErrorUsernameTaken();
    case UsernameCheckStatus::invalid:
        return texts.apiErrorInvalidUsername();
    case UsernameCheckStatus::idle:
        return texts.accountWaitForUsernameCheck();
    // No error for these two: the spinner row already shows a running check, and an available name
    // needs no message.
    case UsernameCheckStatus::checking:
    case UsernameCheckStatus::available:
        break;
    }
    return std::nullopt;
}

bool ProfileDetailsHero::checkingShown() const
{
    // isHidden() reports the row's own flag, whereas isVisible() would also be false while a
    // parent is not shown.
    return m_spinnerRow && !m_spinnerRow->isHidden();
}

void ProfileDetailsHero::onAnyFieldChanged()
{
    m_usernameField->setErrorText(usernameFieldError());
    m_spinnerRow->setHidden(
        !m_availability || m_availability->status() != UsernameCheckStatus::checking);
    const bool allowed = canSave();
    // Starting from the present config keeps the text, size and press handler; only the status and
    // the gradient are changed.
    ZuvoContainedButtonConfig config = m_save->config();
    // Saving is tested first because canSave() is false during a save, and the button would
    // otherwise look disabled instead of loading.
    config.status = m_saving ? ZuvoContainedStatus::loading
        : allowed            ? ZuvoContainedStatus::Default
                             : ZuvoContainedStatus::disable;
    config.isGradient = allowed && !m_saving;
    m_save->setConfig(std::move(config));
}

void ProfileDetailsHero::submit()
{
    // Checked again at the press, since the state may have moved on since the button was last
    // drawn.
    if (!canSave())
        return;
    const QString username = m_availability->submitUsername(m_username->text());
    const QString first = m_firstName->text().trimmed();
    const QString last = m_lastName->text().trimmed();
    // Fields that did not change stay unset in the event: editing only the first name from "Ali"
    // to "Reza" sends firstName alone.
    ProfileUpdateEvent event;
    if (usernameChanged())
        event.username = username;
    if (first != m_user.firstName.trimmed())
        event.firstName = first;
    if (last != m_user.lastName.trimmed())
        event.lastName = last;
    // The save's own completion, so a concurrent account action cannot end its wait.
    QPointer<ProfileDetailsHero> self(this);
    event.completion = [self](std::optional<ZuvoException> error) {
        // A failed save shows nothing from here; the success message is the only thing this
        // completion adds.
        if (error || !self)
            return;
        // The message waits for the next turn of the event loop, after the completion has
        // returned. With self as the context, the timer is dropped if the hero is destroyed, and
        // the visibility test skips a page that is no longer shown.
        QTimer::singleShot(0, self, [self] {
            if (self && self->isVisible())
                ZuvoSnackBar(self, StyledCVontext(self).texts().profileUpdated());
        });
    };
    m_bloc->add(std::move(event));
}

QString ProfileDetailsHero::titleText() const
{
    return profileNameText(m_user, this);
}

QString ProfileDetailsHero::membershipText() const
{
    return profileMembershipText(m_user, this);
}

void ProfileDetailsHero::rebuildHeader()
{
    // The parent, when there is one, supplies the form factor and the level texts.
    const QWidget *textContext = parentWidget() ? parentWidget() : this;
    const bool large = largeForm(textContext);
    QWidget *host = m_headerHost->parentWidget();
    auto *header = new QWidget(host);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    const int avatarSize = large ? 118 : 64;
    auto *avatarBox = new QWidget(header);
    auto *avatar = new ZuvoUserAvatar(m_user.avatarUrl, avatarSize, true, avatarBox);
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    // The avatar may ask for more than its nominal size, so the box takes the larger of the two on
    // each axis and nothing is clipped.
    const QSize drawn = avatar->sizeHint().expandedTo(QSize(avatarSize, avatarSize));
    avatarBox->setFixedSize(drawn);
    avatar->setGeometry(QRect(QPoint(0, 0), drawn));
    // Created after the avatar in the same box, so it is stacked above it.
    auto *badge = new ZuvoContainedButton(
        [this] {
            ZuvoContainedButtonConfig c;
            c.startIcon = QStringLiteral("assets/icons/camera.svg");
            c.iconSize = 14;
            c.width = 28;
            c.height = 28;
            c.borderRadius = 14;
            c.onPressed = m_openAvatarPicker;
            return c;
        }(),
        avatarBox);
    badge->setObjectName(QStringLiteral("profileAvatarBadge"));
    // Sits in the bottom corner on the trailing side: for a box of 64 by 64 that is (36, 36), or
    // (0, 36) when laid out right to left.
    badge->setGeometry(
        layoutDirection() == Qt::RightToLeft ? 0 : drawn.width() - 28, drawn.height() - 28, 28, 28);
    // Clicks on the picture itself arrive through eventFilter(); the badge has its own press
    // handler, and both open the same picker.
    avatar->installEventFilter(this);
    avatar->setCursor(Qt::PointingHandCursor);
    row->addWidget(avatarBox, 0, Qt::AlignTop);

    auto *textColumn = new QVBoxLayout;
    textColumn->setSpacing(2);
    m_title = new ZuvoText(
        titleText(), [](const StyledCVontext &c) { return c.textStyle().title(); },
        profilePrimaryColor, header);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("profileTitle"));
    textColumn->addWidget(m_title);
    m_membership = new ZuvoText(membershipText(), profileCaptionStyle, profileMutedColor, header);
    m_membership->setObjectName(QStringLiteral("profileMembership"));
    textColumn->addWidget(m_membership);
    textColumn->addSpacing(6);

    auto *level = new QHBoxLayout;
    level->setSpacing(10);
    // Computed once, so the ring and the bar show the same share.
    const qreal progress = profileLevelProgress(m_user.xp);
    level->addWidget(new LevelRing(m_user.xp.currentRank, progress, large ? 64 : 54, header));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(4);
    auto *line = new QHBoxLayout;
    line->addWidget(new ZuvoText(profileLevelText(m_user.xp, textContext), profileCaptionStyle,
        profilePrimaryColor, header));
    line->addStretch(1);
    line->addWidget(
        new ZuvoText(profileXpText(m_user.xp), profileCaptionStyle, profilePrimaryColor, header));
    bars->addLayout(line);
    auto *bar = new DetailsLevelBar(progress, header);
    bar->setObjectName(QStringLiteral("profileLevelBar"));
    bars->addWidget(bar);
    bars->addWidget(new ZuvoText(profileRemainingText(m_user.xp, textContext), profileCaptionStyle,
        profileMutedColor, header));
    level->addLayout(bars, 1);
    textColumn->addLayout(level);
    row->addLayout(textColumn, 1);

    // Deleted from the event loop and not here, because a click inside the old header may still be
    // on the call stack.
    if (m_header)
        m_header->deleteLater();
    m_header = header;
    m_headerHost->addWidget(header);

    if (m_stats)
        m_stats->deleteLater();
    m_stats = new ProfileStatsPanel(m_user, m_statsHost->parentWidget());
    m_stats->setObjectName(QStringLiteral("profileStats"));
    m_statsHost->addWidget(m_stats);
}

bool ProfileDetailsHero::eventFilter(QObject *watched, QEvent *event)
{
    // The avatar is recognised by its object name, so the name set in rebuildHeader() has to match
    // this one. The release is consumed when the picker opens; without a picker it takes its
    // normal way.
    if (event->type() == QEvent::MouseButtonRelease
        && watched->objectName() == QLatin1String("profileAvatar") && m_openAvatarPicker) {
        m_openAvatarPicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProfileDetailsHero::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(StyledCVontext(this).colors().surface());
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

} // namespace zuvo
