/*
 * Draws the tappable summary card of a user and its loading placeholder. Free functions turn the
 * user and XP models into display strings and a 0 to 1 level share, and the card's methods pass
 * its stored user to them. The constructor builds the labels empty, and refreshTexts fills them
 * there and again on each show. The rank badge and level bar paint themselves from values fixed at
 * construction, so refreshing the texts leaves them as they are. Card and placeholder share one
 * frame painter and one size test, which keeps their outlines alike.
 */
#include "features/profile/widgets/profile_user_card.h"

#include "core/extension/extensions.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "style/app_insets.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace zuvo {

namespace {

// The runtime type of the insets in force decides the size class: the cast gives null for anything
// that isn't LargeInsets, and the caller then uses the smaller sizes.
bool largeInsets(const QWidget *widget)
{
    return dynamic_cast<const LargeInsets *>(&StyledCVontext(widget).insets()) != nullptr;
}

// Opens a painter on the card itself, so it may only be called from that card's paintEvent.
void paintCardFrame(QWidget *card)
{
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(card);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-pixel border inside the widget. On a card 100 wide the path
    // runs from 0.5 to 99.5 and the stroke covers 0 to 100; without it the outer half would be
    // clipped.
    shape.addRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(shape, ctx.colors().surface());
    p.setPen(QPen(ctx.colors().border(), 1));
    p.drawPath(shape);
}

// The round level badge: the rank above "LVL".
class LevelBadge : public QWidget
{
public:
    // The size is fixed and square, so the ellipse is a circle, and the fonts and text bands can
    // be taken as shares of the height.
    LevelBadge(QString rank, int diameter, QWidget *parent)
        : QWidget(parent)
        , m_rank(std::move(rank))
    {
        setObjectName(QStringLiteral("profileLevelBadge"));
        setFixedSize(diameter, diameter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        QLinearGradient fill(0, 0, width(), height());
        fill.setColorAt(0, ctx.colors().primary());
        fill.setColorAt(1, ctx.colors().accent());
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()));
        p.setPen(Qt::white);
        QFont big = font();
        big.setPixelSize(height() * 0.3);
        big.setBold(true);
        // A long rank shrinks to the ring's inner width instead of being cut by its edge.
        const qreal room = width() * 0.78;
        const qreal wide = QFontMetricsF(big).horizontalAdvance(m_rank);
        // At diameter 54 the font starts at 16 pixels and the room is 42.12, so a rank measuring
        // 60 wide drops to int(16 * 42.12 / 60) = 11. Shrinking stops at 6 pixels.
        if (wide > room)
            big.setPixelSize(std::max(6, int(big.pixelSize() * room / wide)));
        QFont small = font();
        small.setPixelSize(height() * 0.17);
        small.setBold(true);
        // The bands are placed by share of the height. At 54 the rank is centred between about 8.6
        // and 31.3, and the short label between about 30.2 and 44.3.
        const QRectF upper(0, height() * 0.16, width(), height() * 0.42);
        const QRectF lower(0, height() * 0.56, width(), height() * 0.26);
        p.setFont(big);
        p.drawText(upper, Qt::AlignCenter, m_rank);
        p.setFont(small);
        p.drawText(lower, Qt::AlignCenter, StyledCVontext(this).texts().profileLevelShort());
    }

private:
    QString m_rank;
};

// The 8-pixel level bar; it fills from the reading start.
class UserCardLevelBar : public QWidget
{
public:
    UserCardLevelBar(qreal share, QWidget *parent)
        : QWidget(parent)
        , m_share(share)
    {
        setObjectName(QStringLiteral("profileLevelBar"));
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        p.setPen(Qt::NoPen);
        p.setBrush(ctx.colors().border());
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // The empty track is already painted, so a share of zero shows just that.
        if (m_share <= 0)
            return;
        // With a width of 200 and a share of 0.25 the fill covers 0 to 50, or 150 to 200 when the
        // layout runs right to left.
        QRectF done(0, 0, width() * m_share, height());
        if (layoutDirection() == Qt::RightToLeft)
            done.moveRight(width());
        p.setBrush(ctx.colors().primary());
        p.drawRoundedRect(done, 4, 4);
    }

private:
    qreal m_share;
};

