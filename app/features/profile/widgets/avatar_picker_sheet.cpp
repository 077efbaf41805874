/*
 * Shows the choices for a new profile picture and turns them into ProfileBloc events; results come
 * back through the bloc's changed signal. A tile click adds a slug event, and the gallery button
 * adds an upload event once the file dialog has returned a file. A bloc change runs
 * onBlocChanged(), which may close the sheet and then calls render(), and render() rebuilds the
 * avatar area only when its key differs. showAvatarPickerSheet() requests the default avatars
 * before it opens the sheet, since the body itself does not load them.
 */
#include "features/profile/widgets/avatar_picker_sheet.h"

#include "core/desktop/file_picker.h"
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "share/account/widgets/login_widgets.h"
#include "share/account/widgets/profile_widgets.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <limits>

namespace zuvo {

namespace {

constexpr int kRingGap = 4;

} // namespace

DefaultAvatarTile::DefaultAvatarTile(DefaultAvatarModel avatar, bool selected, bool enabled,
    std::function<void(const QString &)> choose, QWidget *parent)
    : QWidget(parent)
    , m_avatar(std::move(avatar))
    , m_selected(selected)
    , m_enabled(enabled)
    , m_choose(std::move(choose))
{
    setObjectName(QStringLiteral("defaultAvatarTile"));
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setMinimumSize(64, 72);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_picture = new ZuvoUserAvatar(m_avatar.url, 56, false, this);
    // Clicks on the picture must reach the tile, because mouseReleaseEvent() there makes the
    // choice.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DefaultAvatarTile::tap()
{
    // The tile already chosen sends its choice again.
    if (m_enabled && m_choose)
        m_choose(m_avatar.slug);
}

// A press that is dragged off the tile and released outside it chooses nothing.
void DefaultAvatarTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

void DefaultAvatarTile::resizeEvent(QResizeEvent *)
{
    const int side = qMin(width(), height());
    // A tile of 64 by 72 has side 64, which leaves 64 - 2 * 7 = 50 pixels for the picture.
    const int inner = side - 2 * (kRingGap + 3);
    // Centred at the size the avatar takes, which may be smaller than the room inside the ring.
    QRect picture(0, 0, inner, inner);
    // The minimum is applied last, so it wins if the room inside the ring is smaller.
    picture.setSize(
        picture.size().boundedTo(m_picture->maximumSize()).expandedTo(m_picture->minimumSize()));
    picture.moveCenter(rect().center());
    m_picture->setGeometry(picture);
}

void DefaultAvatarTile::paintEvent(QPaintEvent *)
{
    const StyledCVontext c(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = m_selected ? 2.5 : 1.0;
    const QColor ring = m_selected ? QColor::fromRgba(0xFFFF3D9A)
        : c.isDarkMode()           ? QColor::fromRgba(0xFF2E2E38)
                                   : QColor::fromRgba(0xFFBDBDBD);
    // The pen is centred on the outline, so the diameter shrinks by one stroke to keep the ring
    // inside the widget. A selected tile of 72 gets a circle of 69.5 with 1.25 pixels, half the
    // stroke, free on each side.
    const qreal side = qMin(width(), height()) - stroke;
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    painter.setPen(QPen(ring, stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

AvatarPickerSheetBody::AvatarPickerSheetBody(std::shared_ptr<ProfileBloc> bloc, PickerLookup picker,
    std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_picker(std::move(picker))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("avatarPickerSheet"));
    // Only the lookup is kept; runPick() calls it at each pick, so the sheet holds no picker
    // pointer of its own.
    if (!m_picker)
        m_picker = installedFilePicker;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_title = makePlainText(this, LoginTextRole::greeting);
    column->addWidget(m_title);
    ZuvoContainedButtonConfig gallery;
    gallery.height = 48;
    gallery.width = std::numeric_limits<qreal>::infinity();
    gallery.isGradient = true;
    gallery.onPressed = [this] { pickFromGallery(); };
    m_gallery = new ZuvoContainedButton(gallery, this);
    column->addWidget(m_gallery);
    m_section = makePlainText(this, LoginTextRole::title);
    column->addWidget(m_section);
    m_area = new QVBoxLayout;
    column->addLayout(m_area, 1);
    column->addStretch(1);
    // Starting from the current state keeps an error left by an earlier action from counting as a
    // change.
    m_lastActionLoading = m_bloc->state().actionLoading;
    m_lastActionError = m_bloc->state().actionError;
    connect(m_bloc.get(), &BlocBase::changed, this, [this] { onBlocChanged(); });
    render();
}

bool AvatarPickerSheetBody::persian() const
{
    return isPersian(this);
}

QList<DefaultAvatarTile *> AvatarPickerSheetBody::tiles() const
{
    // Only the area shown now: a replaced one may wait for deletion.
    return m_areaContent ? m_areaContent->findChildren<DefaultAvatarTile *>()
                         : QList<DefaultAvatarTile *>();
}

// An error kept from an earlier load gives no text while a new load runs. The text is also part of
// the area key, so a change of language rebuilds the error line.
QString AvatarPickerSheetBody::avatarsErrorText() const
{
    const ProfileState &s = m_bloc->state();
    if (s.avatarsLoading || !s.avatarsError)
        return QString();
    return s.avatarsError->getLocalizations(StyledCVontext(this).languageCode());
}

// Closing needs two calls: one sees actionLoading true and sets m_sawActionLoading, a later one
// sees it false with no error. A failed action clears the flag and leaves the sheet open for
// another try. If an action was already running when the sheet was built, its end alone does not
// close it.
void AvatarPickerSheetBody::onBlocChanged()
{
    const ProfileState &s = m_bloc->state();
    if (s.actionLoading != m_lastActionLoading || s.actionError != m_lastActionError) {
        // Closes once an action ran and ended without error, its reload included.
        if (m_sawActionLoading && !s.actionLoading && !s.actionError && !m_closed) {
            // Set before the call so that a change arriving during m_close() cannot close twice.
            // m_close() must not delete this body before it returns, because the members are still
            // used below.
            m_closed = true;
            if (m_close)
                m_close();
        }
        m_sawActionLoading = s.actionLoading;
        m_lastActionLoading = s.actionLoading;
        m_lastActionError = s.actionError;
    }
    render();
}

void AvatarPickerSheetBody::pickFromGallery()
{
    if (m_bloc->state().actionLoading)
        return;
    detach(runPick(this), "AvatarPickerSheet: gallery");
}

// Static with a QPointer, because the body may be deleted while the dialog is open. Up to the
// co_await the pointer needs no check: a QCoro task starts at once, inside pickFromGallery().
// After it, self must be tested before use.
QCoro::Task<void> AvatarPickerSheetBody::runPick(QPointer<AvatarPickerSheetBody> self)
{
    IFilePicker *picker = self->m_picker ? self->m_picker() : nullptr;
    if (!picker)
        co_return;
    FilePickRequest request;
    request.label = QStringLiteral("Images");
    request.extensions = { QStringLiteral("bmp"), QStringLiteral("gif"), QStringLiteral("jpeg"),
        QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("webp") };
    const QStringList files = co_await picker->pickFiles(request);
    // A file chosen after the sheet was dismissed is not sent.
    if (!self || self->m_closed || files.isEmpty() || files.first().isEmpty())
        co_return;
    self->m_bloc->add(ProfileUploadAvatarEvent { files.first(), {} });
}

// Texts and the button status are set on each call, while the area below is compared by key first.
void AvatarPickerSheetBody::render()
{
    const AppLocalizations &texts = AppLocalizations::forPersian(persian());
    const ProfileState &s = m_bloc->state();
    m_title->setText(texts.avatarChange());
    m_section->setText(texts.avatarDefaults());
    ZuvoContainedButtonConfig gallery = m_gallery->config();
    gallery.text = texts.avatarFromGallery();
    gallery.status = s.actionLoading ? ZuvoContainedStatus::loading : ZuvoContainedStatus::Default;
    m_gallery->setConfig(gallery);

    // The area is rebuilt only when what it shows changes.
    QString key = s.avatarsLoading ? QStringLiteral("loading")
        : s.avatarsError           ? QStringLiteral("error:") + avatarsErrorText()
                                   : QStringLiteral("grid");
    // Tiles take their enabled state only when constructed, so the start and end of an action must
    // change the key. With slug a chosen and avatars a and b loaded, the key reads grid|free|a|a,
    // then a's url, |b and b's url.
    key += s.actionLoading ? QStringLiteral("|busy") : QStringLiteral("|free");
    key += QStringLiteral("|")
        + (s.user ? s.user->avatarDefaultSlug.value_or(QString()) : QString());
    for (const DefaultAvatarModel &avatar : s.defaultAvatars)
        key += QStringLiteral("|") + avatar.slug + avatar.url;
    if (key == m_areaKey)
        return;
    m_areaKey = key;
    if (m_areaContent) {
        // Hidden at once so it takes no room beside its replacement. The delayed deletion keeps a
        // tile alive that may still be handling its click.
        m_areaContent->hide();
        m_areaContent->deleteLater();
    }
    m_areaContent = new QWidget(this);
    m_area->addWidget(m_areaContent);
    if (s.avatarsLoading) {
        auto *box = new QVBoxLayout(m_areaContent);
        box->setContentsMargins(0, 24, 0, 24);
        box->addWidget(new ZuvoProgressSpinner(m_areaContent), 0, Qt::AlignCenter);
        return;
    }
    if (s.avatarsError) {
        auto *box = new QVBoxLayout(m_areaContent);
        box->setContentsMargins(0, 0, 0, 0);
        auto *line = makePlainText(m_areaContent, LoginTextRole::error);
        line->setWordWrap(true);
        line->setText(avatarsErrorText());
        box->addWidget(line);
        return;
    }
    auto *grid = new QGridLayout(m_areaContent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // Empty both without a user and for a user with no default avatar; the s.user test below keeps
    // the first case from matching an empty slug.
    const QString current = s.user ? s.user->avatarDefaultSlug.value_or(QString()) : QString();
    for (int i = 0; i < s.defaultAvatars.size(); ++i) {
        const DefaultAvatarModel &avatar = s.defaultAvatars[i];
        auto *tile = new DefaultAvatarTile(
            avatar, s.user && current == avatar.slug, !s.actionLoading,
            [this](const QString &slug) {
                // Capturing this is sound because the tile is a descendant of the body and cannot
                // outlive it.
                m_bloc->add(ProfileSetAvatarSlugEvent { slug, {} });
            },
            m_areaContent);
        grid->addWidget(tile, i / 4, i % 4);
    }
    // Equal stretch on all four columns keeps tiles a quarter wide even when the first row is not
    // full.
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column, 1);
}

void AvatarPickerSheetBody::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The shape runs 16 pixels past the bottom edge, so its lower round corners are clipped and
    // only the top ones show.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    painter.fillPath(shape, StyledCVontext(this).colors().surface());
}

void AvatarPickerSheetBody::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] {
        // The key holds nothing about the theme, so it is cleared to force a rebuild of the area.
        m_areaKey.clear();
        render();
    });
    render();
}

QCoro::Task<void> showAvatarPickerSheet(QWidget *context, std::shared_ptr<ProfileBloc> bloc)
{
    bloc->add(ProfileLoadDefaultAvatarsEvent {});
    ZuvoSheetBuilder builder = [bloc](ZuvoBottomSheet *sheet, QScrollArea *) -> QWidget * {
        // The action may end after the sheet has gone, so the close callback checks a guarded
        // pointer.
        QPointer<ZuvoBottomSheet> guard(sheet);
        return new AvatarPickerSheetBody(bloc, {}, [guard] {
            if (guard)
                guard->dismiss();
        });
    };
    co_await showZuvoModalBottomSheetValue(context, std::move(builder), 0.4, 0.9, 0.3);
}

} // namespace zuvo
