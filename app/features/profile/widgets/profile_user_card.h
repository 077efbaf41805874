#pragma once
// The user card of the profile tab and its loading placeholder.
#include "core/model/user_response_model.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoText;
class ZuvoUserAvatar;

// The share of the level bar: current over total XP, a total of zero or less counting as 1,
// limited to 0..1.
qreal profileLevelProgress(const XpModel &xp);

// The lines the card and the details page's header both show of a user, in the context's
// language: the username (the app's name without one), the membership, the level, the XP of
// the level and what is left of it.
QString profileNameText(const UserModel &user, const QWidget *context);
QString profileMembershipText(const UserModel &user, const QWidget *context);
QString profileLevelText(const XpModel &xp, const QWidget *context);
QString profileXpText(const XpModel &xp);
QString profileRemainingText(const XpModel &xp, const QWidget *context);

// Avatar, name, membership line and level row; one tap target that hands over its user.
class ProfileUserCard : public QWidget
{
    Q_OBJECT
public:
    ProfileUserCard(
        UserModel user, std::function<void(const UserModel &)> onTap, QWidget *parent = nullptr);

    const UserModel &user() const { return m_user; }
    QString nameText() const;
    QString membershipText() const;
    QString levelText() const;
    QString xpText() const;
    QString remainingText() const;
    qreal progress() const { return profileLevelProgress(m_user.xp); }
    ZuvoUserAvatar *avatar() const { return m_avatar; }
    void tap();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshTexts();

    UserModel m_user;
    std::function<void(const UserModel &)> m_onTap;
    ZuvoUserAvatar *m_avatar = nullptr;
    QWidget *m_badge = nullptr;
    ZuvoText *m_name = nullptr;
    ZuvoText *m_membership = nullptr;
    ZuvoText *m_level = nullptr;
    ZuvoText *m_xp = nullptr;
    ZuvoText *m_remaining = nullptr;
};

// The card's frame with pulsing shapes where the avatar, texts, badge and bars go.
class ProfileUserCardShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileUserCardShimmer(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zuvo