// Makes a label that stays on one line and starts empty; refreshTexts supplies its text.
ZuvoText *cardText(ZuvoText::StyleOf style, ZuvoText::ColorOf color, QWidget *parent)
{
    auto *text = new ZuvoText(QString(), std::move(style), std::move(color), parent);
    text->setWordWrap(false);
    return text;
}

} // namespace

// A level total of zero or less counts as 1, which avoids dividing by zero. 150 of 400 gives
// 0.375, 450 of 400 is held at 1, and a negative amount gives 0.
qreal profileLevelProgress(const XpModel &xp)
{
    const qreal total = xp.levelTotalXp <= 0 ? 1 : qreal(xp.levelTotalXp);
    return std::clamp(qreal(xp.currentLevelXp) / total, qreal(0), qreal(1));
}

QString profileNameText(const UserModel &user, const QWidget *context)
{
    return user.username.isEmpty() ? StyledCVontext(context).texts().appName() : user.username;
}

// Needs both the premium flag and an end date; if either is missing the free member text is used.
// The date is only printed, not compared with the current time.
QString profileMembershipText(const UserModel &user, const QWidget *context)
{
    const StyledCVontext ctx(context);
    if (!user.isPremium || !user.premiumUntil)
        return ctx.texts().profileFreeMember();
    return ctx.texts().profilePremiumUntil().arg(ctx.getLocalDateTime(user.premiumUntil));
}

QString profileLevelText(const XpModel &xp, const QWidget *context)
{
    return StyledCVontext(context).texts().profileLevel().arg(xp.currentRank);
}

// Prints the raw numbers without the clamping used for the bar, so 450 of 400 reads "450/400 XP"
// beside a full bar.
QString profileXpText(const XpModel &xp)
{
    return QString::number(xp.currentLevelXp) + QLatin1Char('/') + QString::number(xp.levelTotalXp)
        + QStringLiteral(" XP");
}

// Amount and rank go in through one arg call, so a percent marker inside the rank's name is not
// taken for a placeholder.
QString profileRemainingText(const XpModel &xp, const QWidget *context)
{
    return StyledCVontext(context).texts().profileXpToNextLevel().arg(
        QString::number(xp.xpRemaining), xp.nextRank);
}

