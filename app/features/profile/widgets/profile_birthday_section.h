#pragma once
// The "Birthday" section of the profile details: the date of birth, set once, and the yearly
// gift while the service offers it.
#include "core/model/user_response_model.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace zuvo {

class IClock;
class ProfileBloc;
class ProfileInfoRow;
class ZuvoContainedButton;

class ProfileBirthdaySection : public QWidget
{
    Q_OBJECT
public:
    ProfileBirthdaySection(UserModel user, bool busy, std::shared_ptr<ProfileBloc> bloc,
        std::shared_ptr<IClock> clock = nullptr, QWidget *parent = nullptr);

    // A rebuild with the shown user and the holder's running flag.
    void setUser(const UserModel &user, bool busy);

    // A date of birth that is present and not blank.
    static bool hasDob(const UserModel &user);
    // The date in the interface's calendar when it parses, else the text as received.
    static QString formatDob(const QString &text, const QWidget *context);
    // "XP", the subscription's name in the interface language, or the option's own text.
    static QString rewardLabel(const QString &option, bool persian);
    static bool canClaim(const UserModel &user);

    ProfileInfoRow *dobRow() const { return m_dobRow; }
    ZuvoContainedButton *setButton() const { return m_setButton; }
    ZuvoContainedButton *claimButton() const { return m_claimButton; }

    void onSetBirthday();
    void onClaim();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    UserModel m_user;
    bool m_busy;
    QString m_language;
    std::shared_ptr<ProfileBloc> m_bloc;
    std::shared_ptr<IClock> m_clock;
    QVBoxLayout *m_host = nullptr;
    QPointer<QWidget> m_card;
    ProfileInfoRow *m_dobRow = nullptr;
    ZuvoContainedButton *m_setButton = nullptr;
    ZuvoContainedButton *m_claimButton = nullptr;
};

} // namespace zuvo
