#pragma once
#include "features/profile/widgets/profile_detail_rows.h"
#include "features/profile/widgets/profile_details_hero.h"
#include "share/account/bloc/profile_bloc.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class IClock;
class ProfileBirthdaySection;

// The signed-in user's account: the hero with its editor and stats, and the contact rows. Shows
// the shared holder's user once it has one, the user it was opened with until then.
class ProfileDetailsScreen : public QWidget
{
    Q_OBJECT
public:
    // Today for the birthday section comes from the clock (the system's when none).
    ProfileDetailsScreen(UserModel user, std::shared_ptr<ProfileBloc> bloc,
        ProfileDetailsHero::ControllerFactory makeController = {}, QWidget *parent = nullptr,
        std::shared_ptr<IClock> clock = nullptr);

    const UserModel &shownUser() const;
    ProfileDetailsHero *hero() const { return m_hero; }
    ProfileInfoRow *emailRow() const { return m_email; }
    ProfileInfoRow *phoneRow() const { return m_phone; }
    ProfileBirthdaySection *birthdaySection() const { return m_birthday; }
    bool progressShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void showUser();
    void showFailure();
    void rebuildContacts();
    void openContact(ProfileContactField field);

    UserModel m_routeUser;
    ProfileDetailsHero::ControllerFactory m_makeController;
    QString m_language;
    QPointer<QWidget> m_frame;
    std::shared_ptr<ProfileBloc> m_bloc;
    std::optional<ZuvoException> m_lastError;
    std::optional<ZuvoException> m_lastActionError;
    ProfileDetailsHero *m_hero = nullptr;
    QVBoxLayout *m_contactsHost = nullptr;
    QPointer<QWidget> m_contacts;
    ProfileInfoRow *m_email = nullptr;
    ProfileInfoRow *m_phone = nullptr;
    QWidget *m_progress = nullptr;
    std::optional<UserModel> m_contactsUser;
    std::shared_ptr<IClock> m_clock;
    ProfileBirthdaySection *m_birthday = nullptr;
};

} // namespace zuvo