// The order matters at the end: the loop over the children reaches only widgets that already
// exist, so a child added after it would take clicks away from the card. Sizes, icon colour and
// content direction are read once here and do not change with a later refresh.
ProfileUserCard::ProfileUserCard(
    UserModel user, std::function<void(const UserModel &)> onTap, QWidget *parent)
    : QWidget(parent)
    , m_user(std::move(user))
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("profileUserCard"));
    setCursor(Qt::PointingHandCursor);
    const StyledCVontext ctx(parent ? parent : this);
    const bool large = largeInsets(parent ? parent : this);
    // The card itself runs left to right with the chevron at its left edge; its content follows
    // the interface direction.
    setLayoutDirection(Qt::LeftToRight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->setSpacing(12);
    ZuvoSvgOptions chevron;
    chevron.size = 20;
    chevron.color = ctx.colors().textSecondary();
    auto *arrow = new ZuvoSvg(QStringLiteral("assets/icons/arrow_down.svg"), chevron, this);
    arrow->setObjectName(QStringLiteral("profileCardChevron"));
    outer->addWidget(arrow, 0, Qt::AlignVCenter);
    auto *content = new QWidget(this);
    // Set explicitly, as the content would otherwise inherit the card's left to right direction.
    // The level bar inherits it from here and uses it to choose the side it fills from.
    content->setLayoutDirection(ctx.getLocaleDirection());
    outer->addWidget(content, 1);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    m_avatar = new ZuvoUserAvatar(m_user.avatarUrl, large ? 118 : 64, true, content);
    m_avatar->setObjectName(QStringLiteral("profileCardAvatar"));
    top->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    // This stretch and its twin after the membership line centre the two texts vertically beside
    // the avatar.
    names->addStretch(1);
    m_name = cardText([](const StyledCVontext &c) { return c.textStyle().title(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, content);
    m_name->setObjectName(QStringLiteral("profileCardName"));
    names->addWidget(m_name);
    m_membership = cardText([](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, content);
    m_membership->setObjectName(QStringLiteral("profileCardMembership"));
    names->addWidget(m_membership);
    names->addStretch(1);
    top->addLayout(names, 1);
    column->addLayout(top);

    auto *levelRow = new QHBoxLayout;
    levelRow->setSpacing(12);
    m_badge = new LevelBadge(m_user.xp.currentRank, large ? 64 : 54, content);
    levelRow->addWidget(m_badge);
    auto *levelColumn = new QVBoxLayout;
    levelColumn->setSpacing(6);
    auto *heading = new QHBoxLayout;
    m_level = cardText([](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, content);
    m_level->setObjectName(QStringLiteral("profileCardLevel"));
    heading->addWidget(m_level);
    heading->addStretch(1);
    m_xp = cardText([](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, content);
    m_xp->setObjectName(QStringLiteral("profileCardXp"));
    heading->addWidget(m_xp);
    levelColumn->addLayout(heading);
    levelColumn->addWidget(new UserCardLevelBar(progress(), content));
    m_remaining = cardText([](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, content);
    m_remaining->setObjectName(QStringLiteral("profileCardRemaining"));
    levelColumn->addWidget(m_remaining);
    levelRow->addLayout(levelColumn, 1);
    column->addLayout(levelRow);

    // Taps anywhere on the card, its children included, reach the card.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Has to come after all five labels are created, because refreshTexts uses each without a null
    // check.
    refreshTexts();
}

QString ProfileUserCard::nameText() const
{
    return profileNameText(m_user, this);
}

QString ProfileUserCard::membershipText() const
{
    return profileMembershipText(m_user, this);
}

QString ProfileUserCard::levelText() const
{
    return profileLevelText(m_user.xp, this);
}

QString ProfileUserCard::xpText() const
{
    return profileXpText(m_user.xp);
}

QString ProfileUserCard::remainingText() const
{
    return profileRemainingText(m_user.xp, this);
}

// Looks the strings up again through the card's current context on every call, so a changed
// language shows without rebuilding the labels.
void ProfileUserCard::refreshTexts()
{
    m_name->setText(nameText());
    m_membership->setText(membershipText());
    m_level->setText(levelText());
    m_xp->setText(xpText());
    m_remaining->setText(remainingText());
}

// Does nothing when no callback was given. The callback receives a reference to the card's own
// copy of the user, valid only as long as the card lives.
void ProfileUserCard::tap()
{
    if (m_onTap)
        m_onTap(m_user);
}

// Language or parent may have changed since construction, so the texts are set again whenever the
// card is shown, as well as on the changes followTheme reports.
void ProfileUserCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { refreshTexts(); });
    refreshTexts();
}

void ProfileUserCard::paintEvent(QPaintEvent *)
{
    paintCardFrame(this);
}

void ProfileUserCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt delivers the release to the widget where the press began, even if the pointer has left
    // it. The bounds check lets a user cancel a tap by dragging off the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        tap();
}

// ---------------------------------------------------------------------------------------------

ProfileUserCardShimmer::ProfileUserCardShimmer(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profileUserCardShimmer"));
    const bool large = largeInsets(parent ? parent : this);
    // These sizes, like the margins and spacings below, repeat those of the real card. Change them
    // together, or the placeholder and the card will differ in height.
    const int avatar = large ? 118 : 64;
    const int badge = large ? 64 : 54;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    // A radius of half the side makes the box a circle, for example 32 for the 64-pixel avatar.
    top->addWidget(new ZuvoShimmerBox(avatar, avatar, avatar / 2.0, this));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    lines->addStretch(1);
    lines->addWidget(new ZuvoShimmerBox(120, 18, 6, this));
    lines->addWidget(new ZuvoShimmerBox(80, 14, 6, this));
    lines->addStretch(1);
    top->addLayout(lines, 1);
    column->addLayout(top);
    auto *levelRow = new QHBoxLayout;
    levelRow->setSpacing(12);
    levelRow->addWidget(new ZuvoShimmerBox(badge, badge, badge / 2.0, this));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(6);
    bars->addWidget(new ZuvoShimmerBox(std::nullopt, 14, 6, this));
    // Same height and corner radius as the real level bar, 8 and 4.
    bars->addWidget(new ZuvoShimmerBox(std::nullopt, 8, 4, this));
    bars->addWidget(new ZuvoShimmerBox(140, 12, 6, this));
    levelRow->addLayout(bars, 1);
    column->addLayout(levelRow);
}

void ProfileUserCardShimmer::paintEvent(QPaintEvent *)
{
    paintCardFrame(this);
}

} // namespace zuvo
